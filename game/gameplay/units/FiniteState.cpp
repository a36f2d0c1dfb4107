#include "game/gameplay/units/FiniteState.h"

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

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

namespace {
// The names of the state classes, one for each: every unit has states of its own, and a fight
// makes new units all the time. Kept for the run, so a state event can name its state by
// reference even after the state has gone.
const std::string& NameOfClass(const std::type_info& type) {
    static std::vector<std::pair<const std::type_info*, std::unique_ptr<const std::string>>> names;
    for (const auto& [t, name] : names)
        if (*t == type) return *name;
    names.emplace_back(&type, std::make_unique<const std::string>(engine::TypeNameOf(type)));
    return *names.back().second;
}
}  // namespace

const std::string& FiniteState::name() const {
    if (!name_) name_ = &NameOfClass(typeid(*this));
    return *name_;
}

StateRef FiniteState::ref() const {
    return StateRef{std::const_pointer_cast<FiniteState>(weak_from_this().lock()), name()};
}

void FiniteState::PostStateEvent(EventID id) const { PostEvent(id, ref()); }

}  // namespace game
