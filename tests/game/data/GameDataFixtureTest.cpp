// The saves the .NET build wrote load with every field as recorded, and ours are the same files.
#include <gtest/gtest.h>

#include <random>

#include "GameDataTestSupport.h"
#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"
#include "game/data/GameDataSerializer.h"

using namespace gd_test;
using game::GameData;
using game::GameDataSerializer;
namespace nrbf = engine::nrbf;

namespace {

// Compares our saves with recorded ones at three levels: field by field against JSON, byte by byte
// against the .gd files, and record by record in the parsed nrbf graph. Data comes from the
// fixtures or from a seeded generator of stages, goes through game::SaveToBytes and comes back
// through game::LoadFromBytes or nrbf::Read. The last test edits a graph between saving and
// loading to show what the loader does not depend on. When two byte streams differ, a small helper
// reports the first differing position and both sizes instead of a full dump.
std::string FirstDifference(const Bytes& a, const Bytes& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return "identical";
    return "first difference at byte " + std::to_string(i) + " (sizes " + std::to_string(a.size()) + " and " +
           std::to_string(b.size()) + ")";
}

// Stages with every field drawn at random, names in several scripts, some strings null.
GameData RandomData(int stages, std::uint32_t seed) {
    // The same seed gives the same stages on each run, so a failure can be repeated.
    std::mt19937 random(seed);
    // The generator's unsigned 32-bit values wrap when cast to int, so about half the results are
    // negative.
    auto anyInt = [&] { return static_cast<int>(random()); };
    const char* names[] = {"Stage", "Étape", "ステージ", "Ступень", "🎮 level", ""};
    // The player comes from the fixture; only the stages are replaced.
    GameData data = FromJson(FixtureJson("default.json"));
    data.stages.clear();
    for (int i = 0; i < stages; ++i) {
        game::StageSaveData s;
        // The index makes each name different, even where the drawn name is the empty one, while
        // the thumbnails and descriptions below repeat their texts, so equal strings turn up many
        // times in one save.
        s.name = std::string(names[random() % 6]) + " " + std::to_string(i);
        s.id = "stage_" + std::to_string(i);
        s.idThumb = (random() % 3 == 0) ? game::NetString{} : game::NetString{"thumb"};
        s.description =
            (random() % 2) ? game::NetString{} : game::NetString{"text " + std::to_string(random() % 5)};
        s.index = i;
        s.processIndex = anyInt();
        s.totalPlay = anyInt();
        s.star = static_cast<int>(random() % 4);
        s.process = static_cast<int>(random() % 101);
        s.score = anyInt();
        s.combo = anyInt();
        // The mask clears the sign bit and the lowest exponent bit. The exponent can then never be
        // all ones, which rules out infinity and NaN; a NaN would not equal itself after a round
        // trip.
        s.time = std::bit_cast<float>(static_cast<std::uint32_t>(random() & 0x7f7fffff));
        // The low half is unsigned and so is not sign-extended; a negative one would fill the high
        // half with ones.
        s.totalTimePlay = (static_cast<std::int64_t>(random()) << 32) | random();
        s.totalRestart = anyInt();
        s.totalReborn = anyInt();
        s.totalPass = anyInt();
        s.totalFail = anyInt();
        s.totalComplete = anyInt();
        const game::UnlockType kinds[] = {game::UnlockType::None, game::UnlockType::Gold,
                                          game::UnlockType::Gem,  game::UnlockType::Ads,
                                          game::UnlockType::Star, game::UnlockType::All};
        s.unlockBy = kinds[random() % 6];
        s.unlockType = kinds[random() % 6];
        s.unlockPrice = anyInt();
        s.isUnlocked = random() % 2;
        s.isSelected = random() % 2;
        s.count = anyInt();
        s.countHit = anyInt();
        s.unlockPay = anyInt();
        data.stages.push_back(std::move(s));
    }
    return data;
}

}  // namespace

TEST(GameDataFixtures, EveryFieldLoadsAsRecorded) {
    for (const char* name : {"empty", "default"}) {
        const GameData data = game::LoadFromBytes(Fixture(std::string(name) + ".gd"));
        const json expected = FixtureJson(std::string(name) + ".json");
        // Stops here on a null player, as the next line dereferences it. The size check below is
        // fatal for the same reason: the loop uses one index for both lists.
        ASSERT_NE(data.user, nullptr) << name;
        ExpectMatchesJson(*data.user, kUserFields, expected.at("user"), std::string(name) + " user");
        ASSERT_EQ(data.stages.size(), expected.at("stages").size()) << name;
        for (std::size_t i = 0; i < data.stages.size(); ++i)
            ExpectMatchesJson(data.stages[i], kStageFields, expected.at("stages")[i],
                              std::string(name) + " stage " + std::to_string(i));
    }
}

