#pragma once
// Running at the target. Only here does the navigation agent move the unit; the character's
// own Move steers (allies and enemies each their way).
#include "game/gameplay/units/CharacterFinitState.h"

namespace game {

class MoveTargetFiniteState : public CharacterFinitState {
public:
    MoveTargetFiniteState(Character* character, FiniteStateMachine* fsm);
    // The agent takes over from where the unit stands.
    void Enter(const FiniteStateData& data) override;
    // Move towards the target while there is one; a target that is gone stops the steering.
    void DoUpdate() override;
    void Exit() override;
};

}  // namespace game
