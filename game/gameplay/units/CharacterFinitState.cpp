/*
 * Ties a state to its character: construction gives the base the character's game object, and
 * entering or leaving posts the matching state event.
 */
#include "game/gameplay/units/CharacterFinitState.h"

#include "game/gameplay/units/Character.h"

namespace game {

// A null character gives the base a null source object.
CharacterFinitState::CharacterFinitState(Character* character, FiniteStateMachine* fsm)
    : FiniteState(character ? character->gameObject() : nullptr, fsm) {
    this->character(character);
}

Character* CharacterFinitState::character() const { return character_.get(); }
void CharacterFinitState::character(Character* c) { character_ = c; }

void CharacterFinitState::Enter(const FiniteStateData&) { PostStateEvent(EventID::OnFSMStateEnter); }
void CharacterFinitState::Exit() { PostStateEvent(EventID::OnFSMStateExit); }

}  // namespace game
