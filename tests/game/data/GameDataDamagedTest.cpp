// Saves that are damaged, or sound streams that are not our records: every one is refused with
// a FormatError that says what is wrong (and where, when it is at one place), never a crash.
#include <gtest/gtest.h>

#include <random>

#include "GameDataTestSupport.h"
#include "game/data/GameDataSerializer.h"

using namespace gd_test;
namespace nrbf = engine::nrbf;

namespace {

// Damages saves byte by byte and checks that game::LoadFromBytes answers with a FormatError or
// with usable data. The named faults overwrite fields of the fixture saves at fixed offsets, using
// a helper that writes a 32-bit value low byte first, as the format stores it, so those offsets
// hold only for the present fixture files. Other tests cut the saves at every length, append a
// tail, or change random bytes under a fixed seed.
Bytes WithI32(Bytes b, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return Patched(std::move(b), at,
                   {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                    static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
}

}  // namespace

TEST(GameDataDamaged, EachFaultIsNamed) {
    const Bytes empty = Fixture("empty.gd");
    const Bytes full = Fixture("default.gd");
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // Offset 1 is the root id in the stream header, just after the record's type byte, so writing
    // 3 there makes the player the root. At 0x4b2 lies the id that _items refers to, and _size
    // follows four bytes later at 0x4b6. In the full save the count at 0x519 is raised to 4 while
    // only slots 0 to 2 hold stages, so slot 3 is the one reported.
    const Case cases[] = {
        {"empty file", {}, "the stream is empty"},
        {"root is the player", WithI32(empty, 1, 3), "the root object is a 'UserData', not a GameData"},
        {"root is a string", WithI32(empty, 1, 5), "the root object is a string, not a GameData"},
        {"a member of another type", Patched(empty, 0x325, {0x0b}),
         "UserData.live is Single, expected Int32"},
        {"a missing member", Patched(empty, 0x129, {'X'}), "UserData has no member 'live'"},
        {"the player is a list", WithI32(empty, 0x10a, 4),
         "GameData.user is a 'System.Collections.Generic.List"},
        {"the player is the root", WithI32(empty, 0x10a, 1),
         "reference cycle: GameData.user refers back to object 1"},
        {"the list holds itself", WithI32(empty, 0x4b2, 4),
         "reference cycle: List._items refers back to object 4"},
        {"more stages than slots", WithI32(empty, 0x4b6, 1), "List._size 1 is more than its array's 0 slots"},
        {"negative stage count", WithI32(empty, 0x4b6, -1), "List._size is negative"},
        {"an empty slot counted as a stage", WithI32(full, 0x519, 4), "stage 3 of the list is null"},
        {"a stage that is the player", WithI32(full, 0x543, 3),
         "stage 0 of the list is a 'UserData', not a StageSaveData"},
        {"a count of two billion", WithI32(empty, 0x121, 2'000'000'000), "cannot fit in the"},
        {"a reference to a missing id", WithI32(full, 0x89b, 0x63),
         "object 99, which the stream never defines"},
        {"cut short", Bytes(full.begin(), full.begin() + 0x700), "the stream ends inside"},
    };
    for (const Case& c : cases) {
        try {
            game::LoadFromBytes(c.bytes);
            // Reached only if the load did not throw; it records the failure and lets the
            // remaining rows run.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const nrbf::FormatError& e) {
            EXPECT_NE(e.detail().find(c.message), std::string::npos) << c.what << ": " << e.what();
            // An empty stream has no byte to point at, so the offset is checked only for the
            // others, where it must lie inside the data.
            if (!c.bytes.empty()) {
                EXPECT_GE(e.offset(), 0) << c.what << ": every fault here is at one place";
                EXPECT_LT(e.offset(), static_cast<std::int64_t>(c.bytes.size())) << c.what;
            }
        }
    }
}

// Tries each length from 0 up to one byte short of the whole file, so even losing only the last
// byte must be refused.
TEST(GameDataDamaged, ACutSaveNeverLoads) {
    for (const char* name : {"empty.gd", "default.gd"}) {
        const Bytes bytes = Fixture(name);
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_THROW(game::LoadFromBytes(std::span(bytes.data(), n)), nrbf::FormatError)
                << name << " at " << n;
    }
}

TEST(GameDataDamaged, JunkAfterTheEndIsIgnored) {
    std::mt19937 random(11);
    Bytes bytes = Fixture("default.gd");
    const game::GameData clean = game::LoadFromBytes(bytes);
    // What an in-place overwrite of a longer save leaves behind: the old tail, and then noise.
    const Bytes older = game::SaveToBytes(game::LoadFromBytes(bytes));
    // The tail is taken from a separate buffer, because inserting a vector's own range into itself
    // is undefined. Starting at byte 100 makes it begin partway into a save, not at a header.
    bytes.insert(bytes.end(), older.begin() + 100, older.end());
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<std::uint8_t>(random()));
    ExpectSameData(game::LoadFromBytes(bytes), clean, "with a tail");
}

TEST(GameDataDamaged, RandomDamageIsRefusedOrLoadsCleanly) {
    std::mt19937 random(424242);
    const Bytes fixtures[] = {Fixture("empty.gd"), Fixture("default.gd")};
    int loaded = 0, refused = 0;
    for (int round = 0; round < 4000; ++round) {
        Bytes bytes = fixtures[round % 2];
        // Every fourth round is pure noise of 0 to 599 bytes. Of the 4000 rounds that makes 1000
        // of noise, 1000 that damage empty.gd and 2000 that damage default.gd.
        if (round % 4 == 0) {
            bytes.resize(random() % 600);
            for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        } else {
            // Changes one to three bytes. A draw may repeat a position or the old value, so some
            // rounds change less than that.
            for (int i = 0, n = 1 + static_cast<int>(random() % 3); i < n; ++i)
                bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        }
        try {
            const game::GameData data = game::LoadFromBytes(bytes);
            ++loaded;
            // Whatever loads must save and load again to the same records.
            ExpectSameData(game::LoadFromBytes(game::SaveToBytes(data)), data,
                           "round " + std::to_string(round));
        } catch (const nrbf::FormatError&) {
            ++refused;
        }
    }
    // Keeps the test from passing without testing anything: if nearly every round went one way,
    // the other path would hardly have run.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(refused, 100);
}
