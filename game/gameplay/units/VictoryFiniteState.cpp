/*
 * Plays the victory animation by firing an animator trigger on entry and clearing it on exit;
 * without a character both steps are skipped.
 */
#include "game/gameplay/units/VictoryFiniteState.h"

#include "engine/anim/Animator.h"
#include "game/gameplay/units/Character.h"

namespace game {

VictoryFiniteState::VictoryFiniteState(Character* character, FiniteStateMachine* stateMachine)
    : CharacterFinitState(character, stateMachine), victoryParam(engine::Animator::StringToHash("Victory")) {}

void VictoryFiniteState::Enter(const FiniteStateData& data) {
    CharacterFinitState::Enter(data);
    Character* c = character();
    if (!c) return;
    // Clears a request still pending from before, so the trigger set next starts fresh.
    c->ResetTriggerAnimation({victoryParam});
    c->TriggerAnimation(victoryParam);
}

void VictoryFiniteState::Exit() {
    CharacterFinitState::Exit();
    if (Character* c = character()) c->ResetTriggerAnimation({victoryParam});
}

}  // namespace game
