#include "engine/ui/CanvasWalker.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// The children of each level being walked, kept between frames.
thread_local std::vector<std::vector<Transform*>> childrenByDepth;
thread_local bool walking = false;
}  // namespace

void CanvasWalker::Walk(const Canvas& canvas, const Visit& visit) {
    GameObject* root = canvas.gameObject();
    if (!root || !root->activeInHierarchy()) return;
    // A walk started from inside a visit takes levels past those the outer walk holds.
    const std::size_t first = walking ? childrenByDepth.size() : 0;
    const bool outer = !walking;
    walking = true;
    WalkObject(*root, ElementState{}, visit, first);
    if (outer) walking = false;
}

void CanvasWalker::WalkObject(GameObject& g, ElementState state, const Visit& visit, std::size_t depth) {
    if (!g.activeInHierarchy() || g.destroying()) return;
    auto* rt = g.GetComponent<RectTransform>();
    if (!rt) return;  // plain objects under a canvas hold no UI
    g.ForEachComponent<CanvasGroup>([&](CanvasGroup* group) {
        if (!group->enabled()) return;
        if (group->ignoreParentGroups()) {
            state.alpha = group->alpha();
            state.interactable = group->interactable();
            state.blocksRaycasts = group->blocksRaycasts();
        } else {
            state.alpha *= group->alpha();
            state.interactable = state.interactable && group->interactable();
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
        }
    });
    if (auto* mask = g.GetComponent<RectMask2D>(); mask && mask->enabled()) {
        const Rect r = rt->screenRect();
        state.clipRect = state.clipped ? state.clipRect.Intersect(r) : r;
        state.clipped = true;
    }
    visit(g, *rt, state);
    // The children may change while we visit (a handler destroys one): walk a copy.
    if (childrenByDepth.size() <= depth) childrenByDepth.resize(depth + 1);
    childrenByDepth[depth] = g.transform()->children();
    // Indexed each time: a deeper level may grow the list of levels.
    for (std::size_t i = 0; i < childrenByDepth[depth].size(); ++i)
        WalkObject(*childrenByDepth[depth][i]->gameObject(), state, visit, depth + 1);
}

}  // namespace engine
