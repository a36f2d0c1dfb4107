// One --seed plays one game: two headless runs of the bot given the same number leave the same
// trace, wall-clock readings aside, and other numbers play other games. The number reaches the
// bot's hand and the stage the catalog draws, through the executable's own --seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/GameDataSerializer.h"
#include "tests/app/GameProcess.h"

namespace {

namespace fs = std::filesystem;

struct Played {
    std::vector<std::string> lines;     // the trace without wall-clock readings
    std::vector<std::string> gameplay;  // its states and events only (a log line prints --seed)
    bool reachedPlay = false;
};

// `t` is real time, "... in 0.6ms" lines measure the machine, a save line carries the local
// date and time, and each run has its own folder.
Played ReadTrace(const fs::path& trace, const fs::path& runDir) {
    static const std::regex kMillis("[0-9]+(\\.[0-9]+)?(e-?[0-9]+)?ms");
    static const std::regex kDateTime("[0-9]{1,2}/[0-9]{1,2}/[0-9]{4} [0-9]{1,2}:[0-9]{2}:[0-9]{2} [AP]M");
    Played played;
    std::istringstream in(apptest::ReadText(trace));
    for (std::string line; std::getline(in, line);) {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
        j.erase("t");
        if (j.value("kind", "") == "log") {
            std::string text = j["text"];
            for (std::size_t at = text.find(runDir.string()); at != std::string::npos;
                 at = text.find(runDir.string()))
                text.replace(at, runDir.string().size(), "<run>");
            text = std::regex_replace(text, kDateTime, "<local time>");
            j["text"] = std::regex_replace(text, kMillis, "<ms>");
        }
        if (j.value("kind", "") == "state" && j.value("state", "") == "Play") played.reachedPlay = true;
        played.lines.push_back(j.dump());
        if (j.value("kind", "") != "log") played.gameplay.push_back(j.dump());
    }
    return played;
}

// Several bot runs at once, each in a folder of its own; returns their traces.
std::vector<Played> PlayAll(const apptest::TestFolder& dir, const std::vector<std::uint32_t>& seeds,
                            int frames, const std::function<void(const fs::path& data)>& prepare = {},
                            const std::string& autoplay = "--autoplay") {
    std::vector<std::unique_ptr<apptest::GameProcess>> games;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const fs::path run = dir / ("run" + std::to_string(i));
        fs::create_directories(run / "data");
        if (prepare) prepare(run / "data");
        games.push_back(std::make_unique<apptest::GameProcess>(
            apptest::Launch{{"--headless", autoplay, "--frames", std::to_string(frames), "--seed",
                             std::to_string(seeds[i]), "--data-dir", (run / "data").string(), "--trace",
                             (run / "t.jsonl").string()}},
            run));
    }
    std::vector<Played> traces;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const apptest::Exit end = games[i]->Wait();
        EXPECT_TRUE(end.exited && end.code == 0) << "seed " << seeds[i] << ": " << end.err;
        const fs::path run = dir / ("run" + std::to_string(i));
        traces.push_back(ReadTrace(run / "t.jsonl", run));
    }
    return traces;
}

std::string FirstDifference(const Played& a, const Played& b) {
    for (std::size_t i = 0; i < std::min(a.lines.size(), b.lines.size()); ++i)
        if (a.lines[i] != b.lines[i])
            return "line " + std::to_string(i + 1) + ":\n  " + a.lines[i] + "\n  " + b.lines[i];
    return "one trace is longer: " + std::to_string(a.lines.size()) + " and " +
           std::to_string(b.lines.size()) + " lines";
}

}  // namespace

