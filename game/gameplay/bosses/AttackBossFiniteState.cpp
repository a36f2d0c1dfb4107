#include "game/gameplay/bosses/AttackBossFiniteState.h"

#include "engine/anim/Animator.h"
#include "game/gameplay/bosses/Boss.h"

namespace game {

AttackBossFiniteState::AttackBossFiniteState(Boss* boss, FiniteStateMachine* fsm)
    : BossFinitState(boss, fsm),
      attackParam(engine::Animator::StringToHash("Hit")),
      interuptAttackParam(engine::Animator::StringToHash("InteruptAttack")) {}

void AttackBossFiniteState::Enter(const FiniteStateData& data) {
    BossFinitState::Enter(data);
    Boss* b = boss();
    if (!b) return;
    // The last state's exit left "InteruptAttack" waiting; it would cut this one off at once.
    b->ResetTriggerAnimation({interuptAttackParam});
    b->TriggerAnimation(attackParam);
}

void AttackBossFiniteState::Exit() {
    BossFinitState::Exit();
    if (Boss* b = boss()) b->TriggerAnimation(interuptAttackParam);
}

}  // namespace game
