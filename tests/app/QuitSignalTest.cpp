// Closing the terminal, Ctrl-C or a logout ends a running game as its own quit does: the quit
// handlers run, the session's save is written and the process ends with 0.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/data/GameDataSerializer.h"
#include "tests/app/GameProcess.h"

namespace {

namespace fs = std::filesystem;

// Waits until the trace shows the state (the game is well into its run), or gives up.
bool WaitForState(const fs::path& trace, const std::string& state) {
    const std::string wanted = "\"state\":\"" + state + "\"";
    for (int i = 0; i < 2400; ++i) {
        if (apptest::ReadText(trace).find(wanted) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

TEST(QuitSignal, TerminateInterruptAndHangUpQuitTheNormalWayAndSave) {
    struct Case {
        int signal;
        const char* name;
    };
    for (const Case c : {Case{SIGTERM, "SIGTERM"}, Case{SIGINT, "SIGINT"}, Case{SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(c.name);
        apptest::TestFolder dir;
        const fs::path data = dir / "data";
        const fs::path trace = dir / "t.jsonl";
        // No --frames: only the signal ends this run.
        apptest::GameProcess game(
            {{"--headless", "--autoplay", "--data-dir", data.string(), "--trace", trace.string()}},
            dir.path());
        ASSERT_TRUE(WaitForState(trace, "Play")) << apptest::ReadText(dir / "err.txt");
        ASSERT_FALSE(fs::exists(data / "GameData.gd")) << "nothing saved the run before it ends";
        game.Signal(c.signal);
        const apptest::Exit run = game.Wait(std::chrono::seconds(120));

        ASSERT_TRUE(run.exited) << "killed by signal " << run.code << "\n" << run.err;
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.err.find(std::string("Quitting on ") + c.name), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("[SaveData] Done: GameData"), std::string::npos) << run.err;
        const std::string bytes = apptest::ReadText(data / "GameData.gd");
        ASSERT_FALSE(bytes.empty());
        const game::GameData saved =
            game::LoadFromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_TRUE(saved.user);
        EXPECT_EQ(saved.user->session, 1);
        EXPECT_NE(apptest::ReadText(trace).find("Throng quit after"), std::string::npos)
            << "the trace is closed the normal way too";
    }
}

TEST(QuitSignal, ASaveThatFailsAtTheQuitEndsTheRunNonZeroAndSaysWhy) {
    apptest::TestFolder dir;
    const fs::path data = dir / "data";
    const fs::path trace = dir / "t.jsonl";
    fs::create_directories(data);
    fs::permissions(data, fs::perms::all);  // the unprivileged game may write here at first
    apptest::Launch launch{{"--headless", "--data-dir", data.string(), "--trace", trace.string()}};
    launch.unprivileged = true;
    apptest::GameProcess game(launch, dir.path());
    ASSERT_TRUE(WaitForState(trace, "Idle")) << apptest::ReadText(dir / "err.txt");
    // The folder is taken away under the running game (a full or remounted disk does the same).
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    game.Signal(SIGTERM);
    const apptest::Exit run = game.Wait(std::chrono::seconds(120));
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.code, 1) << run.err;
    const std::vector<std::string> verdict = apptest::VerdictLines(run.err);
    ASSERT_FALSE(verdict.empty()) << run.err;
    EXPECT_NE(verdict.back().find("the progress was not saved"), std::string::npos) << verdict.back();
    EXPECT_NE(verdict.back().find("Permission denied"), std::string::npos) << verdict.back();
}
