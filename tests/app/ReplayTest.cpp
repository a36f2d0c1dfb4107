// A recorded run plays again exactly: the bot's run is recorded through --record and played back
// through --replay, and both leave the same trace, wall-clock readings aside. A replay that is
// damaged or belongs to other content is refused before anything is played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/GameProcess.h"
#include "tests/support/ContentOverlay.h"

namespace {

namespace fs = std::filesystem;
using apptest::Launch;
using apptest::RunGame;
using apptest::TestFolder;

// The trace without what differs between any two runs of one game: `t` (real time), timings
// in ms, the local date of a save, and the folder each run keeps its data in. The bot's own
// lines go too: a replay plays the input the bot gave, not the bot.
std::vector<std::string> GameTrace(const fs::path& trace, const std::vector<fs::path>& folders) {
    static const std::regex kMillis("[0-9]+(\\.[0-9]+)?(e-?[0-9]+)?ms");
    static const std::regex kDateTime("[0-9]{1,2}/[0-9]{1,2}/[0-9]{4} [0-9]{1,2}:[0-9]{2}:[0-9]{2} [AP]M");
    std::vector<std::string> lines;
    std::istringstream in(apptest::ReadText(trace));
    for (std::string line; std::getline(in, line);) {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
        j.erase("t");
        if (j.value("kind", "") == "log") {
            std::string text = j["text"];
            if (text.starts_with("[AutoPilot]")) continue;
            for (const fs::path& folder : folders)
                for (auto at = text.find(folder.string()); at != std::string::npos;
                     at = text.find(folder.string()))
                    text.replace(at, folder.string().size(), "<data>");
            text = std::regex_replace(text, kDateTime, "<local time>");
            j["text"] = std::regex_replace(text, kMillis, "<ms>");
        }
        lines.push_back(j.dump());
    }
    return lines;
}

std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return "line " + std::to_string(i + 1) + ":\n  " + a[i] + "\n  " + b[i];
    return "one is longer: " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " lines";
}

bool Played(const std::vector<std::string>& trace, const std::string& state) {
    for (const std::string& line : trace)
        if (line.find("\"state\":\"" + state + "\"") != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(Replay, ARecordedBotRunPlaysAgainExactlyFromItsSave) {
    TestFolder dir;
    // A player with a save of their own: a first short run leaves one.
    const auto first =
        RunGame(Launch{{"--headless", "--frames", "30", "--data-dir", (dir / "data").string()}}, dir.path());
    ASSERT_TRUE(first.exited && first.code == 0) << first.err;
    ASSERT_TRUE(fs::exists(dir / "data" / "GameData.gd"));

    // Far enough for the bot's taps, its steering, the result screen and the next stage's load.
    const auto recorded =
        RunGame(Launch{{"--headless", "--autoplay", "--frames", "1600", "--seed", "11", "--data-dir",
                        (dir / "data").string(), "--trace", (dir / "recorded.jsonl").string(), "--record",
                        (dir / "run.replay").string()}},
                dir.path());
    ASSERT_TRUE(recorded.exited && recorded.code == 0) << recorded.err;

    const auto replayed =
        RunGame(Launch{{"--headless", "--replay", (dir / "run.replay").string(), "--data-dir",
                        (dir / "again").string(), "--trace", (dir / "replayed.jsonl").string()}},
                dir.path());
    ASSERT_TRUE(replayed.exited && replayed.code == 0) << replayed.err;

    const std::vector<fs::path> folders{dir / "data", dir / "again"};
    const auto original = GameTrace(dir / "recorded.jsonl", folders);
    const auto again = GameTrace(dir / "replayed.jsonl", folders);
    ASSERT_TRUE(Played(original, "Play") && Played(original, "Complete")) << "the bot got through a stage";
    EXPECT_TRUE(original == again) << "first difference at " << FirstDifference(original, again);
    EXPECT_LT(fs::file_size(dir / "run.replay"), 100u * 1024u) << "a small file";
}

TEST(Replay, AReplayThatCannotBePlayedExactlyIsRefused) {
    TestFolder dir;
    // Two short recordings: one of the real content, one of content with a single text changed.
    engine::testing::ContentOverlay other(dir / "other" / "content", THRONG_CONTENT_DIR);
    other.Write("localization/en.json", other.Read("localization/en.json") + "\n");
    for (const auto& [name, content] :
         {std::pair<std::string, std::string>{"good", ""}, {"other", other.root().string()}}) {
        std::vector<std::string> args{"--headless", "--autoplay",
                                      "--frames",   "200",
                                      "--data-dir", (dir / ("data-" + name)).string(),
                                      "--record",   (dir / (name + ".replay")).string()};
        if (!content.empty()) args.insert(args.end(), {"--content", content});
        const auto run = RunGame(Launch{args}, dir.path());
        ASSERT_TRUE(run.exited && run.code == 0) << run.err;
    }
    const std::string good = apptest::ReadText(dir / "good.replay");
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    fs::create_directories(dir / "busy");
    std::ofstream(dir / "busy" / "GameData.gd") << "somebody's progress";

    struct Case {
        const char* what;
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    // The bot's tap on play, a pixel to the side.
    std::string changed = good;
    const auto tap = changed.find(" down 0 540 ");
    ASSERT_NE(tap, std::string::npos) << good;
    changed.replace(tap, 12, " down 0 541 ");
    const Case cases[] = {
        {"other content",
         {"--replay", (dir / "other.replay").string()},
         2,
         "it was recorded with other content"},
        {"a changed byte", {"--replay", write("changed.replay", changed)}, 2, "it is damaged"},
        {"cut short",
         {"--replay", write("short.replay", good.substr(0, good.size() / 2))},
         2,
         "it was cut short"},
        {"not a replay", {"--replay", write("save.replay", "GameData")}, 2, "it is not a replay"},
        {"no such file", {"--replay", (dir / "nowhere.replay").string()}, 2, "cannot read it"},
        {"a data folder with progress in it",
         {"--replay", (dir / "good.replay").string(), "--data-dir", (dir / "busy").string()},
         2,
         "it is not empty"},
        {"more frames than recorded",
         {"--replay", (dir / "good.replay").string(), "--frames", "201"},
         2,
         "it holds 200 frames, not 201"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = RunGame(Launch{args}, dir.path());
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.code, c.code) << run.err;
        const auto verdict = apptest::VerdictLines(run.err);
        ASSERT_EQ(verdict.size(), 1u) << run.err;
        EXPECT_NE(verdict[0].find(c.says), std::string::npos) << verdict[0];
    }
    EXPECT_EQ(apptest::ReadText(dir / "busy" / "GameData.gd"), "somebody's progress");

    // What a replay decides for itself cannot be asked of it as well.
    for (const char* clash : {"--seed", "--autoplay", "--record"}) {
        std::vector<std::string> args{"--headless", "--replay", (dir / "good.replay").string(), clash};
        if (std::string(clash) != "--autoplay")
            args.push_back(std::string(clash) == "--seed" ? "3" : (dir / "r").string());
        const auto run = RunGame(Launch{args}, dir.path());
        ASSERT_TRUE(run.exited);
        EXPECT_NE(run.code, 0) << clash;
        EXPECT_NE(run.err.find("excludes"), std::string::npos) << clash << ": " << run.err;
    }
    // And the good one plays.
    const auto run = RunGame(Launch{{"--headless", "--replay", (dir / "good.replay").string()}}, dir.path());
    EXPECT_TRUE(run.exited && run.code == 0) << run.err;
}
