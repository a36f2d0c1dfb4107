#pragma once
// A node of a scene: name, tag, layer, active flag, a transform and components.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;
class GameObject;

namespace detail {
bool ComponentDestroying(const Component* c);
const std::vector<Transform*>& ChildrenOf(const Transform* t);
GameObject* ObjectOf(const Transform* t);
// `c` as a T, or null. A final T is told by the component's type alone: the UI asks every frame
// for each element's RectTransform, and a cast that walks the class tree is most of that ask.
template <class T, class C>
T* ComponentAs(C* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<C, T>)
        return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}
}  // namespace detail

class GameObject final : public Object {
public:
    // Makes a new active object at the root of the active scene (or of `scene`).
    static GameObject* Create(const std::string& name = "GameObject", Scene* scene = nullptr);
    // The first object in any loaded scene with this name / tag (active ones only, as engines do).
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void name(std::string v) { name_ = std::move(v); }
    const std::string& tag() const { return tag_; }
    void tag(std::string v) { tag_ = std::move(v); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void layer(int v) {
        v = (v < 0 || v > 31) ? 0 : v;
        if (v == layer_) return;
        layer_ = v;
        ++layerChanges_;
    }
    // Counts every change of any object's layer, so caches of layers know when to look again.
    static unsigned layerChanges() { return layerChanges_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    // Adds a component; on an active object Awake and OnEnable run at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AddComponent(std::move(c));
        return raw;
    }
    template <class T, class... Args>
    T& Add(Args&&... args) {
        return *AddComponent<T>(std::forward<Args>(args)...);
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !detail::ComponentDestroying(c.get()))
                return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !detail::ComponentDestroying(c.get()))
                out.push_back(t);
        return out;
    }
    // The same components GetComponents gives, visited in place without a list; `fn` must not
    // add or remove components of this object.
    template <class T, class F>
    void ForEachComponent(F&& fn) const {
        for (auto& c : components_)
            if (auto* t = detail::ComponentAs<T>(c.get()); t && !detail::ComponentDestroying(c.get())) fn(t);
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const GameObject& g) {
            for (auto* t : g.GetComponents<T>()) out.push_back(t);
            return false;
        });
        return out;
    }
    // This object first, then up the parents.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->parentObject()) {
            if (!includeInactive && !g->activeInHierarchy()) continue;
            if (auto* t = g->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    GameObject* parentObject() const;

    // Walks this object and its descendants in order until `visit` returns true.
    template <class F>
    bool VisitSubtree(bool includeInactive, F&& visit) const;

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    GameObject(std::string name, Scene* scene);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static inline unsigned layerChanges_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when placed in the scene
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t worldIndex_ = 0;
};

}  // namespace engine

#include "engine/core/Transform.h"

namespace engine {
template <class F>
bool GameObject::VisitSubtree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return false;
    if (visit(*this)) return true;
    for (Transform* child : detail::ChildrenOf(transform_))
        if (detail::ObjectOf(child)->VisitSubtree(includeInactive, visit)) return true;
    return false;
}
}  // namespace engine
