/*
 * One call runs through the opposition's component types in turn; a new component of this kind
 * needs its own THRONG_USE line here.
 */
#include "game/gameplay/enemies/EnemyTypes.h"

#include "engine/content/Registry.h"

namespace game {

void RegisterEnemyTypes() {
    THRONG_USE(EnemyController);
    THRONG_USE(ActionTrigger);
    THRONG_USE(ChaseTrigger);
    THRONG_USE(AttackTrigger);
    THRONG_USE(ActionTriggerNotWeapon);
    THRONG_USE(GunController);
    THRONG_USE(GunFireHelper);
    THRONG_USE(GroupEnermyAttack);
    THRONG_USE(EnemiesManager);
    THRONG_USE(AnimatorHelper);
    THRONG_USE(RaiseEventHelper);
}

}  // namespace game
