#include "game/gameplay/units/FiniteState.h"

#include "engine/core/Component.h"
#include "game/gameplay/events/EventDispatcher.h"

namespace game {

FiniteState::FiniteState(engine::GameObject* go, FiniteStateMachine* fsm)
    : OnDone(&FiniteState::Nothing), finiteStateMachine(fsm), source_(go) {}

void FiniteState::Enter(const FiniteStateData&) {}
void FiniteState::HandleInput() {}
void FiniteState::DoUpdate() {}
void FiniteState::DoFixedUpdate() {}
void FiniteState::Exit() {}
void FiniteState::Cancel() {}

const std::string& FiniteState::name() const {
    if (name_.empty()) name_ = engine::TypeNameOf(typeid(*this));
    return name_;
}

StateRef FiniteState::ref() const {
    return StateRef{std::const_pointer_cast<FiniteState>(weak_from_this().lock()), name()};
}

void FiniteState::PostStateEvent(EventID id) const { PostEvent(id, ref()); }

}  // namespace game
