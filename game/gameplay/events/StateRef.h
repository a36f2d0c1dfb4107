#pragma once
// How the state events name a state: a weak reference (the unit owns its states; a listener
// must not keep one alive) and the state's class name for the trace, which is kept for the whole
// run (FiniteState::name), so that carrying it copies no text.
#include <memory>
#include <string>

namespace game {

class FiniteState;

struct StateRef {
    std::weak_ptr<FiniteState> state;
    const std::string& name;

    std::shared_ptr<FiniteState> lock() const { return state.lock(); }
};

}  // namespace game
