/*
 * Refers to each boss component by type, so that scenes loaded after this call can create them by
 * name.
 */
#include "game/gameplay/bosses/BossTypes.h"

#include "engine/content/Registry.h"

namespace game {

void RegisterBossTypes() {
    THRONG_USE(Boss);
    THRONG_USE(BossController);
    THRONG_USE(BossBehavior);
    THRONG_USE(BossesManager);
    THRONG_USE(PointBossAttack);
    THRONG_USE(TriggerShowDanger);
    THRONG_USE(TriggerBossAttack);
    THRONG_USE(AnimationFunction);
}

}  // namespace game
