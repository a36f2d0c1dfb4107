/*
 * Builds a ConfigAsset from a parsed document. The reader checks the outer object, the loop
 * accepts the single key "gameConfig", and the table pairs each JSON name with the member it
 * fills. On failure the reader's message goes to the caller with a null pointer, so a half-filled
 * asset is never returned.
 */
#include "game/data/ConfigAsset.h"

#include "game/data/AssetJsonReader.h"

namespace game {

namespace {

// Names are matched exactly, odd spellings included, so changing one makes asset files that use it
// fail. A new GameConfig field must be listed here before a file may set it; its member type
// selects the Read overload.
const AssetField<GameConfig> kConfigFields[] = {
    {"timePlayToShowAds", &GameConfig::timePlayToShowAds},
    {"timePlayReduceToShowAds", &GameConfig::timePlayReduceToShowAds},
    {"rebornType", &GameConfig::rebornType},
    {"rebornBy", &GameConfig::rebornBy},
    {"suggestUpdateVersion", &GameConfig::suggestUpdateVersion},
    {"rewardCount", &GameConfig::rewardCount},
    {"adRewardNotToInter", &GameConfig::adRewardNotToInter},
    {"adInterNotToReward", &GameConfig::adInterNotToReward},
    {"adInterViewToReward", &GameConfig::adInterViewToReward},
    {"promtRateAtWin", &GameConfig::promtRateAtWin},
    {"_stageGoldSequecy", &GameConfig::_stageGoldSequecy},
    {"_stageGoldIndexMax", &GameConfig::_stageGoldIndexMax},
    {"_stageCrazySequecy", &GameConfig::_stageCrazySequecy},
    {"_goldBonus", &GameConfig::_goldBonus},
    {"_chestGoldAmout", &GameConfig::_chestGoldAmout},
    {"_goldKeeperCount", &GameConfig::_goldKeeperCount},
    {"_easyStage", &GameConfig::_easyStage},
    {"_randomStageStart", &GameConfig::_randomStageStart},
    {"_goldByAds", &GameConfig::_goldByAds},
    {"_goldPerCoin", &GameConfig::_goldPerCoin},
    {"_goldScale", &GameConfig::_goldScale},
    {"_goldScaleByAds", &GameConfig::_goldScaleByAds},
    {"_maxLevelDifficult", &GameConfig::_maxLevelDifficult},
    {"_winStreakStep", &GameConfig::_winStreakStep},
    {"_winStreakScale", &GameConfig::_winStreakScale},
    {"_loseStreakStep", &GameConfig::_loseStreakStep},
    {"_loseStreakScale", &GameConfig::_loseStreakScale},
};

}  // namespace

std::shared_ptr<ConfigAsset> ConfigAsset::FromJson(const AssetJson& doc, const std::string& file,
                                                   std::string& error) {
    AssetJsonReader reader(file);
    auto asset = std::make_shared<ConfigAsset>();
    const AssetJson* fields = reader.Fields(doc, "ConfigAsset");
    // Fields returns null on failure, so it must be tested before the dereference.
    bool ok = fields && reader.ExpectObject(*fields, "fields");
    if (ok) {
        // Testing ok each round stops at the first failure, before a later one could replace its
        // message. An empty object skips the loop and leaves the defaults.
        for (auto it = fields->begin(); ok && it != fields->end(); ++it) {
            if (it.key() == "gameConfig")
                ok = reader.ReadFields(it.value(), "gameConfig", kConfigFields, asset->gameConfig);
            else
                ok = reader.Fail(it.key(), "no such field");
        }
    }
    if (!ok) {
        error = reader.error();
        return nullptr;
    }
    return asset;
}

}  // namespace game
