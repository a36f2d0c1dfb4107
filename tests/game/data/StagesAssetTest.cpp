// The stage catalog: choosing the next stage, the saved stage records, the design tools and the
// shipped catalog file.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/AssetJsonReader.h"
#include "game/data/CloudStages.h"
#include "game/data/GameConfig.h"
#include "game/data/GameDataSerializer.h"
#include "game/data/ItemExtend.h"
#include "game/data/StagesAsset.h"
#include "game/data/UserData.h"
#include "game/util/LocalClock.h"

using game::GameConfig;
using game::StageData;
using game::StagesAsset;

namespace {

// `count` stages "Stage1".. with indexes from 0, the first unlocked, as the shipped catalog.
std::unique_ptr<StagesAsset> Catalog(int count) {
    // Each call makes new stage objects and shares none, so a test can use a second catalog as the
    // state after a relaunch.
    auto catalog = std::make_unique<StagesAsset>();
    for (int i = 0; i < count; ++i) {
        auto s = std::make_shared<StageData>();
        s->id = "Stage" + std::to_string(i + 1);
        s->name = "Stage " + std::to_string(i + 1);
        s->index = i;
        s->unlockPrice = i;
        s->isUnlocked = i == 0;
        catalog->list.push_back(s);
    }
    return catalog;
}

// With a newly made GameConfig, levels below 20 pick the list position equal to the level, limited
// to the last stage: level 15 with 10 stages gives position 9. From level 20 on, the stage is
// drawn among those with index 20 or more. If none qualifies, the current stage stays.
TEST(StagesAsset, GetRandomPlaysTheFirstStagesInOrderThenDrawsFromTheLaterOnes) {
    struct Case {
        const char* name;
        int stages;
        int level;
        int wantPosition;  // -1: a random stage with index 20 or more; -2: the current stage again
    };
    // The last row has 20 stages with indexes 0 to 19, so a draw from index 20 finds no candidate.
    // The 25-stage rows leave five, indexes 20 to 24.
    const Case cases[] = {
        {"level 0", 25, 0, 0},
        {"level 19", 25, 19, 19},
        {"level 20", 25, 20, -1},
        {"level 57", 25, 57, -1},
        {"a short catalog repeats its last stage", 10, 15, 9},
        {"level 20 with nothing at index 20 or more", 20, 20, -2},
    };
    for (const Case& c : cases) {
        // The generator is global state, so it is seeded again for each case; the result then does
        // not depend on the cases before it.
        engine::Random::InitState(3);
        auto catalog = Catalog(c.stages);
        // An earlier selection gives the -2 case a stage to stay on, and gives the other cases a
        // selection that has to be cleared.
        catalog->Current(catalog->list[4]);  // what was played before
        // Any value but 0 would do: it tells a progress point that was reset from one that was
        // left alone.
        for (const auto& s : catalog->list) s->processIndex = 6;
        GameConfig config;
        auto got = catalog->GetRandom(c.level, config);
        ASSERT_NE(got, nullptr) << c.name;
        EXPECT_EQ(catalog->Current(), got) << c.name;
        EXPECT_TRUE(got->isSelected) << c.name;
        if (c.wantPosition >= 0) {
            EXPECT_EQ(got, catalog->list[static_cast<std::size_t>(c.wantPosition)]) << c.name;
            EXPECT_EQ(got->processIndex, 6) << c.name << ": in order, the progress point stays";
        } else if (c.wantPosition == -1) {
            EXPECT_GE(got->index, 20) << c.name;
            EXPECT_EQ(got->processIndex, 0) << c.name << ": a drawn stage starts from its beginning";
        } else {
            EXPECT_EQ(got, catalog->list[4]) << c.name;
        }
        // The -2 case is left out because it returns list[4], which Catalog made locked; nothing
        // is claimed here about unlocking a stage that is merely kept.
        if (c.wantPosition != -2) {
            EXPECT_TRUE(got->isUnlocked) << c.name;
        }
        // This fails only when list[4] is still marked selected although another stage was
        // returned. When list[4] itself is the result, its mark is expected.
        EXPECT_FALSE(catalog->list[4]->isSelected && got != catalog->list[4]) << c.name << ": one selection";
    }
}

TEST(StagesAsset, RandomDrawsCoverEveryLaterStageAndRepeatForTheSameSeed) {
    // Seeding comes first and the catalog is new, so a sequence depends on the seed alone. One
    // catalog serves all 60 calls, so each draw starts from the selection the previous one left.
    auto draws = [](std::uint32_t seed) {
        engine::Random::InitState(seed);
        auto catalog = Catalog(25);
        GameConfig config;
        std::vector<std::string> ids;
        // Levels run from 20 to 79, so each call takes the drawing branch and none picks by
        // position.
        for (int i = 0; i < 60; ++i) ids.push_back(*catalog->GetRandom(20 + i, config)->id);
        return ids;
    };
    const auto first = draws(11);
    EXPECT_EQ(draws(11), first);
    EXPECT_NE(draws(12), first);
    std::map<std::string, int> seen;
    for (const auto& id : first) ++seen[id];
    EXPECT_EQ(seen.size(), 5u) << "Stage21..Stage25";
    // Sixty draws over five stages average 12 each, so a minimum of 3 catches a stage that is
    // nearly left out without demanding an even spread. The seed is fixed, so the counts do not
    // vary between runs.
    for (const auto& [id, n] : seen) EXPECT_GE(n, 3) << id;
}

// Level 0 takes the ordered branch and level 30 the drawing one. Both have to cope with an empty
// list, where there is neither a last position to fall back to nor a current stage to keep.
TEST(StagesAsset, GetRandomOfAnEmptyCatalogGivesNothing) {
    StagesAsset catalog;
    GameConfig config;
    EXPECT_EQ(catalog.GetRandom(0, config), nullptr);
    EXPECT_EQ(catalog.GetRandom(30, config), nullptr);
}

// GetRandom takes the configuration by reference and writes the repaired values back, so the
// caller's record changes. The drawing start is checked only after the level 20 call, the first
// one here that draws.
TEST(StagesAsset, AConfigurationWithoutAnEasyStageBehavesAsTwentyAndIsCorrected) {
    auto catalog = Catalog(25);
    GameConfig config;
    config._easyStage = 0;
    config._randomStageStart = -1;
    EXPECT_EQ(catalog->GetRandom(19, config), catalog->list[19]);
    EXPECT_EQ(config._easyStage, 20);
    EXPECT_GE(catalog->GetRandom(20, config)->index, 20);
    EXPECT_EQ(config._randomStageStart, 20);

    // Usable values are respected: level 3 already reaches the threshold of 3, and the draw then
    // starts at index 24, which leaves a single candidate among 25 stages.
    config._easyStage = 3;
    config._randomStageStart = 24;
    EXPECT_EQ(catalog->GetRandom(3, config), catalog->list[24]) << "the only stage from index 24";
}

TEST(StagesAsset, GetRandomReadsThePlayersLevelAndTheLiveConfiguration) {
    auto catalog = Catalog(25);
    game::UserData player;
    player.level = 7;
    GameConfig config;
    config._easyStage = 0;
    // The sources are three callbacks, for the player, the catalog and the configuration, and they
    // hold references to this test's locals. They must be cleared before the test returns, or
    // later code could call into dead objects.
    game::ItemExtend::sources = {[&] { return &player; }, [&] { return catalog.get(); },
                                 [&] { return &config; }};
    EXPECT_EQ(catalog->GetRandom(), catalog->list[7]);
    EXPECT_EQ(config._easyStage, 20) << "repaired in the live record";
    // Clearing ends the borrowing of the locals and also sets up the last check, where the
    // overload without arguments has to work with no sources at all.
    game::ItemExtend::sources = {};
    EXPECT_EQ(catalog->GetRandom(), catalog->list[0]) << "no player: level 0";
}

// A record is kept when the stage is unlocked or has some payment on it. Stage3 is neither and is
// dropped; the others keep their catalog order.
TEST(StagesAsset, SavesUnlockedAndPaidForStagesOnly) {
    auto catalog = Catalog(4);
    catalog->list[1]->unlockPay = 20;  // paid for, still locked
    catalog->list[3]->isUnlocked = true;
    const auto saved = catalog->stageSaveList();
    std::vector<std::string> ids;
    for (const auto& s : saved) ids.push_back(*s.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"Stage1", "Stage2", "Stage4"}));
}

