// The executable's command line as a player or a script meets it: what plays, what is refused
// at once with one clear line, what fails after playing and says why, and that nothing of the
// player's progress is lost on the way.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/GameProcess.h"
#include "tests/support/ContentOverlay.h"

namespace {

namespace fs = std::filesystem;
using apptest::Launch;
using apptest::RunGame;
using apptest::TestFolder;

// Replaces @ in each argument by the test's folder.
std::vector<std::string> In(const TestFolder& dir, std::vector<std::string> args) {
    // The search starts again from the front after each replacement, so every @ in an argument
    // goes: "@/data" becomes the folder's path followed by "/data". The folder's own path must
    // therefore hold no @.
    for (auto& a : args)
        for (std::size_t at = a.find('@'); at != std::string::npos; at = a.find('@'))
            a.replace(at, 1, dir.path().string());
    return args;
}

// The temporary stream closes at the end of the statement, so the text is on disk before a game
// started afterwards looks for it. The parent folder has to exist already; a failed open is not
// reported.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

}  // namespace

// Runs a table of command lines, each in a fresh folder: prepare the folder, start the game, wait,
// then compare the exit code, the message and, for refusals, the save. A new case needs only a new
// row.
TEST(CommandLine, EachCommandLineEndsWithItsExitCodeAndOneClearLine) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // In this table 0 is a normal end, 2 a refusal before anything is played and 1 a run that
        // failed later on; 105 and 109 are CLI11's own codes for a value that fails validation and
        // for an unexpected argument.
        int code;
        // Null marks a run that must end quietly: no "throng: " line at all, and a save left
        // behind.
        const char* says;  // in the one "throng: " line, or on stderr for the parser's own
        std::function<void(const TestFolder&)> setUp = {};
        bool unprivileged = false;
        bool verdictLine = true;  // the parser's errors are CLI11's own two lines
    };
    // The text need not be a loadable save, because the refused runs are checked for leaving these
    // bytes as they were.
    const std::string kSave = "a save that must survive";
    auto keepsSave = [kSave](const TestFolder& dir) {
        fs::create_directories(dir / "data");
        WriteText(dir / "data" / "GameData.gd", kSave);
    };
    const Case cases[] = {
        {"a short headless run", {"--headless", "--frames", "20", "--data-dir", "@/data"}, 0, nullptr},
        {"the bot playing to lose",
         {"--headless", "--autoplay=lose", "--frames", "20", "--data-dir", "@/data"},
         0,
         nullptr},
        {"the bot playing some other way",
         {"--headless", "--autoplay=fly", "--frames", "20", "--data-dir", "@/data"},
         2,
         "--autoplay=fly: no such way to play (win or lose)",
         keepsSave},
        {"content folder without the game",
         {"--headless", "--frames", "20", "--content", "@/empty", "--data-dir", "@/data"},
         2,
         "no game content there (scenes/Main.json is missing)",
         [&](const TestFolder& dir) {
             // The save goes in as well, so this refusal is also checked for leaving it alone. The
             // lambda holds `keepsSave` by reference, which works because both live until the test
             // ends.
             keepsSave(dir);
             // The folder has to exist, so that the refusal is about the missing Main.json and not
             // about a missing folder.
             fs::create_directories(dir / "empty");
         }},
        {"data folder that cannot be written",
         {"--headless", "--frames", "20", "--data-dir", "@/data"},
         2,
         "the progress cannot be saved there (Permission denied)",
         [&](const TestFolder& dir) {
             // This has to come before the write permission is taken away, or the test itself
             // could not put the save there when it runs without root's rights.
             keepsSave(dir);
             // Leaves read and enter rights for everybody but no write right. Root is not bound by
             // these bits, which is why this row also asks for an unprivileged child.
             fs::permissions(dir / "data", fs::perms::owner_read | fs::perms::owner_exec |
                                               fs::perms::group_read | fs::perms::group_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
         },
         true},
        {"data folder that is a file",
         {"--headless", "--frames", "20", "--data-dir", "@/file"},
         2,
         "the progress cannot be saved there",
         [&](const TestFolder& dir) { WriteText(dir / "file", "not a folder"); }},
        {"trace in a folder that is not there",
         {"--headless", "--frames", "20", "--trace", "@/no/t.jsonl", "--data-dir", "@/data"},
         2,
         "(No such file or directory)",
         keepsSave},
        {"trace that cannot be written",
         {"--headless", "--frames", "20", "--trace", "/dev/full", "--data-dir", "@/data"},
         1,
         "--trace /dev/full: writing failed (No space left on device)"},
        {"screenshot of a window with no display",
         {"--frames", "20", "--screenshot", "@/s.png", "--data-dir", "@/data"},
         2,
         "there is none (DISPLAY and WAYLAND_DISPLAY are unset); add --headless",
         keepsSave},
        {"screenshot in a folder that is not there",
         {"--headless", "--frames", "20", "--screenshot", "@/no/s.png", "--data-dir", "@/data"},
         2,
         "cannot write it (no folder",
         keepsSave},
        {"start-up scene that does not load",
         {"--headless", "--frames", "20", "--content", "@/content", "--data-dir", "@/data"},
         1,
         "the start-up scene did not load, nothing was played: Scene 'Main' failed to load: "
         "content/scenes/Main.json: object \"Managers\": component \"GameStateManagr\": unknown component "
         "type",
         [&](const TestFolder& dir) {
             keepsSave(dir);
             // The overlay object is gone when this lambda returns, before the game starts, so the
             // case relies on its files staying in the folder.
             engine::testing::ContentOverlay content(dir / "content", THRONG_CONTENT_DIR);
             // The component type lacks its last "e", and the expected message quotes it in that
             // form together with the object's name; change them together.
             content.Write(
                 "scenes/Main.json",
                 R"({"objects": [{"name": "Managers", "components": [{"type": "GameStateManagr"}]}]})");
         }},
        {"no frames at all",
         {"--headless", "--frames", "0", "--data-dir", "@/data"},
         105,
         "must be a whole number of frames above 0",
         keepsSave,
         false,
         false},
        {"an option that does not exist",
         {"--headless", "--fly", "--data-dir", "@/data"},
         109,
         "The following argument was not expected: --fly",
         keepsSave,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Test name and process id are the same for every row, so each row gets the same path.
        // Declaring the folder inside the loop empties it between rows.
        TestFolder dir;
        // Rows without a `setUp` hold an empty function, and calling one would throw
        // std::bad_function_call.
        if (c.setUp) c.setUp(dir);
        const apptest::Exit run = RunGame(Launch{In(dir, c.args), c.unprivileged}, dir.path());
        // After a kill `code` is a signal number, which must not be compared with an exit code.
        // ASSERT leaves the whole test, so the rows after it do not run.
        ASSERT_TRUE(run.exited) << "killed by signal " << run.code << "\n" << run.err;
        EXPECT_EQ(run.code, c.code) << run.err;
        const std::vector<std::string> verdict = apptest::VerdictLines(run.err);
        if (!c.says) {
            EXPECT_TRUE(verdict.empty()) << run.err;
            // The quiet rows have no `setUp`, so a save found here can only come from the run
            // itself.
            EXPECT_TRUE(fs::exists(dir / "data" / "GameData.gd")) << "a run that quits saves";
            continue;
        }
        if (c.verdictLine) {
            // Exactly one line is required, and ASSERT also guards the index below.
            ASSERT_EQ(verdict.size(), 1u) << run.err;
            EXPECT_NE(verdict[0].find(c.says), std::string::npos) << verdict[0];
        } else {
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        }
        // The row whose data folder is a plain file never had a save, hence the check that one
        // exists.
        if (c.code == 2 && fs::exists(dir / "data" / "GameData.gd")) {
            EXPECT_EQ(apptest::ReadText(dir / "data" / "GameData.gd"), kSave)
                << "a refused run touches no save";
        }
    }
}

TEST(CommandLine, AHeadlessRunWithoutFramesSaysItPlaysUntilInterrupted) {
    TestFolder dir;
    // A GameProcess is held here instead of calling RunGame, which would block on a run that has
    // no end of its own.
    apptest::GameProcess game(Launch{In(dir, {"--headless", "--data-dir", "@/data"})}, dir.path());
    // The note comes before the first frame; give it that long, then end the run.
    for (int i = 0;
         i < 600 && apptest::ReadText(dir / "err.txt").find("until interrupted") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The signal is sent even when the note never came within 600 polls of 50 ms, 30 s in all; the
    // check on stderr below then reports it.
    game.Signal(SIGINT);
    const apptest::Exit run = game.Wait();
    EXPECT_NE(run.err.find("throng: headless with no --frames: playing until interrupted"), std::string::npos)
        << run.err;
    // SIGINT's default action would kill the process and leave `exited` false, so this also shows
    // that the game handled the signal.
    EXPECT_TRUE(run.exited && run.code == 0) << run.err;
}

// Drawing needs a GL context of SDL's offscreen driver; where there is none the test says so.
TEST(CommandLine, AScreenshotThatCannotBeWrittenSaysWhyNotThatNothingWasDrawn) {
    TestFolder dir;
    // /dev/full opens normally and fails every write with "No space left on device", so the error
    // appears only when the picture is written.
    Launch launch{
        In(dir, {"--headless", "--frames", "3", "--screenshot", "/dev/full", "--data-dir", "@/data"})};
    launch.leaksOk = true;
    const apptest::Exit run = RunGame(launch, dir.path());
    // This has to come before the exit checks, which a run without a GL context could not pass.
    if (run.err.find("the platform did not start") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL here: " << run.err;
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.code, 1) << run.err;
    const std::vector<std::string> verdict = apptest::VerdictLines(run.err);
    ASSERT_EQ(verdict.size(), 1u) << run.err;
    EXPECT_NE(verdict[0].find("/dev/full: writing failed (No space left on device)"), std::string::npos)
        << verdict[0];

    // Only the arguments change: `leaksOk` stays set, and the output files are truncated by the
    // new start, so `drawn.err` holds the second run alone.
    launch.args = In(dir, {"--headless", "--frames", "3", "--screenshot", "@/s.png", "--data-dir", "@/data"});
    const apptest::Exit drawn = RunGame(launch, dir.path());
    EXPECT_TRUE(drawn.exited && drawn.code == 0) << drawn.err;
    const std::string png = apptest::ReadText(dir / "s.png");
    // A PNG file begins with byte 0x89 and the letters PNG. The hex escape ends before the P,
    // which is no hex digit.
    EXPECT_TRUE(png.starts_with("\x89PNG")) << "a real PNG was written, " << png.size() << " bytes";
}

TEST(CommandLine, AskedForItTheFirstDrawnFrameIsMarkedOnceOnStderrAndNowhereElse) {
    struct Case {
        const char* what;
        const char* value;  // of THRONG_FIRST_FRAME_MARK; null: unset
        int marks;
    };
    // A variable that is set but empty must count as not asked for.
    for (const Case& c :
         {Case{"asked for", "1", 1}, Case{"not asked for", nullptr, 0}, Case{"set empty", "", 0}}) {
        TestFolder dir;
        // The child inherits this process's environment.
        if (c.value)
            ::setenv("THRONG_FIRST_FRAME_MARK", c.value, 1);
        else
            ::unsetenv("THRONG_FIRST_FRAME_MARK");
        // GameProcess copies the environment when it starts the child, so the variable is set
        // before this call. It is unset right after, before an ASSERT can leave the test and pass
        // it on to later ones.
        const apptest::Exit run = RunGame(
            Launch{In(dir, {"--headless", "--frames", "5", "--trace", "@/t.jsonl", "--data-dir", "@/data"})},
            dir.path());
        ::unsetenv("THRONG_FIRST_FRAME_MARK");
        ASSERT_TRUE(run.exited && run.code == 0) << c.what << "\n" << run.err;
        int marks = 0;
        std::size_t at = 0;
        while ((at = run.err.find("[launch] first frame drawn, ", at)) != std::string::npos) {
            ++marks;
            // Steps past the "[" so that the next search cannot find the same mark, which is why
            // the prefix below lacks it. With a mark at 100, `at` is 101 and the number starts at
            // 101 + 27 = 128.
            at += 1;
            const double ms =
                std::stod(run.err.substr(at + std::string("launch] first frame drawn, ").size()));
            EXPECT_GT(ms, 0.0) << c.what << ": " << run.err;
        }
        EXPECT_EQ(marks, c.marks) << c.what << "\n" << run.err;
        // The steps before it are marked too, in the order they happen, each no earlier than the last.
        double last = 0.0;
        std::size_t from = 0;
        for (const char* step :
             {"[launch] command line read, ", "[launch] game installed, start-up scene loaded, ",
              "[launch] platform started, ", "[launch] first frame drawn, "}) {
            // Searches from the start rather than from `from`, so a step out of order is found and
            // reported as such, not as missing.
            const std::size_t found = run.err.find(step);
            if (c.marks == 0) {
                EXPECT_EQ(found, std::string::npos) << c.what << ": " << step;
                continue;
            }
            ASSERT_NE(found, std::string::npos) << step << "\n" << run.err;
            EXPECT_GE(found, from) << step << " comes after the step before it\n" << run.err;
            from = found;
            const double ms = std::stod(run.err.substr(found + std::string(step).size()));
            // Equal times pass, since two steps may share one reading.
            EXPECT_GE(ms, last) << step;
            last = ms;
        }
        EXPECT_TRUE(apptest::VerdictLines(run.err).empty()) << c.what << ": the mark is no failure line\n"
                                                            << run.err;
        EXPECT_EQ(apptest::ReadText(dir / "t.jsonl").find("first frame"), std::string::npos)
            << c.what << ": the trace stays the same from run to run";
    }
}
