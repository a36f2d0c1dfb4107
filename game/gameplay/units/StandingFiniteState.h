#pragma once
// Standing still. The animator is left alone: the unit's own idle blend shows it.
#include "game/gameplay/units/CharacterFinitState.h"

namespace game {

class StandingFiniteState : public CharacterFinitState {
public:
    StandingFiniteState(Character* character, FiniteStateMachine* fsm);
    // An ally's agent stops placing it: its formation does.
    void Enter(const FiniteStateData& data) override;
    bool keepsFormation() const override { return true; }
};

}  // namespace game
