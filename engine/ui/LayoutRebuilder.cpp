#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    RunAxis(root, 0);
    RunAxis(root, 1);
    root->ApplySubtree();
}

void LayoutRebuilder::RunAxis(RectTransform* rt, int axis) {
    GameObject* g = rt->gameObject();
    if (!g->activeInHierarchy()) return;
    // Self-controllers first: an object's own size is known before it sizes its children.
    std::vector<ILayoutController*> self, others;
    for (const auto& c : g->components()) {
        if (!c->enabled() || c->destroying()) continue;
        if (auto* s = dynamic_cast<ILayoutSelfController*>(c.get()))
            self.push_back(s);
        else if (auto* o = dynamic_cast<ILayoutController*>(c.get()))
            others.push_back(o);
    }
    for (auto* list : {&self, &others})
        for (ILayoutController* c : *list) axis == 0 ? c->SetLayoutHorizontal() : c->SetLayoutVertical();
    for (Transform* child : g->transform()->children())
        if (auto* crt = child->gameObject()->GetComponent<RectTransform>()) RunAxis(crt, axis);
}

}  // namespace engine
