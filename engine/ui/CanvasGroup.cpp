/*
 * Folds the enabled canvas groups on an object and its ancestors into one answer: alphas multiply,
 * and one false flag is enough to turn the result false.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Walks the enabled groups from `g` up until one ignores its parents.
template <class F>
void ForEachGroup(const GameObject* g, F&& f) {
    for (; g; g = g->parentObject()) {
        bool stop = false;
        g->ForEachComponent<CanvasGroup>([&](CanvasGroup* group) {
            if (!group->enabled()) return;
            f(*group);
            // Gathered with |= so that the other groups on this object still count before the
            // climb ends. Alphas 0.5 here and 0.8 on the parent give 0.4, or 0.5 if this group
            // ignores its parents.
            stop |= group->ignoreParentGroups();
        });
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject* g) {
    float a = 1.0f;
    ForEachGroup(g, [&](const CanvasGroup& c) { a *= c.alpha(); });
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject* g) {
    bool v = true;
    ForEachGroup(g, [&](const CanvasGroup& c) { v = v && c.interactable(); });
    return v;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* g) {
    bool v = true;
    ForEachGroup(g, [&](const CanvasGroup& c) { v = v && c.blocksRaycasts(); });
    return v;
}

}  // namespace engine
