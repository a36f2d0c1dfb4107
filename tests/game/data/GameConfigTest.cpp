// The configuration: the guarded settings' repairs and write rules, and the asset file.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "game/data/AssetJsonReader.h"
#include "game/data/ConfigAsset.h"
#include "game/data/GameConfig.h"

using game::ConfigAsset;
using game::GameConfig;

namespace {

// Checks two things: how GameConfig treats bad settings, and how ConfigAsset is built from JSON
// text or from a file. The first two tests run tables of lambdas that pair a raw field with its
// accessor, so a value can be planted or inspected without the accessor's rule touching it. The
// asset tests go through AssetJsonReader to get a document, then through ConfigAsset::FromJson to
// get the record. Failures come back as a null result plus an error string, and the tests check
// the wording of that string.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each row plants a value straight in the field, reads it through the accessor and then looks at
// the field again. The accessor must both return the fallback and write it back, which is why read
// takes a non-const GameConfig.
TEST(GameConfig, ReadingAnOutOfRangeSettingRepairsItWithItsFallback) {
    struct Case {
        const char* name;
        std::function<void(GameConfig&)> store;
        std::function<double(GameConfig&)> read;
        std::function<double(const GameConfig&)> stored;
        double wantRead;
        double wantStored;
    };
// Expands to the first four members of a Case: the label, the raw store, the accessor read and the
// raw look. The row itself adds the two wanted numbers. Storing through the field matters because
// the setter would refuse some of these values.
#define SETTING(field, prop, value) \
#prop " stored " #value, [](GameConfig& c) { c.field = value; }, \
        [](GameConfig& c) { return static_cast<double>(c.prop()); }, \
        [](const GameConfig& c) { return static_cast<double>(c.field); }
    // A repair gives the fallback, which need not be the default: a stored _chestGoldAmout of 0
    // reads as 3, while a new record holds 5. The NaN rows matter because NaN compares false with
    // everything, so a guard that only asked whether the value is 0 or below would let it through.
    const Case cases[] = {
        {SETTING(_easyStage, easyStage, 0), 20, 20},
        {SETTING(_easyStage, easyStage, 7), 7, 7},
        {SETTING(_randomStageStart, randomStageStart, -3), 20, 20},
        {SETTING(_stageGoldSequecy, stageGoldSequecy, 0), 3, 3},
        {SETTING(_stageGoldIndexMax, stageGoldIndexMax, 0), 0, 0},  // 0 is allowed here
        {SETTING(_stageGoldIndexMax, stageGoldIndexMax, -1), 5, 5},
        {SETTING(_stageCrazySequecy, stageCrazySequecy, 0), 8, 8},
        {SETTING(_goldBonus, goldBonus, -2), 3, 3},
        {SETTING(_chestGoldAmout, chestGoldAmout, -1), 3, 3},  // its default is 5, its fallback 3
        {SETTING(_chestGoldAmout, chestGoldAmout, 0), 3, 3},
        {SETTING(_goldKeeperCount, goldKeeperCount, 0), 7, 7},
        {SETTING(_goldByAds, goldByAds, 0), 150, 150},
        {SETTING(_goldPerCoin, goldPerCoin, -10), 10, 10},
        {SETTING(_goldPerCoin, goldPerCoin, 4), 4, 4},
        {SETTING(_goldScale, goldScale, 0), 5, 5},
        {SETTING(_goldScaleByAds, goldScaleByAds, 0), 3, 3},
        {SETTING(_maxLevelDifficult, maxLevelDifficult, 0), 20, 20},
        {SETTING(_winStreakStep, winStreakStep, 3.0f), 3, 3},  // only 0 or below falls back
        {SETTING(_winStreakStep, winStreakStep, 0.0f), 5, 5},
        {SETTING(_winStreakStep, winStreakStep, kNaN), 5, 5},
        {SETTING(_winStreakScale, winStreakScale, 0.0f), 0, 0},
        {SETTING(_winStreakScale, winStreakScale, -1.0f), 0.5, 0.5},
        {SETTING(_loseStreakStep, loseStreakStep, 5.5f), 5.5, 5.5},
        {SETTING(_loseStreakStep, loseStreakStep, 5.0f), 5, 5},
        {SETTING(_loseStreakStep, loseStreakStep, 3.0f), 5, 5},  // up to 5 counts as unset
        {SETTING(_loseStreakStep, loseStreakStep, 2.0f), 5, 5},
        {SETTING(_loseStreakScale, loseStreakScale, 0.0f), 0, 0},
        {SETTING(_loseStreakScale, loseStreakScale, kNaN), 0.5, 0.5},
    };
#undef SETTING
    for (const Case& c : cases) {
        // A new record for each row keeps one row's repair from changing the next.
        GameConfig config;
        c.store(config);
        // The read has to come before the look at the field, since it is the read that does the
        // repair. The wanted fractions, 0.5 and 5.5, are exact in binary, so widening float to
        // double adds no error.
        EXPECT_DOUBLE_EQ(c.read(config), c.wantRead) << c.name;
        EXPECT_DOUBLE_EQ(c.stored(config), c.wantStored) << c.name << " (stored after the read)";
    }
}

// Writes go through the setter and are judged by the raw field. A refused write leaves the old
// value, here the default, so _chestGoldAmout stays 5 after a write of 0. Had the write been
// replaced by the fallback, it would be 3.
TEST(GameConfig, WritesFollowEachSettingsRule) {
    struct Case {
        const char* name;
        std::function<void(GameConfig&)> write;
        std::function<double(const GameConfig&)> stored;
        double want;
    };
// The result is taken from the field, not the getter, because a getter repairs as it reads: after
// goldByAds(0) the field holds 0, but the getter would answer 150 and hide that the write was
// accepted.
#define WRITE(field, prop, value)              \
#prop " = " #value,                        \
        [](GameConfig & c) { c.prop(value); }, \
                                            [](const GameConfig& c) { return static_cast<double>(c.field); }
    const Case cases[] = {
        {WRITE(_stageGoldSequecy, stageGoldSequecy, 0), 0},  // 0 or more
        {WRITE(_stageGoldSequecy, stageGoldSequecy, -1), 3},
        {WRITE(_goldBonus, goldBonus, 0), 0},
        {WRITE(_chestGoldAmout, chestGoldAmout, 0), 5},  // above 0 only: ignored
        {WRITE(_chestGoldAmout, chestGoldAmout, 9), 9},
        {WRITE(_easyStage, easyStage, 0), 20},
        {WRITE(_easyStage, easyStage, 12), 12},
        {WRITE(_goldByAds, goldByAds, 0), 0},  // any different value, repaired on the next read
        {WRITE(_goldPerCoin, goldPerCoin, -5), -5},
        {WRITE(_maxLevelDifficult, maxLevelDifficult, -1), 20},
        {WRITE(_winStreakStep, winStreakStep, 0.0f), 5},
        {WRITE(_winStreakScale, winStreakScale, 0.0f), 0},
        {WRITE(_loseStreakStep, loseStreakStep, 0.0f), 0},  // accepted, though it reads as 5
        {WRITE(_loseStreakStep, loseStreakStep, -1.0f), 5},
        {WRITE(_loseStreakScale, loseStreakScale, kNaN), 0.5},
    };
#undef WRITE
    for (const Case& c : cases) {
        GameConfig config;
        c.write(config);
        EXPECT_DOUBLE_EQ(c.stored(config), c.want) << c.name;
    }

    // Follows two accepted but unusable values on to their next read. For goldByAds the 0 turns
    // into 150 both in the answer and in the field, and the getter must run before the field is
    // checked.
    GameConfig config;
    config.goldByAds(0);
    EXPECT_EQ(config.goldByAds(), 150);
    EXPECT_EQ(config._goldByAds, 150);
    config.loseStreakStep(0.0f);
    EXPECT_EQ(config.loseStreakStep(), 5.0f);
}

// Only a label when Parse is used: the content comes from the text argument, and this path is what
// the error messages must begin with.
constexpr const char* kFile = "content/data/ConfigAsset.json";

// Runs both stages, JSON text to document and document to asset, and gives null if either fails,
// with the reason in error. The document is gone once this returns, so the asset must hold its own
// values and not refer into it.
std::shared_ptr<ConfigAsset> Parse(const std::string& text, std::string& error) {
    auto doc = game::AssetJsonReader::ParseText(text, kFile, error);
    return doc ? ConfigAsset::FromJson(*doc, kFile, error) : nullptr;
}

TEST(ConfigAsset, TheShippedAssetHoldsTheDefaultsOfANewRecord) {
    std::string error;
    auto doc =
        game::AssetJsonReader::ParseFile(std::string(THRONG_CONTENT_DIR) + "/" + ConfigAsset::kPath, error);
    // These two checks stop the test, as the pointers are dereferenced right after.
    ASSERT_TRUE(doc) << error;
    auto asset = ConfigAsset::FromJson(*doc, kFile, error);
    ASSERT_TRUE(asset) << error;
    // Every field is in the file, so a default changed in one place only shows up here.
    ASSERT_TRUE((*doc)["fields"]["gameConfig"].size() == 27u);
    // The 27 fields counted above match the 27 comparisons below, so a new setting needs a line
    // here and a new count. The count is needed because a field left out of the file keeps its
    // default and would compare equal anyway. Raw fields are compared, since getters would repair
    // both sides and could hide a difference.
    const GameConfig& c = asset->gameConfig;
    const GameConfig d;
    EXPECT_EQ(c.timePlayToShowAds, d.timePlayToShowAds);
    EXPECT_EQ(c.timePlayReduceToShowAds, d.timePlayReduceToShowAds);
    EXPECT_EQ(c.rebornType, d.rebornType);
    EXPECT_EQ(c.rebornBy, d.rebornBy);
    EXPECT_EQ(c.suggestUpdateVersion, d.suggestUpdateVersion);
    EXPECT_EQ(c.rewardCount, d.rewardCount);
    EXPECT_EQ(c.adRewardNotToInter, d.adRewardNotToInter);
    EXPECT_EQ(c.adInterNotToReward, d.adInterNotToReward);
    EXPECT_EQ(c.adInterViewToReward, d.adInterViewToReward);
    EXPECT_EQ(c.promtRateAtWin, d.promtRateAtWin);
    EXPECT_EQ(c._stageGoldSequecy, d._stageGoldSequecy);
    EXPECT_EQ(c._stageGoldIndexMax, d._stageGoldIndexMax);
    EXPECT_EQ(c._stageCrazySequecy, d._stageCrazySequecy);
    EXPECT_EQ(c._goldBonus, d._goldBonus);
    EXPECT_EQ(c._chestGoldAmout, d._chestGoldAmout);
    EXPECT_EQ(c._goldKeeperCount, d._goldKeeperCount);
    EXPECT_EQ(c._easyStage, d._easyStage);
    EXPECT_EQ(c._randomStageStart, d._randomStageStart);
    EXPECT_EQ(c._goldByAds, d._goldByAds);
    EXPECT_EQ(c._goldPerCoin, d._goldPerCoin);
    EXPECT_EQ(c._goldScale, d._goldScale);
    EXPECT_EQ(c._goldScaleByAds, d._goldScaleByAds);
    EXPECT_EQ(c._maxLevelDifficult, d._maxLevelDifficult);
    EXPECT_EQ(c._winStreakStep, d._winStreakStep);
    EXPECT_EQ(c._winStreakScale, d._winStreakScale);
    EXPECT_EQ(c._loseStreakStep, d._loseStreakStep);
    EXPECT_EQ(c._loseStreakScale, d._loseStreakScale);
    // The spot checks against the documented defaults, in case the record's own drift.
    EXPECT_EQ(d._easyStage, 20);
    EXPECT_EQ(d._chestGoldAmout, 5);
    EXPECT_EQ(d._goldByAds, 150);
    EXPECT_EQ(d._goldPerCoin, 10);
    EXPECT_EQ(d.rebornBy, game::RebornBy::Ads);
}

// Covers partial assets: one field set is given, the rest must come from a new record. The enum
// given as 2 must land on Gem, and the whole number 1 must be taken for a float field.
TEST(ConfigAsset, FieldsLeftOutKeepTheirDefaultsAndEnumsReadByNameOrNumber) {
    std::string error;
    auto asset = Parse(R"({"type": "ConfigAsset", "fields": {"gameConfig": {
        "_easyStage": 0, "rebornType": "Checkpoint", "rebornBy": 2, "_winStreakScale": 1 }}})",
                       error);
    ASSERT_TRUE(asset) << error;
    EXPECT_EQ(asset->gameConfig.rebornType, game::RebornType::Checkpoint);
    EXPECT_EQ(asset->gameConfig.rebornBy, game::RebornBy::Gem);
    EXPECT_EQ(asset->gameConfig._winStreakScale, 1.0f);
    EXPECT_EQ(asset->gameConfig._goldPerCoin, 10);
    // An asset authored with 0 still plays: the first read gives 20 and leaves 20 stored.
    EXPECT_EQ(asset->gameConfig.easyStage(), 20);
    EXPECT_EQ(asset->gameConfig._easyStage, 20);

    // The whole "fields" key may be missing; only "type" is required.
    auto empty = Parse(R"({"type": "ConfigAsset"})", error);
    ASSERT_TRUE(empty) << error;
    EXPECT_EQ(empty->gameConfig._randomStageStart, 20);
}

