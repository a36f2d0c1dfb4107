/*
 * Gathers the registration of the data assets and three data types behind one call.
 */
#include "game/data/DataTypes.h"

#include "engine/content/Registry.h"
#include "game/data/DataAssets.h"

namespace game {

void RegisterDataTypes() {
    DataAssets::Register();
    THRONG_USE(DataManager);
    THRONG_USE(FileExtend);
    THRONG_USE(GameStatisticsManager);
}

}  // namespace game
