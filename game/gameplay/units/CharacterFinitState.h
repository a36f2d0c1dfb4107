#pragma once
// A state of a Character. Entering and leaving it are told on the bus (OnFSMStateEnter,
// OnFSMStateExit) with the state itself; every state of a character does the same before its
// own work.
#include "engine/core/Object.h"
#include "game/gameplay/units/FiniteState.h"

namespace game {

class Character;

class CharacterFinitState : public FiniteState {
public:
    CharacterFinitState(Character* character, FiniteStateMachine* fsm);

    // Empty once the character has been destroyed.
    Character* character() const;
    void character(Character* c);

    void Enter(const FiniteStateData& data) override;
    void Exit() override;

private:
    engine::Handle<Character> character_;
};

}  // namespace game
