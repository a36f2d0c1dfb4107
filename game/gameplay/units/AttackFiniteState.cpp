/*
 * Wraps the timed state in attack animation: entering stops the unit and triggers the attack,
 * leaving triggers the interrupt, and Cancel runs OnDone without waiting for the time.
 */
#include "game/gameplay/units/AttackFiniteState.h"

#include "engine/anim/Animator.h"
#include "game/gameplay/units/Character.h"

namespace game {

AttackFiniteState::AttackFiniteState(Character* character, FiniteStateMachine* fsm, float time)
    : TimerFiniteState(character, fsm, time),
      attackParam(engine::Animator::StringToHash("Attack")),
      interuptAttackParam(engine::Animator::StringToHash("InteruptAttack")) {}

void AttackFiniteState::Enter(const FiniteStateData& data) {
    TimerFiniteState::Enter(data);
    Character* c = character();
    if (!c) return;
    // A trigger still set from an earlier attack could cut this one short, so both are cleared
    // first.
    c->ResetTriggerAnimation({attackParam, interuptAttackParam});
    c->TriggerAnimation(attackParam);
    c->StopMove();
}

void AttackFiniteState::Exit() {
    TimerFiniteState::Exit();
    Character* c = character();
    if (!c) return;
    c->ResetTriggerAnimation({attackParam, interuptAttackParam});
    c->TriggerAnimation(interuptAttackParam);
}

void AttackFiniteState::Cancel() {
    isTimeOut = true;
    // Calls a copy, which stays valid even if OnDone is replaced while it runs.
    if (auto done = OnDone) done();
}

}  // namespace game
