#include "engine/ui/LayoutRebuilder.h"

#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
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

namespace {

// What a component's type is to the layout pass, found once per type: the pass asks it of every
// component of every element twice a frame, and a cast to an interface walks the class tree.
enum class LayoutRole : unsigned char { None, Self, Other };

LayoutRole RoleOf(Component* c) {
    thread_local std::unordered_map<const std::type_info*, LayoutRole> roles;
    const std::type_info* type = &typeid(*c);
    if (auto it = roles.find(type); it != roles.end()) return it->second;
    const LayoutRole role = dynamic_cast<ILayoutSelfController*>(c) ? LayoutRole::Self
                            : dynamic_cast<ILayoutController*>(c)   ? LayoutRole::Other
                                                                    : LayoutRole::None;
    roles.emplace(type, role);
    return role;
}

// The controllers of the objects being laid out, a run per level; kept between frames.
thread_local std::vector<ILayoutController*> pending;

}  // namespace

void LayoutRebuilder::RunAxis(RectTransform* rt, int axis) {
    GameObject* g = rt->gameObject();
    if (!g->activeInHierarchy()) return;
    // Self-controllers first: an object's own size is known before it sizes its children.
    const std::size_t first = pending.size();
    for (const LayoutRole wanted : {LayoutRole::Self, LayoutRole::Other})
        for (const auto& c : g->components()) {
            if (!c->enabled() || c->destroying() || RoleOf(c.get()) != wanted) continue;
            if (wanted == LayoutRole::Self)
                pending.push_back(dynamic_cast<ILayoutSelfController*>(c.get()));
            else
                pending.push_back(dynamic_cast<ILayoutController*>(c.get()));
        }
    const std::size_t end = pending.size();
    // By index: a controller that lays out a branch itself runs the pass past `end`.
    for (std::size_t i = first; i < end; ++i)
        axis == 0 ? pending[i]->SetLayoutHorizontal() : pending[i]->SetLayoutVertical();
    pending.resize(first);
    for (Transform* child : g->transform()->children())
        if (auto* crt = child->gameObject()->GetComponent<RectTransform>()) RunAxis(crt, axis);
}

}  // namespace engine
