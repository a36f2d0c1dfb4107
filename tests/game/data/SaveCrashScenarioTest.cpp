// The real executable killed at each step of its save on quit, then launched again: the save on
// disk is always the old one or the new one, never neither, the relaunch loads it, and no
// temporary file outlives the relaunch. Also: a second game on a folder in use is refused, and a
// malformed drill order is refused before anything is touched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/DataFolder.h"
#include "game/data/FileExtend.h"
#include "game/data/GameDataSerializer.h"
#include "game/util/LocalClock.h"

// POSIX leaves the declaration of environ to the program that uses it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using game::LocalClock;

// A missing file gives empty bytes and no failure, so callers that care check for the file
// themselves.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// The stream closes on return, so a game launched afterwards sees the complete file.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class SaveCrashScenario : public ::testing::Test {
protected:
    SaveCrashScenario() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep parallel test runs apart. Removing the folder
        // first clears what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("throng-crash-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SaveCrashScenario() override { fs::remove_all(dir); }

    // One headless launch of 30 frames on `data`, with THRONG_FAULT set to `fault` when given;
    // returns the wait status and keeps the output in `output`.
    int Launch(const fs::path& data, const std::string& fault = "") {
        // The log lies beside the data folder, not in it, so the checks for temporaries and for an
        // empty folder see only what the game wrote.
        const fs::path log = dir / "run.log";
        std::vector<std::string> args = {THRONG_BINARY, "--headless", "--frames",
                                         "30",          "--data-dir", data.string()};
        // These pointers refer to the strings in args, which must not change from here on. The
        // null pointer marks the end of the list, as posix_spawn requires.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        // An inherited THRONG_FAULT is dropped, otherwise a launch meant to be ordinary would be
        // killed as well. 13 is the length of the name with its equals sign.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "THRONG_FAULT=", 13) != 0) env.emplace_back(*e);
        if (!fault.empty()) env.push_back("THRONG_FAULT=" + fault);
        // Built only once env is complete, because a growing vector moves its strings and would
        // leave these pointers dangling.
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output is opened on the log first and standard error is then duplicated from
        // it, so both share one file position and do not overwrite each other.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        // posix_spawn returns the error number itself, which is why strerror gets the result and
        // not errno.
        const int spawned = ::posix_spawn(&pid, THRONG_BINARY, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            output = std::string("cannot start the game: ") + std::strerror(spawned);
            // This value passes neither Clean nor KilledOutright, so the test fails and shows the
            // message in output.
            return -1;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        output = ReadText(log);
        return status;
    }

    // Counts each entry whose name begins with a dot, whatever follows, so another hidden file
    // left in the folder would also fail the tests.
    static std::vector<std::string> Temporaries(const fs::path& data) {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(data)) {
            const std::string name = e.path().filename().string();
            if (name.front() == '.') out.push_back(name);
        }
        return out;
    }

    fs::path dir;
    std::string output;
};

