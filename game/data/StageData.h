#pragma once
// A stage of the catalog. Its id is the name of the stage's scene, the one stage preparation
// loads; its name is what the screens show; its index is its position in the catalog, from 0.
#include "game/data/StageSaveData.h"

namespace game {

class StageData : public StageSaveData {
public:
    static constexpr const char* kTypeName = "StageData";
};

}  // namespace game
