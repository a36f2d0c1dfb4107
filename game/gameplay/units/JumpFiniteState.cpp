/*
 * Adds the jump animation to a timed state: entry runs the timer's own entry, fires the trigger
 * and stops the character moving; leaving resets the trigger.
 */
#include "game/gameplay/units/JumpFiniteState.h"

#include "engine/anim/Animator.h"
#include "game/gameplay/units/Character.h"

namespace game {

JumpFiniteState::JumpFiniteState(Character* character, FiniteStateMachine* fsm, float time)
    : TimerFiniteState(character, fsm, time), jumpParam(engine::Animator::StringToHash("Jump")) {}

void JumpFiniteState::Enter(const FiniteStateData& data) {
    TimerFiniteState::Enter(data);
    Character* c = character();
    if (!c) return;
    c->ResetTriggerAnimation({jumpParam});
    c->TriggerAnimation(jumpParam);
    c->StopMove();
}

void JumpFiniteState::Exit() {
    TimerFiniteState::Exit();
    // A trigger not yet used up would otherwise outlast the state.
    if (Character* c = character()) c->ResetTriggerAnimation({jumpParam});
}

}  // namespace game