TEST(SameSeed, TheSameSeedPlaysTheSameGameAndAnotherSeedAnotherOne) {
    apptest::TestFolder dir;
    // Far enough for the whole first stage: the bot's taps, its steering, the pick-ups, the result.
    const std::vector<Played> runs = PlayAll(dir, {7, 7, 8}, 1500);
    ASSERT_EQ(runs.size(), 3u);
    for (const Played& p : runs) ASSERT_TRUE(p.reachedPlay) << "the bot got the stage going";
    EXPECT_TRUE(runs[0].lines == runs[1].lines)
        << "seed 7 twice, first difference at " << FirstDifference(runs[0], runs[1]);
    EXPECT_FALSE(runs[0].gameplay == runs[2].gameplay) << "seeds 7 and 8 played the very same game";
}

TEST(SameSeed, TheSeedDrawsTheStageOnceThePlayerIsPastTheDesignedOnes) {
    apptest::TestFolder dir;
    // A save of a player who has won 25 stages: from here on every stage is drawn at random.
    {
        const std::vector<Played> first = PlayAll(dir, {1}, 10);
        ASSERT_EQ(first.size(), 1u);
    }
    const std::string bytes = apptest::ReadText(dir / "run0" / "data" / "GameData.gd");
    game::GameData save =
        game::LoadFromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(save.user);
    save.user->level = 25;
    const std::vector<std::uint8_t> veteran = game::SaveToBytes(save);
    auto withVeteranSave = [&](const fs::path& data) {
        std::ofstream(data / "GameData.gd", std::ios::binary)
            .write(reinterpret_cast<const char*>(veteran.data()),
                   static_cast<std::streamsize>(veteran.size()));
    };

    const std::vector<std::uint32_t> seeds{1, 2, 3, 4, 5, 6, 1};
    const std::vector<Played> runs = PlayAll(dir, seeds, 90, withVeteranSave);
    std::vector<std::string> stages;
    for (const Played& p : runs) {
        std::string loaded;
        for (const std::string& line : p.lines)
            if (auto at = line.find("\"text\":\"loaded: "); at != std::string::npos)
                loaded = line.substr(at + 16);
        ASSERT_FALSE(loaded.empty()) << "a stage was loaded";
        stages.push_back(loaded);
    }
    EXPECT_EQ(stages.front(), stages.back()) << "seed 1 twice";
    EXPECT_GE(std::set<std::string>(stages.begin(), stages.end()).size(), 2u)
        << "six seeds, one stage each time";
}

// The bot that plays to lose, through the executable's own --autoplay=lose: a player's save at
// the first stage with traps, lost the same way twice for one seed, then restarted.
TEST(SameSeed, TheBotPlayingToLoseLosesTheSameWayForTheSameSeed) {
    apptest::TestFolder dir;
    {
        const std::vector<Played> first = PlayAll(dir, {1}, 10);
        ASSERT_EQ(first.size(), 1u);
    }
    const std::string bytes = apptest::ReadText(dir / "run0" / "data" / "GameData.gd");
    game::GameData save =
        game::LoadFromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(save.user);
    save.user->level = 5;  // the sixth stage: a sliding door over half the road
    const std::vector<std::uint8_t> player = game::SaveToBytes(save);
    auto withSave = [&](const fs::path& data) {
        std::ofstream(data / "GameData.gd", std::ios::binary)
            .write(reinterpret_cast<const char*>(player.data()), static_cast<std::streamsize>(player.size()));
    };
    const std::vector<Played> runs = PlayAll(dir, {4, 4}, 3600, withSave, "--autoplay=lose");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].lines == runs[1].lines)
        << "first difference at " << FirstDifference(runs[0], runs[1]);
    std::vector<std::string> states;
    for (const std::string& line : runs[0].gameplay) {
        const nlohmann::json j = nlohmann::json::parse(line);
        if (j.value("kind", "") == "state") states.push_back(j.value("state", ""));
    }
    const auto lost = std::find(states.begin(), states.end(), "WaitGameOver");
    ASSERT_NE(lost, states.end()) << "the bot lost the stage";
    ASSERT_GE(states.end() - lost, 4);
    EXPECT_EQ(std::vector<std::string>(lost, lost + 4),
              (std::vector<std::string>{"WaitGameOver", "GameOver", "Restart", "LoadGame"}));
}
