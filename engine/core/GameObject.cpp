/*
 * Creates game objects through the running World, finds them by scanning its object list, and
 * attaches components to them. With no current world, creation logs an error and gives null, while
 * searches come back empty. Activity changes and new components are stored on the object first and
 * then reported to the world.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// The header's templates call these three where Component and Transform are only forward-declared;
// here both types are complete.
bool detail::ComponentDestroying(const Component* c) { return c->destroying(); }
const std::vector<Transform*>& detail::ChildrenOf(const Transform* t) { return t->children(); }
GameObject* detail::ObjectOf(const Transform* t) { return t->gameObject(); }

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Scene* scene) {
    World* w = World::Current();
    if (!w) {
        Log::Error("GameObject::Create(\"" + name + "\") with no running world");
        return nullptr;
    }
    return w->CreateObject(name, scene);
}

// Scans in the world's list order, so when several objects match, the earliest one wins. Objects
// already marked for destruction are passed over.
static GameObject* FindFirst(const std::function<bool(const GameObject&)>& pred) {
    World* w = World::Current();
    if (!w) return nullptr;
    for (auto& g : w->objects())
        if (g->activeInHierarchy() && !g->destroying() && pred(*g)) return g.get();
    return nullptr;
}

GameObject* GameObject::Find(const std::string& name) {
    return FindFirst([&](const GameObject& g) { return g.name() == name; });
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    return FindFirst([&](const GameObject& g) { return g.tag() == tag; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    if (World* w = World::Current())
        for (auto& g : w->objects())
            if (g->activeInHierarchy() && !g->destroying() && g->tag() == tag) out.push_back(g.get());
    return out;
}

GameObject* GameObject::parentObject() const {
    return transform_ && transform_->parent() ? transform_->parent()->gameObject() : nullptr;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // Reached only on a real change, so repeating the same value never notifies the world twice.
    if (World* w = World::Current()) w->PropagateActive(this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    if (destroying()) {
        Log::Error("Cannot add a component to '" + name_ + "': it is being destroyed");
        return nullptr;
    }
    Component* raw = component.get();
    // Back pointer and ownership must be in place before the world is told: Awake can run inside
    // that call and may look up its object or sibling components.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    if (World* w = World::Current()) w->OnComponentAdded(raw);
    return raw;
}

}  // namespace engine