TEST(StagesAsset, AStageWithThreeStarsAndEightyPercentComesBackAfterTheNextLaunch) {
    auto played = Catalog(25);
    GameConfig config;
    // Level 4 picks list[4], "Stage5", and also unlocks and selects it. The unlocking is what gets
    // it into the saved list.
    auto stage = played->GetRandom(4, config);
    stage->star = 3;
    stage->process = 80;
    stage->count = 5;
    stage->totalPlay = 5;
    stage->totalComplete = 1;
    stage->totalFail = 3;
    stage->totalRestart = 2;
    stage->totalReborn = 1;
    stage->totalTimePlay = 321;
    stage->score = 900;
    stage->combo = 12;
    stage->processIndex = 2;
    stage->unlockPay = 7;
    const auto saved = played->stageSaveList();
    // The two records are Stage1, unlocked from the start, and Stage5, so position 1 is the played
    // stage. The size must hold before saved[1] is touched.
    ASSERT_EQ(saved.size(), 2u);
    const game::StageSaveData& record = saved[1];
    EXPECT_EQ(*record.id, "Stage5");
    EXPECT_EQ(record.totalReborn, 1);
    EXPECT_EQ(*record.name, "") << "the record keeps progress, not the design";
    EXPECT_EQ(record.index, 0);

    auto relaunched = Catalog(25);  // the designed catalog, as shipped
    // The record holds an empty name and index 0, so the id is what ties it to list[4]. The new
    // catalog supplies the design and the record only the progress.
    relaunched->ConvertToData(saved);
    const auto& back = relaunched->list[4];
    EXPECT_EQ(back->star, 3);
    EXPECT_EQ(back->process, 80);
    EXPECT_EQ(back->count, 5);
    EXPECT_EQ(back->totalPlay, 5);
    EXPECT_EQ(back->totalComplete, 1);
    EXPECT_EQ(back->totalFail, 3);
    EXPECT_EQ(back->totalRestart, 2);
    EXPECT_EQ(back->totalTimePlay, 321);
    EXPECT_EQ(back->score, 900);
    EXPECT_EQ(back->combo, 12);
    EXPECT_EQ(back->processIndex, 2);
    EXPECT_EQ(back->unlockPay, 7);
    EXPECT_TRUE(back->isUnlocked);
    EXPECT_TRUE(back->isSelected);
    EXPECT_EQ(back->index, 4) << "renumbered by position after the records applied";
    EXPECT_EQ(back->totalReborn, 0) << "continues are saved but not read back";
    EXPECT_FALSE(relaunched->list[5]->isUnlocked);
}

