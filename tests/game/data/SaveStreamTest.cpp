// The direct save path against the graph path it replaces: the same bytes out for every record,
// the same records in, and every stream it does not take left to the graph reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "../../support/CaseNames.h"
#include "GameDataTestSupport.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"
#include "game/data/GameDataFields.h"
#include "game/data/GameDataSerializer.h"
#include "game/data/SaveStream.h"

namespace {

using game::GameData;
using game::StageSaveData;
using gd_test::Bytes;

StageSaveData Stage(int i) {
    StageSaveData s;
    s.id = "Stage" + std::to_string(i + 1);
    s.name = "Stage " + std::to_string(i + 1);
    s.index = i;
    s.isUnlocked = i % 3 != 0;
    s.isSelected = i == 2;
    s.star = i % 4;
    s.process = (i * 37) % 101;
    s.score = i * 1000;
    s.time = 12.5f + static_cast<float>(i);
    s.totalTimePlay = 60LL * i;
    s.unlockBy = static_cast<game::UnlockType>(i % 3);
    return s;
}

GameData WithStages(int n) {
    GameData d;
    for (int i = 0; i < n; ++i) d.stages.push_back(Stage(i));
    return d;
}

// Gives every saved member of a record a random value of its type.
template <class Record, class Text>
void Randomise(Record& r, std::mt19937& rng, Text& text) {
    game::ForEachField(r, [&](const char*, auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, game::NetString>) {
            v = text();
        } else if constexpr (std::is_same_v<T, bool>) {
            v = rng() % 2 == 0;
        } else if constexpr (std::is_same_v<T, game::UnlockType>) {
            v = static_cast<game::UnlockType>(rng() % 4);
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
            v = static_cast<T>(static_cast<int>(rng() % 20001) - 10000) / T(7);
        } else {
            v = static_cast<T>(static_cast<std::int64_t>(rng()) - (1LL << 31));
        }
    });
}

struct Case {
    const char* name;
    GameData (*make)();
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"Default", [] { return GameData{}; }},
    {"NoPlayer",
     [] {
         GameData d = WithStages(3);
         d.user = nullptr;
         return d;
     }},
    {"OneStage", [] { return WithStages(1); }},
    {"FullList", [] { return WithStages(4); }},
    {"OneOverFullList", [] { return WithStages(5); }},
    {"TwoHundredStages", [] { return WithStages(200); }},
    // 513 stages leave 511 empty slots: the long form of a run of nulls.
    {"LongRunOfEmptySlots", [] { return WithStages(513); }},
    {"NullAndEmptyTexts",
     [] {
         GameData d = WithStages(2);
         d.user->email.reset();
         d.user->name = "";
         d.stages[0].description.reset();
         d.stages[1].idThumb = "";
         return d;
     }},
    // A text repeated right after itself is referred to without using up a number; repeated
    // later it is referred to and uses one.
    {"RepeatedTexts",
     [] {
         GameData d = WithStages(3);
         d.user->id = "same";
         d.user->email = "same";
         d.user->name = "other";
         d.stages[0].name = "same";
         d.stages[0].id = "same";
         d.stages[0].description = "tail";
         d.stages[1].name = "tail";
         d.stages[2].idThumb = "other";
         return d;
     }},
    {"LongAndNonAsciiTexts",
     [] {
         GameData d = WithStages(2);
         d.user->name = std::string(300, 'x');
         d.stages[1].description = "Étape d'été — 第二关 🎉";
         return d;
     }},
    {"ExtremeNumbers",
     [] {
         GameData d = WithStages(1);
         d.user->coin = std::numeric_limits<int>::min();
         d.user->_limitedDateTime = std::numeric_limits<std::int64_t>::max();
         d.user->limitedPassTimeCountDown = -0.0;
         d.user->_scaleCoin = std::numeric_limits<float>::quiet_NaN();
         d.stages[0].time = std::numeric_limits<float>::infinity();
         d.stages[0].unlockType = static_cast<game::UnlockType>(-7);
         return d;
     }},
};

class SaveStreamCase : public ::testing::TestWithParam<Case> {};

TEST_P(SaveStreamCase, WritesTheGraphPathsBytesAndReadsThemBack) {
    const GameData data = GetParam().make();
    const Bytes reference = game::SaveThroughGraph(data);
    const Bytes direct = game::SaveToBytes(data);
    ASSERT_EQ(direct, reference);

    GameData back;
    ASSERT_TRUE(game::savestream::TryRead(direct, back));
    EXPECT_EQ(game::SaveThroughGraph(back), reference);
    EXPECT_EQ(game::SaveThroughGraph(game::LoadFromBytes(direct)), reference);
}

TEST_P(SaveStreamCase, AppendsAfterWhatTheBufferHolds) {
    Bytes out = {0xAB, 0xCD};
    game::savestream::Write(GetParam().make(), out);
    const Bytes reference = game::SaveThroughGraph(GetParam().make());
    ASSERT_EQ(out.size(), reference.size() + 2);
    EXPECT_EQ(Bytes(out.begin() + 2, out.end()), reference);
}

INSTANTIATE_TEST_SUITE_P(Records, SaveStreamCase, ::testing::ValuesIn(kCases), testnames::ByName{});

