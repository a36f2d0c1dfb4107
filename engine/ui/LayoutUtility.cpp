/*
 * Settles on one size for an object when several of its components may have a say. One search
 * serves min, preferred and flexible sizes on both axes; the public methods only choose what it
 * reads. Layout groups use these answers for the children they control, after IgnoresLayout has
 * decided which children take part.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// An Image at priority 0 answering 64 stands while a LayoutElement at priority 1 answers -1, but
// loses to it once that answers 20. The fallback is returned when no element has an opinion.
template <class F>
float Property(const RectTransform* rt, F&& get, float fallback) {
    if (!rt) return 0.0f;
    float best = fallback;
    int bestPriority = INT_MIN;
    for (const auto& c : rt->gameObject()->components()) {
        const auto* e = dynamic_cast<const ILayoutElement*>(c.get());
        if (!e || !c->enabled() || c->destroying()) continue;
        const int priority = e->layoutPriority();
        // Tested before get, because a nested group answers by totalling all its children.
        if (priority < bestPriority) continue;
        const float v = get(*e);
        // Skipped before bestPriority is raised, so an element with no opinion does not shut out
        // lower priorities.
        if (v < 0.0f) continue;
        if (priority > bestPriority) {
            best = v;
            bestPriority = priority;
        } else {
            best = std::max(best, v);
        }
    }
    return best;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rt, int axis) {
    return axis == 0 ? Property(
                           rt, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                     : Property(
                           rt, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
    const float pref = axis == 0 ? Property(
                                       rt, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                                 : Property(
                                       rt, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    // Min and preferred may come from different elements, so a preferred of 30 beside a min of 50
    // is raised to 50.
    return std::max(GetMinSize(rt, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rt, int axis) {
    return axis == 0 ? Property(
                           rt, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                     : Property(
                           rt, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

// A null or inactive object counts as ignored, and one enabled ignorer that says so is enough.
bool LayoutUtility::IgnoresLayout(const RectTransform* rt) {
    if (!rt || !rt->gameObject()->activeInHierarchy()) return true;
    for (const auto& c : rt->gameObject()->components())
        if (auto* i = dynamic_cast<const ILayoutIgnorer*>(c.get()); i && c->enabled() && i->ignoreLayout())
            return true;
    return false;
}

}  // namespace engine