// Asks for SIGKILL in particular, so a game that crashes by itself with another signal is not
// taken for a drill that worked.
bool KilledOutright(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
bool Clean(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

TEST_F(SaveCrashScenario, AKillAtAnyStepOfASaveLeavesTheOldOrTheNewSave) {
    struct Case {
        const char* step;
        bool newSave;  // false: the old one stays
    };
    // The rename is the turning point. The two steps before it leave the old save and one
    // temporary; the three from it onward leave the new save and no temporary.
    for (const Case c :
         {Case{"after-temp-write", false}, Case{"after-temp-flush", false}, Case{"after-rename", true},
          Case{"before-folder-flush", true}, Case{"after-folder-flush", true}}) {
        SCOPED_TRACE(c.step);
        const fs::path data = dir / c.step;
        fs::create_directories(data);
        const fs::path save = data / "GameData.gd";

        // The old save: some progress, last saved ten minutes ago (not a new session yet).
        ASSERT_TRUE(Clean(Launch(data))) << output;
        // The first launch has written a valid save, which is edited here instead of being built
        // from nothing.
        game::GameData old = game::LoadFromBytes(ReadBytes(save));
        const std::int64_t oldTime = LocalClock::NowTicks() - 10 * 60 * LocalClock::TicksPerSecond;
        old.user->LastTimeUpdate(oldTime);
        old.user->coin = 321;
        old.user->level = 4;
        WriteBytes(save, game::SaveToBytes(old));
        const Bytes oldBytes = ReadBytes(save);

        const int status = Launch(data, std::string("save:") + c.step);
        ASSERT_TRUE(KilledOutright(status)) << "wait status " << status << "\n" << output;
        ASSERT_TRUE(fs::exists(save)) << "never neither";
        const game::GameData afterKill = game::LoadFromBytes(ReadBytes(save));  // throws if unreadable
        if (c.newSave) {
            EXPECT_NE(ReadBytes(save), oldBytes);
            // The old time is ten minutes back and a new save carries about the present. The limit
            // halfway between them leaves five minutes of slack for a slow machine.
            EXPECT_GT(afterKill.user->LastTimeUpdate(), oldTime + 5 * 60 * LocalClock::TicksPerSecond);
        } else {
            EXPECT_EQ(ReadBytes(save), oldBytes);
        }
        // Coins and level are the same in both saves, so these lines show that progress survived,
        // while the time above tells old from new.
        EXPECT_EQ(afterKill.user->coin, 321);
        EXPECT_EQ(afterKill.user->level, 4);
        const std::size_t leftovers = Temporaries(data).size();
        EXPECT_EQ(leftovers, c.newSave ? 0u : 1u);

        ASSERT_TRUE(Clean(Launch(data))) << output;
        // A clean exit alone does not show that the save was read, so the log must report the load
        // and contain no load exception.
        EXPECT_NE(output.find("LoadData in "), std::string::npos) << output;
        EXPECT_EQ(output.find("[LoadData]: Exception"), std::string::npos) << output;
        // The message must appear exactly when the kill left a temporary: for the two steps before
        // the rename and not for the other three.
        EXPECT_EQ(output.find("Removed a temporary file a crash left behind") != std::string::npos,
                  leftovers > 0)
            << output;
        EXPECT_TRUE(Temporaries(data).empty());
        const game::GameData relaunched = game::LoadFromBytes(ReadBytes(save));
        EXPECT_EQ(relaunched.user->coin, 321);
        EXPECT_EQ(relaunched.user->level, 4);
    }
}

TEST_F(SaveCrashScenario, ASecondGameOnAFolderInUseIsRefusedAndTouchesNothing) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // This launch has to finish first, both to leave a save to compare with and to free the folder
    // for the claim below.
    ASSERT_TRUE(Clean(Launch(data))) << output;
    const Bytes before = ReadBytes(data / "GameData.gd");

    // This test stands in for the first game: it holds the folder, in the middle of a save.
    ASSERT_EQ(engine::DataFolder::Acquire(data, &game::FileExtend::IsOwnFile).status,
              engine::DataFolder::Status::Ours);
    // The name has the form of a save's own temporary, so a second game that swept the folder
    // would delete it.
    std::ofstream(data / ".GameData.gd.InUse1") << "a save in progress";

    const int status = Launch(data);
    // Exit code 2 marks a refusal, as distinct from a normal end with 0 or a kill.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "wait status " << status << "\n" << output;
    EXPECT_NE(output.find("another copy of the game is using " + data.string()), std::string::npos) << output;
    EXPECT_EQ(ReadBytes(data / "GameData.gd"), before);
    EXPECT_TRUE(fs::exists(data / ".GameData.gd.InUse1"));
    // The claim belongs to the test process, so it is given up here before the fixture deletes the
    // folder.
    engine::DataFolder::Release();
}

TEST_F(SaveCrashScenario, AMalformedDrillOrderIsRefusedBeforeAnythingIsWritten) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // The order has the right shape but names an unknown step, so the step name itself must be
    // checked.
    const int status = Launch(data, "save:after-lunch");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "wait status " << status << "\n" << output;
    EXPECT_NE(output.find("THRONG_FAULT=save:after-lunch: unknown step"), std::string::npos) << output;
    // Hidden files count here too, so the refusal must come before any save or temporary is
    // created.
    EXPECT_TRUE(fs::is_empty(data));
}

}  // namespace