// Random records from a small pool of texts, so that repeats of every kind happen.
TEST(SaveStream, RandomRecordsGiveTheGraphPathsBytes) {
    std::mt19937 rng(20261225);
    const char* pool[] = {"", "a", "b", "Stage 1", "Stage1", "x y z", "é"};
    auto text = [&]() -> game::NetString {
        const unsigned r = static_cast<unsigned>(rng() % 9);
        if (r == 7) return std::nullopt;
        if (r == 8) return std::string(130 + rng() % 20, 'q');
        return std::string(pool[r]);
    };
    for (int round = 0; round < 300; ++round) {
        GameData d;
        if (rng() % 10 == 0) d.user = nullptr;
        if (d.user) {
            Randomise(*d.user, rng, text);
        }
        const int n = static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) {
            StageSaveData s;
            Randomise(s, rng, text);
            d.stages.push_back(s);
        }
        const Bytes reference = game::SaveThroughGraph(d);
        ASSERT_EQ(game::SaveToBytes(d), reference) << "round " << round;
        GameData back;
        ASSERT_TRUE(game::savestream::TryRead(reference, back)) << "round " << round;
        ASSERT_EQ(game::SaveThroughGraph(back), reference) << "round " << round;
    }
}

// What .NET wrote for a fresh game is exactly our layout and is read directly. Its full save holds
// one text as two string objects where we write one: that layout is not ours, so the graph
// reader takes it, to the same records.
TEST(SaveStream, ReadsTheDotNetFilesDirectlyOrThroughTheGraph) {
    struct File {
        const char* name;
        bool direct;
    };
    for (const File f : {File{"empty.gd", true}, File{"default.gd", false}}) {
        const Bytes file = gd_test::Fixture(f.name);
        GameData direct;
        EXPECT_EQ(game::savestream::TryRead(file, direct), f.direct) << f.name;
        const Bytes reference = game::SaveThroughGraph(game::LoadThroughGraph(file));
        if (f.direct) {
            EXPECT_EQ(game::SaveThroughGraph(direct), reference) << f.name;
        }
        EXPECT_EQ(game::SaveThroughGraph(game::LoadFromBytes(file)), reference) << f.name;
    }
}

// A stream the graph reader takes but the direct one does not: laid out another way.
TEST(SaveStream, LeavesOtherLayoutsToTheGraphReader) {
    namespace nrbf = engine::nrbf;
    const GameData data = WithStages(3);
    const Bytes canonical = game::SaveToBytes(data);

    // The player's members in another order.
    nrbf::Graph g = game::GameDataSerializer::ToGraph(data);
    for (const nrbf::Object& listed : g.objects()) {
        auto* c = std::get_if<nrbf::ClassObject>(&g.Find(listed.id)->body);
        if (!c || c->info->name != "UserData") continue;
        auto info = std::make_shared<nrbf::ClassInfo>(*c->info);
        std::reverse(info->memberNames.begin(), info->memberNames.end());
        std::reverse(info->memberTypes.begin(), info->memberTypes.end());
        std::reverse(c->values.begin(), c->values.end());
        c->info = info;
    }
    const Bytes reordered = nrbf::Write(g);
    ASSERT_NE(reordered, canonical);

    // A list whose version is not its count, and a bool stored as 2.
    Bytes versioned = canonical;
    {
        const std::string tail = "StageSaveData[]";
        auto at = std::search(versioned.begin(), versioned.end(), tail.begin(), tail.end());
        ASSERT_NE(at, versioned.end());
        // after the name: library (4), two Int32 type codes (2), the items reference (5), _size (4)
        const std::size_t version =
            static_cast<std::size_t>(at - versioned.begin()) + tail.size() + 4 + 2 + 5 + 4;
        ASSERT_EQ(versioned[version], 3);
        versioned[version] = 9;
    }

    for (const Bytes* stream : {&std::as_const(reordered), &std::as_const(versioned)}) {
        GameData direct;
        EXPECT_FALSE(game::savestream::TryRead(*stream, direct));
        EXPECT_EQ(game::SaveThroughGraph(game::LoadFromBytes(*stream)), canonical);
    }
}

// Every byte of our save of a real game changed in turn: the direct reader either declines, or takes exactly
// what the graph reader takes. Cut short anywhere, it declines and the load fails as before.
TEST(SaveStream, NeverTakesWhatTheGraphReaderWouldReadOtherwise) {
    const Bytes file = game::SaveToBytes(game::LoadThroughGraph(gd_test::Fixture("default.gd")));
    int taken = 0;
    for (std::size_t i = 0; i < file.size(); ++i) {
        for (std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
            Bytes b = file;
            b[i] ^= flip;
            GameData direct;
            if (!game::savestream::TryRead(b, direct)) continue;
            ++taken;
            GameData reference;
            ASSERT_NO_THROW(reference = game::LoadThroughGraph(b)) << "byte " << i << " ^ " << int(flip);
            ASSERT_EQ(game::SaveThroughGraph(direct), game::SaveThroughGraph(reference))
                << "byte " << i << " ^ " << int(flip);
        }
    }
    // Changed values (not structure) are still read directly.
    EXPECT_GT(taken, 100);

    for (std::size_t n = 0; n < file.size(); ++n) {
        GameData direct;
        ASSERT_FALSE(game::savestream::TryRead(std::span(file.data(), n), direct)) << n << " bytes";
        EXPECT_THROW(game::LoadFromBytes(std::span(file.data(), n)), engine::nrbf::FormatError) << n;
    }
}

}  // namespace
