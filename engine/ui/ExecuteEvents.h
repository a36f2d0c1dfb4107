#pragma once
// Finding and calling pointer handlers. A handler counts only on an active object, enabled, and
// outside any canvas group that is not interactable: such a group swallows the event rather
// than letting it reach a handler further up.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

class ExecuteEvents {
public:
    template <class I>
    static bool HasHandler(const GameObject* g) {
        if (!g || !g->activeInHierarchy() || g->destroying()) return false;
        for (const auto& c : g->components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled() && !c->destroying()) return true;
        return false;
    }

    // The nearest object from `start` up that handles I, or null (none, or gated off).
    template <class I>
    static GameObject* GetEventHandler(GameObject* start) {
        for (GameObject* g = start; g; g = g->parentObject())
            if (HasHandler<I>(g)) return CanvasGroup::InteractableAt(g) ? g : nullptr;
        return nullptr;
    }

    // Calls `call(handler)` on every enabled I on `target`; false when there was none to call.
    template <class I, class F>
    static bool Execute(GameObject* target, F&& call) {
        if (!HasHandler<I>(target) || !CanvasGroup::InteractableAt(target)) return false;
        std::vector<Handle<Component>> handlers;
        for (const auto& c : target->components())
            if (dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
        bool any = false;
        for (auto& h : handlers) {
            Component* c = h.get();
            if (!c || !c->isActiveAndEnabled() || c->destroying()) continue;
            any = true;
            World::Guard("pointer handler", c, [&] { call(*dynamic_cast<I*>(c)); });
        }
        return any;
    }
};

}  // namespace engine