TEST(StagesAsset, StageProgressSurvivesTheSaveFile) {
    auto played = Catalog(25);
    GameConfig config;
    auto stage = played->GetRandom(2, config);
    stage->star = 3;
    stage->process = 80;
    played->list[9]->unlockPay = 15;  // paid for, still locked
    // Three stages qualify for the save: Stage1 and Stage3 as unlocked, and Stage10 for its
    // payment. Stage11 gets no record, so after loading it must still show the catalog's zero
    // payment.
    game::GameData data;
    data.stages = played->stageSaveList();
    const std::vector<std::uint8_t> bytes = game::SaveToBytes(data);

    const game::GameData loaded = game::LoadFromBytes(bytes);
    auto relaunched = Catalog(25);
    relaunched->ConvertToData(loaded.stages);
    EXPECT_EQ(relaunched->list[2]->star, 3);
    EXPECT_EQ(relaunched->list[2]->process, 80);
    EXPECT_TRUE(relaunched->list[2]->isUnlocked);
    EXPECT_EQ(relaunched->list[9]->unlockPay, 15);
    EXPECT_FALSE(relaunched->list[9]->isUnlocked);
    EXPECT_EQ(relaunched->list[10]->unlockPay, 0);
    GameConfig again;
    EXPECT_EQ(relaunched->GetRandom(2, again), relaunched->list[2]) << "the same stage is played on";
}

