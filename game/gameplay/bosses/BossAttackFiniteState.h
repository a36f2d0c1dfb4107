#pragma once
// The strike: the animation's events open and close the damage window and end the attack;
// leaving the state cuts the animation short.
#include "game/gameplay/bosses/BossFinitState.h"

namespace game {

class BossAttackFiniteState : public BossFinitState {
public:
    int attackParam;          // "Attack"
    int interuptAttackParam;  // "InteruptAttack"
    BossAttackFiniteState(Boss* boss, FiniteStateMachine* fsm);

    void Enter(const FiniteStateData& data) override;
    void Exit() override;
};

}  // namespace game
