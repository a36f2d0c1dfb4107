#pragma once
// One per fighting unit: which state it is in, and the two ways to change it. The unit drives
// the current state every frame and every physics step (see Unit).
#include <memory>
#include <vector>

#include "game/gameplay/units/FiniteState.h"

namespace game {

class FiniteStateMachine {
public:
    const std::shared_ptr<FiniteState>& CurrentState() const { return currentState_; }

    // Starts in `startingState` (entered with no data). The state it was in, if any, is not
    // exited: a unit coming back from the pool starts over. Empty does nothing.
    void Initialize(std::shared_ptr<FiniteState> startingState);
    // Exits the current state, then enters `newState` with `data`. Changing to the current
    // state exits it and enters it again. An empty `newState` is refused (logged): the unit
    // keeps the state it is in rather than being left in none.
    void ChangeState(std::shared_ptr<FiniteState> newState, const FiniteStateData& data = {});
    // Forgets the current state without exiting it.
    void Clear();

    // The unit's per-frame driving: HandleInput, then DoUpdate of whatever is current after it.
    void Update();
    // The unit's per-physics-step driving.
    void FixedUpdate();

private:
    struct Running;
    std::shared_ptr<FiniteState> currentState_;
    int running_ = 0;                                    // Update/FixedUpdate calls under way
    std::vector<std::shared_ptr<FiniteState>> retired_;  // states left during them
};

}  // namespace game