// From position 0, Next passes over the locked stages 1 and 2 and lands on 3. Stages 4 and 5 are
// locked as well, so a second call has nowhere to go and returns the same stage.
TEST(StagesAsset, NextAndGetStageByIndex) {
    auto catalog = Catalog(6);
    catalog->list[3]->isUnlocked = true;
    catalog->Current(catalog->list[0]);
    EXPECT_EQ(catalog->Next(), catalog->list[3]) << "the next unlocked stage";
    EXPECT_EQ(catalog->Next(), catalog->list[3]) << "none after it: stays";

    // Asking for a stage by index is not a plain lookup: it unlocks the stage it finds, which was
    // locked until here.
    EXPECT_EQ(catalog->GetStageByIndex(5), catalog->list[5]);
    EXPECT_TRUE(catalog->list[5]->isUnlocked);
    EXPECT_EQ(catalog->GetStageByIndex(42), catalog->list[5]) << "no such index";
}

TEST(StagesAsset, ResetDataClearsThePlayRecordOfEveryStage) {
    auto catalog = Catalog(3);
    for (const auto& s : catalog->list) {
        s->isUnlocked = true;
        // Every field the reset covers starts above zero, so one that was skipped shows up, and
        // the sums checked below cannot reach 0 by values cancelling out.
        s->totalComplete = s->totalFail = s->totalPlay = s->totalReborn = s->totalRestart = 2;
        s->totalTimePlay = 60;
        s->process = 50;
        s->score = s->star = s->combo = 1;
        s->time = 3;
        s->count = 4;
        s->unlockPay = 3;
        s->processIndex = 1;
    }
    catalog->Current(catalog->list[2]);
    catalog->ResetData();
    EXPECT_EQ(catalog->current, nullptr);
    for (const auto& s : catalog->list) {
        EXPECT_EQ(s->totalComplete + s->totalFail + s->totalPlay + s->totalReborn + s->totalRestart, 0);
        EXPECT_EQ(s->totalTimePlay, 0);
        EXPECT_EQ(s->process + s->score + s->star + s->combo + s->count + s->unlockPay, 0);
        EXPECT_EQ(s->time, 0.0f);
        EXPECT_FALSE(s->isSelected);
        EXPECT_EQ(s->processIndex, 1) << "the progress point is not part of the reset";
    }
    // All three stages were unlocked above, so the reset must lock them again except the first,
    // which leaves the player a stage to start with.
    EXPECT_TRUE(catalog->list[0]->isUnlocked);
    EXPECT_FALSE(catalog->list[1]->isUnlocked);
}

TEST(StagesAsset, AddAllStagesMakesOneStagePerSceneAndGoesOnPastABadEntry) {
    // The capture has to exist before AddAllStages runs, as the bad entry is reported only through
    // the log.
    engine::ScopedLogCapture log;
    StagesAsset catalog;
    // The temporary catalog dies at the end of this statement; the copied shared pointers keep its
    // two stages alive. AddAllStages must replace them, so 3 stages are expected and not 5.
    catalog.list = Catalog(2)->list;
    catalog.allSceneStages = {"scenes/Forest.json", "Desert", "", "scenes/Ice.json"};
    catalog.AddAllStages();
    ASSERT_EQ(catalog.list.size(), 3u);
    // The id is the scene's file name without folder and extension; a bare name such as "Desert"
    // is taken as it is.
    EXPECT_EQ(*catalog.list[0]->id, "Forest");
    EXPECT_EQ(*catalog.list[1]->id, "Desert");
    EXPECT_EQ(*catalog.list[2]->id, "Ice");
    EXPECT_EQ(*catalog.list[2]->name, "Stage 4") << "named by its place among the scenes";
    // The empty entry at position 2 is skipped but still counts, so Ice keeps index 3 although it
    // sits at list position 2. The log message gives that same zero-based 2.
    EXPECT_EQ(catalog.list[2]->index, 3);
    EXPECT_EQ(catalog.list[1]->unlockPrice, 1);
    EXPECT_EQ(catalog.list[1]->unlockBy, game::UnlockType::Star);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "AddAllStages: 2 ")) << log->Dump();
}

