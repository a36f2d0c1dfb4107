#pragma once
// The stage catalog: the stages in their designed order with their progress. It picks the stage
// to play next (the first stages in order, one per stage won, then a random one from the later
// part of the catalog) and builds the stage records the save keeps.
#include <memory>
#include <string>
#include <vector>

#include "game/data/AssetJson.h"
#include "game/data/BaseAsset.h"
#include "game/data/StageData.h"

namespace game {

class GameConfig;

class StagesAsset : public BaseAsset<StageData> {
public:
    // Where the shipped catalog lives in the content folder.
    static constexpr const char* kPath = "data/StagesAsset.json";

    // The stage scenes in designed order ("scenes/Stage1.json" or just "Stage1"); only their
    // names are used, by AddAllStages.
    std::vector<std::string> allSceneStages;

    // The stage to play at the player's level, made current and unlocked. Below easyStage the
    // stage at that position (the last one for a short catalog); from there on a random stage
    // with an index of at least randomStageStart, with its progress point cleared. With nothing
    // to choose, the current stage.
    Item GetRandom();
    Item GetRandom(int level, GameConfig& config);

    // What the save keeps of each unlocked or paid-for stage.
    std::vector<StageSaveData> stageSaveList() const;

    // The first unlocked stage after the current one, made current; else the current one.
    Item Next();
    // The stage with that index, unlocked and made current; else the current one.
    Item GetStageByIndex(int index);

    // The catalog's reset, and every stage's play record back to zero.
    void ResetData() override;

    // Design time: one stage per scene of allSceneStages, named "Stage 1", "Stage 2", ...
    void AddAllStages();

    // {"type": "StagesAsset", "fields": {"list": [...], "allSceneStages": [...], "useRandom": false}}.
    // Each stage needs an id (its scene) of its own. Nothing, with `error` naming the file and the
    // field, when malformed.
    static std::shared_ptr<StagesAsset> FromJson(const AssetJson& doc, const std::string& file,
                                                 std::string& error);
};

}  // namespace game
