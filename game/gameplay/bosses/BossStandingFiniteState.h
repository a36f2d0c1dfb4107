#pragma once
// The boss stands in the middle of the road, level with the frontmost ally, and idles.
#include "game/gameplay/bosses/BossFinitState.h"

namespace game {

class BossStandingFiniteState : public BossFinitState {
public:
    int idleParam;  // "Idle"
    BossStandingFiniteState(Boss* boss, FiniteStateMachine* fsm);

    void Enter(const FiniteStateData& data) override;
};

}  // namespace game