TEST(GameDataFixtures, OurEmptySaveIsTheirsByteForByte) {
    const Bytes written = game::SaveToBytes(FromJson(FixtureJson("empty.json")));
    const Bytes theirs = Fixture("empty.gd");
    EXPECT_TRUE(written == theirs) << FirstDifference(written, theirs);
}

TEST(GameDataFixtures, OurFullSaveIsTheirsButForOneStringTheyHeldTwice) {
    // Stage 1's thumbnail in their graph is a second string instance with the text of stage 0's,
    // so .NET wrote it out again. Our strings are values: equal texts are one string, written once
    // and referenced after, as .NET does for one instance. Everything else is the same bytes.
    const Bytes theirs = Fixture("default.gd");
    const nrbf::Graph graph = nrbf::Read(theirs);
    // Finds the second copy of the text by its object id, then confirms that 24 and 18 hold the
    // same text, since the splice below is only right for that pair.
    const nrbf::Object* twin = graph.Find(24);
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(graph.Get<nrbf::StringObject>(24)->text, "thumb_shared");
    ASSERT_EQ(graph.Get<nrbf::StringObject>(18)->text, "thumb_shared");
    const auto at = static_cast<std::ptrdiff_t>(twin->offset);
    // One type byte, a four-byte id, a one-byte length and the 12 letters make 18 bytes.
    const std::ptrdiff_t recordSize = 1 + 4 + 1 + 12;  // BinaryObjectString 24 "thumb_shared"
    Bytes expected(theirs.begin(), theirs.begin() + at);
    // The 18-byte string record gives way to a 5-byte reference, 0x12 being 18, so the wanted save
    // is 13 bytes shorter. What follows is copied unchanged, so our writer must not renumber the
    // objects there.
    expected.insert(expected.end(), {0x09, 0x12, 0x00, 0x00, 0x00});  // MemberReference to 18
    expected.insert(expected.end(), theirs.begin() + at + recordSize, theirs.end());

    const Bytes written = game::SaveToBytes(FromJson(FixtureJson("default.json")));
    EXPECT_TRUE(written == expected) << FirstDifference(written, expected);
}

TEST(GameDataFixtures, SavesReadBackEqual) {
    for (const char* name : {"empty", "default"}) {
        const GameData original = FromJson(FixtureJson(std::string(name) + ".json"));
        ExpectSameData(game::LoadFromBytes(game::SaveToBytes(original)), original, name);
    }
    const GameData many = RandomData(200, 99);
    ExpectSameData(game::LoadFromBytes(game::SaveToBytes(many)), many, "200 random stages");
    // A save without a player must come back as null, not as a default player.
    GameData nobody;
    nobody.user = nullptr;
    EXPECT_EQ(game::LoadFromBytes(game::SaveToBytes(nobody)).user, nullptr);
}

