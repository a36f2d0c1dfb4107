#pragma once
// The boss falls.
#include "game/gameplay/bosses/BossFinitState.h"

namespace game {

class BossDeathFiniteState : public BossFinitState {
public:
    int deathParam;  // "Dealth"
    BossDeathFiniteState(Boss* boss, FiniteStateMachine* fsm);

    void Enter(const FiniteStateData& data) override;
};

}  // namespace game
