/*
 * Ties a state to its boss through a handle and posts an event on entering and leaving; derived
 * states call these versions to keep the announcements. A null boss is accepted and gives a null
 * game object.
 */
#include "game/gameplay/bosses/BossFinitState.h"

#include "game/gameplay/bosses/Boss.h"

namespace game {

BossFinitState::BossFinitState(Boss* boss, FiniteStateMachine* fsm)
    : FiniteState(boss ? boss->gameObject() : nullptr, fsm) {
    this->boss(boss);
}

Boss* BossFinitState::boss() const { return boss_.get(); }
void BossFinitState::boss(Boss* b) { boss_ = b; }

void BossFinitState::Enter(const FiniteStateData&) { PostStateEvent(EventID::OnFSMStateEnter); }
void BossFinitState::Exit() { PostStateEvent(EventID::OnFSMStateExit); }

}  // namespace game