TEST(GameDataFixtures, StageListIsDotNetsListWithItsCapacity) {
    struct Case {
        int stages;
        std::int32_t capacity;
        Bytes nulls;  // how the empty slots after the stages are written
    };
    // The capacity starts at 4 and doubles, and the empty slots are the capacity minus the stages.
    // One null is the single byte 0x0a, and up to 255 take 0x0d with a one-byte count: 256 - 200
    // is 56, or 0x38. For 513 stages, 1024 - 513 is 511, which no longer fits one byte, so 0x0e
    // with a four-byte count is used.
    for (const Case& c : {Case{0, 0, {}}, Case{1, 4, {0x0d, 0x03}}, Case{3, 4, {0x0a}}, Case{4, 4, {}},
                          Case{5, 8, {0x0d, 0x03}}, Case{200, 256, {0x0d, 0x38}},
                          Case{257, 512, {0x0d, 0xff}}, Case{513, 1024, {0x0e, 0xff, 0x01, 0x00, 0x00}}}) {
        const Bytes bytes = game::SaveToBytes(RandomData(c.stages, 5));
        const nrbf::Graph g = nrbf::Read(bytes);
        const nrbf::ClassObject* list = g.Get<nrbf::ClassObject>(4);
        ASSERT_NE(list, nullptr) << c.stages;
        EXPECT_EQ(*list->Get("_size"), nrbf::Value{nrbf::Primitive::Int32(c.stages)}) << c.stages;
        // A .NET list raises its version by one with each Add, so a list filled that way has a
        // version equal to its size.
        EXPECT_EQ(*list->Get("_version"), nrbf::Value{nrbf::Primitive::Int32(c.stages)}) << c.stages;
        const auto items = std::get<nrbf::Ref>(*list->Get("_items")).id;
        const nrbf::ArrayObject* array = g.Get<nrbf::ArrayObject>(items);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->lengths, std::vector<std::int32_t>{c.capacity}) << c.stages;
        EXPECT_EQ(GameDataSerializer::ListCapacity(c.stages), c.capacity);
        // BinaryArray header (33 bytes), one 5-byte reference per stage, then the null run.
        const std::size_t run =
            static_cast<std::size_t>(g.Find(items)->offset) + 33 + 5 * static_cast<std::size_t>(c.stages);
        // With five stages the null run starts 33 + 25 = 58 bytes into the array's record. Where
        // the array is full or has no slots, the wanted run is empty and this compares two empty
        // ranges.
        EXPECT_EQ(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(run),
                        bytes.begin() + static_cast<std::ptrdiff_t>(run + c.nulls.size())),
                  c.nulls)
            << c.stages << " stages";
        if (c.stages > 0) {
            // 0x05 is the record type of a class written with its members and their types, so no
            // byte may stand between the null run and the first stage.
            EXPECT_EQ(bytes[run + c.nulls.size()], 0x05) << "the first stage follows the array";
        }
    }
}

TEST(GameDataFixtures, NamesAreFoundWhateverTheLibraryAndOrder) {
    const GameData original = game::LoadFromBytes(Fixture("default.gd"));
    nrbf::Graph g = GameDataSerializer::ToGraph(original);
    // Another library, the player's members reversed and one we do not know added.
    std::vector<nrbf::Object> rebuilt;
    for (const nrbf::Object& o : g.objects()) {
        nrbf::Object copy = o;
        if (auto* c = std::get_if<nrbf::ClassObject>(&copy.body)) {
            const std::string library = "Game, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null";
            // The class description is held by pointer and may be shared, so a copy is edited;
            // changing it in place could alter the source graph as well.
            auto info = std::make_shared<nrbf::ClassInfo>(*c->info);
            // An empty library is left empty, as such a class is not one of the game's own.
            if (!info->library.empty()) info->library = library;
            for (auto& t : info->memberTypes)
                if (t.binary == nrbf::BinaryType::Class) t.library = library;
            if (info->name == "UserData") {
                // Names, types and values are matched by position, so the three lists must be
                // reversed together, and the added member needs an entry in each.
                std::reverse(info->memberNames.begin(), info->memberNames.end());
                std::reverse(info->memberTypes.begin(), info->memberTypes.end());
                std::reverse(c->values.begin(), c->values.end());
                info->memberNames.push_back("addedInALaterBuild");
                info->memberTypes.push_back(nrbf::MemberType::Of(nrbf::PrimitiveType::Int32));
                c->values.push_back(nrbf::Primitive::Int32(5));
            }
            c->info = info;
        }
        rebuilt.push_back(std::move(copy));
    }
    // Arrays carry the library in their element type, outside any class description, so it has to
    // be changed separately.
    for (nrbf::Object& o : rebuilt)
        if (auto* a = std::get_if<nrbf::ArrayObject>(&o.body))
            a->elementType.library = "Game, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null";
    nrbf::Graph changed;
    // The root id belongs to the graph, not to an object, so inserting the objects does not bring
    // it along.
    changed.rootId = g.rootId;
    for (nrbf::Object& o : rebuilt) changed.Insert(std::move(o));
    const Bytes bytes = nrbf::Write(changed);
    // Exactly one library must remain under id 2. Had any place kept the old name, the map would
    // not match.
    EXPECT_EQ(nrbf::Read(bytes).libraries,
              (std::map<std::int32_t, std::string>{
                  {2, "Game, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null"}}));
    ExpectSameData(game::LoadFromBytes(bytes), original, "renamed and reordered");
}
