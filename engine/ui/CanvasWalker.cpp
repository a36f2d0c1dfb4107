#include "engine/ui/CanvasWalker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void CanvasWalker::Walk(const Canvas& canvas, const Visit& visit) {
    GameObject* root = canvas.gameObject();
    if (!root || !root->activeInHierarchy()) return;
    WalkObject(*root, ElementState{}, visit);
}

void CanvasWalker::WalkObject(GameObject& g, ElementState state, const Visit& visit) {
    if (!g.activeInHierarchy() || g.destroying()) return;
    auto* rt = g.GetComponent<RectTransform>();
    if (!rt) return;  // plain objects under a canvas hold no UI
    for (auto* group : g.GetComponents<CanvasGroup>()) {
        if (!group->enabled()) continue;
        if (group->ignoreParentGroups()) {
            state.alpha = group->alpha();
            state.interactable = group->interactable();
            state.blocksRaycasts = group->blocksRaycasts();
        } else {
            state.alpha *= group->alpha();
            state.interactable = state.interactable && group->interactable();
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
        }
    }
    if (auto* mask = g.GetComponent<RectMask2D>(); mask && mask->enabled()) {
        const Rect r = rt->screenRect();
        state.clipRect = state.clipped ? state.clipRect.Intersect(r) : r;
        state.clipped = true;
    }
    visit(g, *rt, state);
    // The children may change while we visit (a handler destroys one): walk a copy.
    const auto children = g.transform()->children();
    for (Transform* child : children) WalkObject(*child->gameObject(), state, visit);
}

}  // namespace engine
