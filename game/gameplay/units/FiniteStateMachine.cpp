#include "game/gameplay/units/FiniteStateMachine.h"

#include "engine/core/Log.h"

namespace game {

void FiniteStateMachine::Initialize(std::shared_ptr<FiniteState> startingState) {
    if (!startingState) return;
    if (running_ > 0 && currentState_) retired_.push_back(currentState_);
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
    // A state left while one of its calls is still running lives until that call returns.
    if (running_ > 0 && currentState_) retired_.push_back(currentState_);
    currentState_ = newState;
    // An Enter that throws leaves the new state current.
    newState->Enter(data);
}

// The current state is called through a plain pointer (no reference count to touch for every
// unit every frame); ChangeState keeps what it replaces alive until the outermost call is done.
struct FiniteStateMachine::Running {
    FiniteStateMachine& fsm;
    explicit Running(FiniteStateMachine& m) : fsm(m) { ++fsm.running_; }
    ~Running() {
        if (--fsm.running_ == 0) fsm.retired_.clear();
    }
};

void FiniteStateMachine::Clear() {
    if (running_ > 0 && currentState_) retired_.push_back(currentState_);
    currentState_.reset();
}

void FiniteStateMachine::Update() {
    Running running(*this);
    if (FiniteState* s = currentState_.get()) s->HandleInput();
    // HandleInput may have changed the state: this frame's update belongs to the new one.
    if (FiniteState* s = currentState_.get()) s->DoUpdate();
}

void FiniteStateMachine::FixedUpdate() {
    Running running(*this);
    if (FiniteState* s = currentState_.get()) s->DoFixedUpdate();
}

}  // namespace game
