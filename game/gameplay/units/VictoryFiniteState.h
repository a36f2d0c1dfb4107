#pragma once
// Celebrating the end of a stage.
#include "game/gameplay/units/CharacterFinitState.h"

namespace game {

class VictoryFiniteState : public CharacterFinitState {
public:
    int victoryParam;  // "Victory"

    VictoryFiniteState(Character* character, FiniteStateMachine* stateMachine);

    void Enter(const FiniteStateData& data) override;
    void Exit() override;
};

}  // namespace game
