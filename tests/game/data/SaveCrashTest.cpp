// A process killed inside a save: the old save stays whole, the temporary file it leaves behind is
// taken away at the next launch (and only files of the game's own, only while it holds the data
// folder), and the crash drill that kills it reads its orders strictly.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/data/FileExtend.h"
#include "game/debug/CrashDrill.h"

namespace fs = std::filesystem;
using engine::AtomicWriteStep;
using engine::DataFolder;
using game::CrashDrill;
using game::FileExtend;
using game::GameData;

namespace {

GameData Record(int coin) {
    GameData d;
    d.user->coin = coin;
    d.user->name = "player";
    return d;
}

int SavedCoin() {
    const auto loaded = FileExtend::LoadData<GameData>("GameData");
    return loaded && loaded->user ? loaded->user->coin : -1;
}

class SaveCrash : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/throng-crash-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        engine::Log::ConsoleEnabled(false);
    }
    void TearDown() override {
        CrashDrill::Disarm();
        DataFolder::Release();
        engine::Log::ConsoleEnabled(true);
        engine::Paths::Reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A data folder of its own for one case.
    fs::path Folder(const std::string& name) {
        const fs::path dir = root_ / name;
        fs::create_directories(dir);
        engine::Paths::SetPersistentDataPath(dir);
        return dir;
    }
    static std::vector<std::string> Temporaries(const fs::path& dir) {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(".GameData.gd.", 0) == 0) out.push_back(name);
        }
        return out;
    }
    // Saves `data` in a child process that the drill kills at `step`; returns its wait status.
    static int SaveInAChildKilledAt(AtomicWriteStep step, const GameData& data) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            CrashDrill::Arm({"GameData.gd", step, 1});
            FileExtend::SaveData("GameData", data);
            ::_exit(0);  // the drill did not fire
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

    fs::path root_;
};

TEST_F(SaveCrash, AKillInsideASaveKeepsAWholeSaveAndTheNextLaunchRemovesTheLeftover) {
    struct Case {
        AtomicWriteStep step;
        int coinAfter;  // 5 the old save, 99 the new one
        bool leftover;
    };
    for (const Case c :
         {Case{AtomicWriteStep::AfterTempWrite, 5, true}, Case{AtomicWriteStep::AfterTempFlush, 5, true},
          Case{AtomicWriteStep::AfterRename, 99, false},
          Case{AtomicWriteStep::BeforeFolderFlush, 99, false}}) {
        const std::string step = engine::AtomicWriteStepName(c.step);
        SCOPED_TRACE(step);
        const fs::path dir = Folder(step);
        ASSERT_TRUE(FileExtend::SaveData("GameData", Record(5)));

        const int status = SaveInAChildKilledAt(c.step, Record(99));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "wait status " << status;
        EXPECT_EQ(SavedCoin(), c.coinAfter);
        const std::vector<std::string> left = Temporaries(dir);
        ASSERT_EQ(left.size(), c.leftover ? 1u : 0u);
        if (c.leftover) {
            std::ifstream in(dir / left[0], std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(bytes, game::SaveToBytes(Record(99))) << "the whole new save, never renamed";
        }

        // The next launch.
        engine::ScopedLogCapture log;
        const DataFolder::Claim claim = FileExtend::ClaimDataFolder();
        EXPECT_EQ(claim.status, DataFolder::Status::Ours) << claim.message;
        EXPECT_TRUE(Temporaries(dir).empty());
        EXPECT_EQ(claim.removed.size(), left.size());
        EXPECT_EQ(log->Count(engine::LogLevel::Warning,
                             "[SaveData] Removed a temporary file a crash left behind: "),
                  static_cast<int>(left.size()))
            << log->Dump();
        EXPECT_EQ(SavedCoin(), c.coinAfter) << "the sweep never touches the save itself";
        DataFolder::Release();
    }
}

TEST_F(SaveCrash, TheLaunchSweepTakesOnlyTheGamesOwnTemporaries) {
    const fs::path dir = Folder("sweep");
    const fs::path outside = root_ / "outside.txt";
    std::ofstream(outside) << "not ours";
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {".GameData.gd.a1B2c3", true},      // a save's temporary
        {".GameData.gd.bad.Q1w2E3", true},  // a kept-aside save's temporary
        {".Other.gd.abcdef", true},         // another record's
        {".prefs.json.XYZ789", true},       // the preferences'
        {".notes.txt.abcdef", false},       // a temporary shape, but not a file of ours
        {".bashrc.backup", false},          // ditto: a player's own file in a shared folder
        {"GameData.gd.abcdef", false},      // not hidden: not the writer's name
        {".GameData.gd.abc", false},        // too short a suffix
        {".GameData.gd.ab-def", false},     // not letters and digits
        {".gd.abcdef", false},              // no name before the extension
        {"GameData.gd", false},             // the save itself
        {"prefs.json", false},
    };
    for (const Case& c : cases) std::ofstream(dir / c.name) << "x";
    fs::create_directory(dir / ".GameData.gd.D1r2c3");         // a folder, not a file
    fs::create_symlink(outside, dir / ".GameData.gd.L1nk00");  // never followed or removed

    const DataFolder::Claim claim = FileExtend::ClaimDataFolder();
    ASSERT_EQ(claim.status, DataFolder::Status::Ours) << claim.message;
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(dir / ".GameData.gd.D1r2c3"));
    EXPECT_TRUE(fs::is_symlink(dir / ".GameData.gd.L1nk00"));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(claim.removed.size(), 4u);
}