TEST(StagesAsset, CloudListsCarryTheDesignAndApplyBack) {
    // The creation time is taken from the clock when the list is built. Pinning makes the text
    // predictable, and unpinning straight afterwards, before any check can leave the test, keeps
    // the fixed time out of other tests.
    game::LocalClock::Pin(game::LocalClock::FromDate(2024, 3, 9, 8, 7, 6));
    auto catalog = Catalog(2);
    catalog->list[1]->description = "hills";
    catalog->list[1]->unlockType = game::UnlockType::Gold;
    game::CloudStages cloud(catalog->list);
    game::LocalClock::Unpin();
    EXPECT_EQ(cloud.time_created, "2024-03-09 08:07:06");
    ASSERT_EQ(cloud.list.size(), 2u);
    EXPECT_EQ(cloud.list[1].id, "Stage2");
    EXPECT_EQ(cloud.list[1].description, "hills");
    EXPECT_EQ(cloud.list[1].unlockType, game::UnlockType::Gold);
    EXPECT_TRUE(cloud.list[1].publish);
    EXPECT_EQ(game::StageCloud().index, 1);

    StageData stage;
    stage.star = 2;
    game::StageCloud c;
    c.index = 8;
    c.id = "Volcano";
    c.name = "Stage 9";
    c.unlockPrice = 30;
    // The design is written into the stage passed in and that same object is returned, so no copy
    // is made and fields the cloud record lacks, such as star, stay as they were.
    StageData& same = game::CloudStages::UpdateToStageData(stage, c);
    EXPECT_EQ(&same, &stage);
    EXPECT_EQ(stage.index, 8);
    EXPECT_EQ(*stage.id, "Volcano");
    EXPECT_EQ(stage.unlockPrice, 30);
    EXPECT_EQ(stage.star, 2) << "progress is not the server's";
}

constexpr const char* kFile = "content/data/StagesAsset.json";

// Gives null both when the text cannot be parsed and when the catalog is refused, with the reason
// in `error`. The file name only labels messages here; nothing is read from that path.
std::shared_ptr<StagesAsset> Parse(const std::string& text, std::string& error) {
    auto doc = game::AssetJsonReader::ParseText(text, kFile, error);
    return doc ? StagesAsset::FromJson(*doc, kFile, error) : nullptr;
}

TEST(StagesAsset, TheShippedCatalogNamesItsStagesInOrder) {
    std::string error;
    auto doc =
        game::AssetJsonReader::ParseFile(std::string(THRONG_CONTENT_DIR) + "/" + StagesAsset::kPath, error);
    ASSERT_TRUE(doc) << error;
    auto catalog = StagesAsset::FromJson(*doc, kFile, error);
    ASSERT_TRUE(catalog) << error;
    // Levels 0 to 19 use up the first 20 stages in order, so at least a 21st, with index 20, is
    // needed for a draw to have a candidate.
    ASSERT_GE(catalog->list.size(), 21u) << "the ordered stages and some to draw from";
    // This must stop the test on a mismatch, since the loop below indexes both lists with the same
    // position.
    ASSERT_EQ(catalog->allSceneStages.size(), catalog->list.size());
    for (std::size_t i = 0; i < catalog->list.size(); ++i) {
        const auto& s = catalog->list[i];
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(*s->id, "Stage" + n);
        EXPECT_EQ(*s->name, "Stage " + n);
        EXPECT_EQ(s->index, static_cast<int>(i));
        EXPECT_EQ(s->unlockPrice, static_cast<int>(i)) << "n stars for the n-th stage";
        EXPECT_EQ(s->isUnlocked, i == 0);
        EXPECT_EQ(catalog->allSceneStages[i], "scenes/Stage" + n + ".json");
    }
    // The first launch plays the first stage.
    GameConfig config;
    EXPECT_EQ(*catalog->GetRandom(0, config)->id, "Stage1");
    EXPECT_GE(catalog->GetRandom(20, config)->index, 20);
}

