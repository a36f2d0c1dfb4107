#pragma once
// How the path-walking boss (built as a character) goes to its next point: a share of the way
// every frame, so it eases in.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/gameplay/units/CharacterFinitState.h"

namespace game {

class BossMoveFiniteState : public CharacterFinitState {
public:
    float speed = 10.0f;
    engine::Handle<engine::Transform> target;

    BossMoveFiniteState(Character* character, FiniteStateMachine* fsm, engine::Transform* target);

    void Enter(const FiniteStateData& data) override;
    // Moves by clamp(frame time x speed, 0, 1) of the way left.
    void DoUpdate() override;
    void Exit() override;
};

}  // namespace game
