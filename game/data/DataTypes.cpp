#include "game/data/DataTypes.h"

#include "engine/content/Content.h"
#include "game/data/DataAssets.h"

namespace game {

void RegisterDataTypes() {
    DataAssets::Register();
    THRONG_USE(DataManager);
    THRONG_USE(FileExtend);
    THRONG_USE(GameStatisticsManager);
}

}  // namespace game