TEST(StagesAsset, AMalformedCatalogNamesTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* wantInMessage;
    };
    // Positions in the messages count from zero and name the innermost field, so a bad star in the
    // second stage is reported as list[1].star. A duplicate id is reported at the later stage and
    // points back to the earlier one.
    const Case cases[] = {
        {R"({"type": "StagesAsset", "fields": {"list": [{"id": "A"}, {"id": "B", "star": "three"}]}})",
         "list[1].star: expected a whole number, got a string (\"three\")"},
        {R"({"type": "StagesAsset", "fields": {"list": [{"id": "A", "unlockType": "Diamonds"}]}})",
         "list[0].unlockType: expected one of \"None\", \"Gold\", \"Gem\", \"Ads\", \"Star\", \"All\""},
        {R"({"type": "StagesAsset", "fields": {"list": [{"id": "A", "stars": 3}]}})",
         "list[0].stars: no such field"},
        {R"({"type": "StagesAsset", "fields": {"list": [{"name": "Stage 1"}]}})",
         "list[0].id: a stage needs the id of its scene"},
        {R"({"type": "StagesAsset", "fields": {"list": [{"id": "A"}, {"id": "B"}, {"id": "A"}]}})",
         "list[2].id: \"A\" is already the id of list[0]"},
        {R"({"type": "StagesAsset", "fields": {"list": [null]}})", "list[0]: expected an object, got null"},
        {R"({"type": "StagesAsset", "fields": {"list": {"id": "A"}}})",
         "list: expected a list, got an object"},
        {R"({"type": "StagesAsset", "fields": {"allSceneStages": ["scenes/Stage1", 2]}})",
         "allSceneStages[1]: expected a text, got a number (2)"},
        {R"({"type": "StagesAsset", "fields": {"useRandom": "no"}})", "useRandom: expected true or false"},
        {R"({"type": "StagesAsset", "fields": {"current": {}}})", "current: no such field"},
        {R"({"type": "ConfigAsset", "fields": {}})",
         "type: the asset is a \"ConfigAsset\", not a \"StagesAsset\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Parse(c.text, error), nullptr) << c.text;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with the file name.
        EXPECT_EQ(error.rfind(std::string(kFile) + ": ", 0), 0u) << "names the file first: " << error;
        EXPECT_NE(error.find(c.wantInMessage), std::string::npos)
            << "wanted: " << c.wantInMessage << "\ngot:    " << error;
    }
}

TEST(StagesAsset, AStageLeftMostlyUnwrittenKeepsTheRecordDefaults) {
    std::string error;
    // Three ways of writing a field meet here: an enum given as its number, where 1 is Gold, an
    // explicit null, and keys left out. A missing text becomes an empty string, while a null one
    // stays without a value.
    auto catalog = Parse(R"({"type": "StagesAsset", "fields": {"list": [{"id": "Only", "unlockType": 1,
        "description": null}]}})",
                         error);
    ASSERT_TRUE(catalog) << error;
    ASSERT_EQ(catalog->list.size(), 1u);
    const auto& s = catalog->list[0];
    EXPECT_EQ(s->unlockType, game::UnlockType::Gold);
    EXPECT_FALSE(s->description.has_value()) << "null stays null, as the save keeps it";
    EXPECT_EQ(s->unlockPrice, 1);
    EXPECT_EQ(s->unlockBy, game::UnlockType::Star);
    EXPECT_EQ(*s->name, "");
}

}  // namespace
