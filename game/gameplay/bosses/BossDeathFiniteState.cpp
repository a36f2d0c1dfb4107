/*
 * Announces the state through the base Enter, then fires the death trigger; a boss already
 * destroyed is passed over without an animation.
 */
#include "game/gameplay/bosses/BossDeathFiniteState.h"

#include "engine/anim/Animator.h"
#include "game/gameplay/bosses/Boss.h"

namespace game {

BossDeathFiniteState::BossDeathFiniteState(Boss* boss, FiniteStateMachine* fsm)
    : BossFinitState(boss, fsm), deathParam(engine::Animator::StringToHash("Dealth")) {}

void BossDeathFiniteState::Enter(const FiniteStateData& data) {
    BossFinitState::Enter(data);
    if (Boss* b = boss()) b->TriggerAnimation(deathParam);
}

}  // namespace game