// Each row breaks one thing, from a single value up to the JSON itself, and expects no asset at
// all, not a partly filled one.
TEST(ConfigAsset, AMalformedAssetNamesTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* wantInMessage;
    };
    // The two range rows sit outside what the field can hold. 4294967296 is 2 to the power 32,
    // which would become 0 if cut to 32 bits, and 1e300 is far above the largest float, about
    // 3.4e38. The easyStage row shows that the accessor's name is not accepted for the field
    // _easyStage.
    const Case cases[] = {
        {R"({"type": "ConfigAsset", "fields": {"gameConfig": {"_easyStage": "many"}}})",
         "gameConfig._easyStage: expected a whole number, got a string (\"many\")"},
        {R"({"type": "ConfigAsset", "fields": {"gameConfig": {"_goldByAds": 1.5}}})",
         "gameConfig._goldByAds: expected a whole number"},
        {R"({"type": "ConfigAsset", "fields": {"gameConfig": {"rewardCount": 4294967296}}})",
         "gameConfig.rewardCount: expected a 32-bit whole number"},
        {R"({"type": "ConfigAsset", "fields": {"gameConfig": {"_winStreakStep": true}}})",
         "gameConfig._winStreakStep: expected a number"},
        {R"({"type": "ConfigAsset", "fields": {"gameConfig": {"_winStreakStep": 1e300}}})",
         "gameConfig._winStreakStep: expected a number a float can hold"},
        {R"({"type": "ConfigAsset", "fields": {"gameConfig": {"easyStage": 5}}})",
         "gameConfig.easyStage: no such field"},
        {R"({"type": "ConfigAsset", "fields": {"gameConfig": {"rebornType": "Sometimes"}}})",
         "gameConfig.rebornType: expected one of \"Continue\", \"Checkpoint\""},
        {R"({"type": "ConfigAsset", "fields": {"gameConfig": [1, 2]}})",
         "gameConfig: expected an object, got a list"},
        {R"({"type": "ConfigAsset", "fields": {"config": {}}})", "config: no such field"},
        {R"({"type": "StagesAsset", "fields": {}})",
         "type: the asset is a \"StagesAsset\", not a \"ConfigAsset\""},
        {R"({"fields": {}})", "type: needs the asset type's name"},
        {R"({"type": "ConfigAsset", "fields": 3})", "fields: expected an object"},
        {R"({"type": "ConfigAsset", "field": {}})", "field: no such key"},
        {R"([])", "expected an object with \"type\" and \"fields\""},
        {R"({"type": "ConfigAsset", )", "not valid JSON"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by an earlier row can't satisfy this
        // one.
        std::string error;
        EXPECT_EQ(Parse(c.text, error), nullptr) << c.text;
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // exactly when the message begins with the file name.
        EXPECT_EQ(error.rfind(std::string(kFile) + ": ", 0), 0u) << "names the file first: " << error;
        EXPECT_NE(error.find(c.wantInMessage), std::string::npos)
            << "wanted: " << c.wantInMessage << "\ngot:    " << error;
    }
}

// A missing file is reported through the same null and error string as bad content. Only the end
// of the path is matched, because the directory before it depends on the build's
// THRONG_CONTENT_DIR.
TEST(ConfigAsset, AFileThatCannotBeReadSaysSo) {
    std::string error;
    EXPECT_FALSE(
        game::AssetJsonReader::ParseFile(std::string(THRONG_CONTENT_DIR) + "/data/NoSuchAsset.json", error));
    EXPECT_NE(error.find("data/NoSuchAsset.json: cannot be read"), std::string::npos) << error;
}

}  // namespace