TEST_F(SaveCrash, ASecondGameCannotTakeAFolderInUseNorSweepIt) {
    const fs::path dir = Folder("held");
    ASSERT_EQ(FileExtend::ClaimDataFolder().status, DataFolder::Status::Ours);
    // What a save in progress in this game looks like to another one.
    std::ofstream(dir / ".GameData.gd.InUse1") << "half a save";

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Another game starts with nothing of ours: drop the copy of the lock the fork handed down
        // (the lock itself stays with the parent, which still has it open).
        DataFolder::Release();
        const DataFolder::Claim claim = FileExtend::ClaimDataFolder();
        ::_exit(claim.status == DataFolder::Status::HeldByAnother && claim.removed.empty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    EXPECT_TRUE(fs::exists(dir / ".GameData.gd.InUse1"));

    DataFolder::Release();
    const pid_t again = ::fork();
    if (again == 0) {
        const DataFolder::Claim claim = FileExtend::ClaimDataFolder();
        ::_exit(claim.status == DataFolder::Status::Ours && claim.removed.size() == 1 ? 0 : 1);
    }
    ::waitpid(again, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "once released, the next game takes it";
    EXPECT_FALSE(fs::exists(dir / ".GameData.gd.InUse1"));
}

TEST_F(SaveCrash, AFolderThatCannotBeOpenedIsReportedNotSwept) {
    engine::Paths::SetPersistentDataPath(root_ / "a-file");
    std::ofstream(root_ / "a-file") << "not a folder";
    engine::ScopedLogCapture log;
    const DataFolder::Claim claim = FileExtend::ClaimDataFolder();
    EXPECT_EQ(claim.status, DataFolder::Status::Unlockable);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "going on without the folder lock")) << log->Dump();
    EXPECT_TRUE(DataFolder::held().empty());
}

TEST(CrashDrillOrders, AreReadStrictly) {
    struct Case {
        const char* value;
        bool ok;
        const char* file;
        AtomicWriteStep step;
        int write;
    };
    const Case cases[] = {
        {"save:after-temp-write", true, "GameData.gd", AtomicWriteStep::AfterTempWrite, 1},
        {"save:before-folder-flush:3", true, "GameData.gd", AtomicWriteStep::BeforeFolderFlush, 3},
        {"prefs:after-rename", true, "prefs.json", AtomicWriteStep::AfterRename, 1},
        {"save", false, "", AtomicWriteStep::AfterTempWrite, 0},
        {"disk:after-rename", false, "", AtomicWriteStep::AfterTempWrite, 0},
        {"save:after-lunch", false, "", AtomicWriteStep::AfterTempWrite, 0},
        {"save:after-rename:0", false, "", AtomicWriteStep::AfterTempWrite, 0},
        {"save:after-rename:2x", false, "", AtomicWriteStep::AfterTempWrite, 0},
        {"save:after-rename:", false, "", AtomicWriteStep::AfterTempWrite, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto plan = CrashDrill::Parse(c.value, &error);
        EXPECT_EQ(plan.has_value(), c.ok) << c.value;
        if (!plan) {
            EXPECT_NE(error.find(std::string("THRONG_FAULT=") + c.value + ": "), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(plan->file, c.file) << c.value;
        EXPECT_EQ(plan->step, c.step) << c.value;
        EXPECT_EQ(plan->write, c.write) << c.value;
    }
}

}  // namespace
