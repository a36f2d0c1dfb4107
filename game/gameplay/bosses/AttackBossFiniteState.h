#pragma once
// The boss flinches from a blow taken at the finish.
#include "game/gameplay/bosses/BossFinitState.h"

namespace game {

class AttackBossFiniteState : public BossFinitState {
public:
    int attackParam;          // "Hit"
    int interuptAttackParam;  // "InteruptAttack"
    AttackBossFiniteState(Boss* boss, FiniteStateMachine* fsm);

    void Enter(const FiniteStateData& data) override;
    void Exit() override;
};

}  // namespace game
