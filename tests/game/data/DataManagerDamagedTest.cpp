// Saves the data manager cannot read: each one starts the game with fresh data and an error line,
// and the unreadable file survives as GameData.gd.bad once the first save replaces it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "DataManagerTestSupport.h"

using namespace dm_test;
using engine::LogLevel;

namespace {

// Overwrites four bytes in little-endian order: 0x63 becomes 63 00 00 00. The buffer is taken by
// value, so the fixture the caller holds stays intact for the next case. An offset outside the
// buffer throws from at() rather than writing past the end.
Bytes WithI32(Bytes b, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(u >> (8 * i));
    return b;
}

// The output of std::mt19937 for a given seed is set by the standard, so a failing case has the
// same bytes on each run and platform. Only the low 8 bits of each draw are kept.
Bytes RandomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(random());
    return b;
}

Bytes Joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using DamagedSave = DataWorld;

// Runs every damaged file through a whole life: load, first save on pause, return, change, and
// second save on quit. The file must stay as it was until the first save, and the kept copy must
// stay the same after both saves.
TEST_F(DamagedSave, EachStartsFreshAndIsKeptAsideByTheFirstSave) {
    const Bytes empty = Fixture("empty.gd");
    const Bytes full = Fixture("default.gd");
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The patched offsets are places in these two fixture files. If a fixture is written anew with
    // another layout, they have to be found again.
    const Case cases[] = {
        {"empty file", {}},
        {"cut short", Bytes(full.begin(), full.begin() + 0x700)},
        {"root of another type", WithI32(empty, 1, 3)},
        {"a count of two billion", WithI32(empty, 0x121, 2'000'000'000)},
        {"a reference to a missing id", WithI32(full, 0x89b, 0x63)},
        {"a reference cycle", WithI32(empty, 0x10a, 1)},
        {"random bytes", RandomBytes(600, 5)},
        {"junk before a valid save", Joined(RandomBytes(16, 9), full)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Checks the bytes against the reader alone first, so a patch that missed its target fails
        // here rather than confusing the checks on the manager.
        EXPECT_THROW(game::LoadFromBytes(c.bytes), engine::nrbf::FormatError) << "the case is damaged";
        Relaunch();
        // Clears the copy left by the previous case; otherwise the check that loading creates none
        // would fail from the second case on.
        std::filesystem::remove(BadFile());
        WriteBytes(SaveFile(), c.bytes);
        log->Clear();
        Spawn();
        world->Step();

        EXPECT_EQ(log->Count(LogLevel::Error, "[LoadData]: Exception: GameData "), 1) << log->Dump();
        EXPECT_EQ(log->Count(LogLevel::Info, "CreateData in "), 1);
        ASSERT_TRUE(DataManager::gameData);
        EXPECT_EQ(User().session, 1);
        EXPECT_EQ(User().coin, 0);
        EXPECT_EQ(User().level, 0);
        EXPECT_TRUE(DataManager::IsFirstTime);
        EXPECT_EQ(ReadBytes(SaveFile()), c.bytes) << "loading never touches the file";
        EXPECT_FALSE(std::filesystem::exists(BadFile()));

        // Going to the background is the first save. It has to set the old file aside before
        // writing, since the new data goes to the same path.
        world->ApplicationPause(true);
        EXPECT_EQ(ReadBytes(BadFile()), c.bytes) << "kept aside before it was replaced";
        EXPECT_EQ(log->Count(LogLevel::Warning, "kept as " + BadFile().string()), 1) << log->Dump();
        EXPECT_EQ(OnDisk().user->session, 1) << "the fresh data replaced it";

        // The kept copy is the unreadable save, not a later good one.
        world->ApplicationPause(false);
        // Gives the second save something to tell it apart by: the save file must show level 2
        // while the kept copy still holds the damaged bytes.
        User().level = 2;
        world->Step();
        world->Quit();
        EXPECT_EQ(ReadBytes(BadFile()), c.bytes);
        EXPECT_EQ(OnDisk().user->level, 2);
        EXPECT_EQ(log->Count(LogLevel::Warning, "kept as"), 1);
    }
}

// The reader stops at the end of the save's own data, so 300 extra bytes do not count as damage.
// The coin value shows that the real record was loaded rather than fresh data.
TEST_F(DamagedSave, AGoodSaveWithJunkAfterItsEndLoads) {
    const Bytes full = Fixture("default.gd");
    WriteBytes(SaveFile(), Joined(full, RandomBytes(300, 3)));
    Spawn();
    world->Step();
    EXPECT_EQ(log->Count(LogLevel::Error, ""), 0) << log->Dump();
    EXPECT_EQ(log->Count(LogLevel::Info, "LoadData in "), 1);
    EXPECT_EQ(User().coin, 123456);
    world->Quit();
    EXPECT_FALSE(std::filesystem::exists(BadFile())) << "nothing was unreadable";
}

TEST_F(DamagedSave, ItIsNotWrittenOverWhileNoCopyCanBeKept) {
    const Bytes junk = RandomBytes(200, 1);
    WriteBytes(SaveFile(), junk);
    // A folder under the name of the copy makes keeping it fail, and the save then has to give up
    // rather than destroy the only copy of the old file.
    std::filesystem::create_directory(BadFile());  // the copy has nowhere to go
    Spawn();
    world->Step();
    log->Clear();

    DataManager::Save(false);
    EXPECT_EQ(ReadBytes(SaveFile()), junk);
    EXPECT_EQ(log->Count(LogLevel::Error, "[SaveData] Exception: GameData"), 1) << log->Dump();
    EXPECT_EQ(log->Count("[SaveData] Done"), 0);

    // With the folder gone the same call goes through. The failed attempt must not have forgotten
    // that the file on disk still needs keeping.
    std::filesystem::remove(BadFile());
    DataManager::Save(false);
    EXPECT_EQ(ReadBytes(BadFile()), junk);
    EXPECT_EQ(OnDisk().user->session, 1);
}

// The unreadable file is remembered together with its place. After the folder changes there is
// nothing to keep aside at the new path, and the old folder is left alone.
TEST_F(DamagedSave, AnotherDataFolderIsNotMistakenForTheUnreadableOne) {
    WriteBytes(SaveFile(), RandomBytes(64, 2));
    Spawn();
    world->Step();
    // The folder moves (another profile) before the first save: its save is the one written.
    const std::filesystem::path other = dir / "other";
    std::filesystem::create_directories(other);
    engine::Paths::SetPersistentDataPath(other);
    DataManager::Save(false);
    EXPECT_TRUE(std::filesystem::exists(other / "GameData.gd"));
    EXPECT_FALSE(std::filesystem::exists(other / "GameData.gd.bad"));
    EXPECT_FALSE(std::filesystem::exists(BadFile()));
}

}  // namespace
