/*
 * Connects a component to its game object and to the current World, and turns compiler type names
 * into readable ones. Enabling and routines go through the World, so without one the flag still
 * changes but no routine starts or stops. A started routine gets a shared state that names its
 * owner, and the handle given back leads to that state.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/LazySingleton.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

// The flag changes before the World is told, and setting the value it already has tells the World
// nothing.
void Component::enabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    if (auto* w = World::Current()) w->SetEnabled(this, v);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroying();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine.valid()) return {};
    World* w = World::Current();
    if (!w || !gameObject_ || !gameObject_->activeInHierarchy() || destroying()) {
        Log::Error("Routine couldn't be started because the game object '" + name() + "' is inactive!");
        return {};
    }
    auto state = std::allocate_shared<RoutineState>(BlockAllocator<RoutineState>{});
    // Everything is linked before the World gets the state, because the routine runs at once up to
    // its first wait. release() takes the frame out of `routine`, and root and current begin as
    // that same frame.
    state->owner = this;
    auto h = routine.release();
    h.promise().state = state.get();
    state->root = h;
    state->current = h;
    w->StartRoutine(this, state);
    return RoutineHandle(state);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    auto s = handle.lock();
    // A handle whose state is gone, or one started by another component, is ignored.
    if (!s || s->owner != this) return;
    if (auto* w = World::Current()) w->FinishRoutine(s);
}

void Component::StopAllRoutines() {
    if (auto* w = World::Current()) w->StopRoutines(this);
}

int Component::runningRoutineCount() const {
    int n = 0;
    for (auto& r : routines_)
        if (!r->finished) ++n;
    return n;
}

std::string Component::typeName() const { return TypeNameOf(typeid(*this)); }

std::string TypeNameOf(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // "game::AlliesManager" -> "AlliesManager"; templates keep their arguments.
    auto lt = out.find('<');
    // Searching back from the first '<' skips colons inside the arguments: "a::Box<b::Item>"
    // becomes "Box<b::Item>", not "Item>".
    auto colon = out.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    if (colon != std::string::npos) out = out.substr(colon + 2);
    return out;
}

}  // namespace engine
