/*
 * Names the finish components through THRONG_USE; another such component needs its own line here.
 */
#include "game/gameplay/bosses/BossFinishTypes.h"

#include "engine/content/Registry.h"

namespace game {

void RegisterBossFinishTypes() {
    THRONG_USE(BossInvisibleManController);
    THRONG_USE(Footprint);
    THRONG_USE(BladeModeScript);
}

}  // namespace game
