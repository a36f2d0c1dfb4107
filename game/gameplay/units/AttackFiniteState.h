#pragma once
// Attacking for the attack's time; then OnDone (the owner's damage step) runs once and the
// state stays until something else changes it, holding the attack's last pose.
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/units/TimerFiniteState.h"

namespace game {

class AttackFiniteState : public TimerFiniteState {
public:
    int attackParam;          // "Attack"
    int interuptAttackParam;  // "InteruptAttack"
    MessageAttack attack;     // the attack it plays out, for its owner's damage step

    AttackFiniteState(Character* character, FiniteStateMachine* fsm, float time);

    void Enter(const FiniteStateData& data) override;
    // Leaves the attack animation at once.
    void Exit() override;
    // The damage step runs now; the state stays current.
    void Cancel() override;
};

}  // namespace game
