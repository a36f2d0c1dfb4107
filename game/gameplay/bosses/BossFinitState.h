#pragma once
// A state of a Boss. Entering and leaving it are told on the bus with the state itself; a boss
// state cannot be cut short (Cancel does nothing).
#include "engine/core/Object.h"
#include "game/gameplay/units/FiniteState.h"

namespace game {

class Boss;

class BossFinitState : public FiniteState {
public:
    BossFinitState(Boss* boss, FiniteStateMachine* fsm);

    // Empty once the boss has been destroyed.
    Boss* boss() const;
    void boss(Boss* b);

    void Enter(const FiniteStateData& data) override;
    void Exit() override;
    void Cancel() override {}

private:
    engine::Handle<Boss> boss_;
};

}  // namespace game
