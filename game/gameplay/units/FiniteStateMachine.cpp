#include "game/gameplay/units/FiniteStateMachine.h"

#include "engine/core/Log.h"

namespace game {

void FiniteStateMachine::Initialize(std::shared_ptr<FiniteState> startingState) {
    if (!startingState) return;
    currentState_ = std::move(startingState);
    // Held here as well: Enter may change the state again, and the object must outlive its call.
    std::shared_ptr<FiniteState> entering = currentState_;
    entering->Enter({});
}

void FiniteStateMachine::ChangeState(std::shared_ptr<FiniteState> newState, const FiniteStateData& data) {
    if (!newState) {
        engine::Log::Error("[FSM] ChangeState to no state ignored");
        return;
    }
    if (std::shared_ptr<FiniteState> leaving = currentState_) leaving->Exit();
    currentState_ = newState;
    // An Enter that throws leaves the new state current.
    newState->Enter(data);
}

void FiniteStateMachine::Update() {
    if (std::shared_ptr<FiniteState> s = currentState_) s->HandleInput();
    // HandleInput may have changed the state: this frame's update belongs to the new one.
    if (std::shared_ptr<FiniteState> s = currentState_) s->DoUpdate();
}

void FiniteStateMachine::FixedUpdate() {
    if (std::shared_ptr<FiniteState> s = currentState_) s->DoFixedUpdate();
}

}  // namespace game
