#pragma once
// A jump of the ally's jump time; its owner puts "back to standing" into OnDone.
#include "game/gameplay/units/TimerFiniteState.h"

namespace game {

class JumpFiniteState : public TimerFiniteState {
public:
    int jumpParam;  // "Jump"

    JumpFiniteState(Character* character, FiniteStateMachine* fsm, float time);

    void Enter(const FiniteStateData& data) override;
    void Exit() override;
    bool keepsFormation() const override { return true; }  // the jump is upward only
};

}  // namespace game
