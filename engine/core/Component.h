#pragma once
// The base of every behaviour placed on a game object, with the engine's life cycle:
//   Awake (once, when first active) -> OnEnable -> Start (once, before the first Update)
//   -> Update / LateUpdate / FixedUpdate each frame -> OnDisable -> OnDestroy.
// OnApplicationPause(bool) and OnApplicationQuit reach every live component.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;

// A readable name of a type: "game::EventDispatcher" -> "EventDispatcher".
std::string TypeNameOf(const std::type_info& type);

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    // Behaviour's enabled flag. Disabling calls OnDisable (if it was enabled in an active object)
    // but, as in engines, does not stop the component's routines; deactivating the object does.
    bool enabled() const { return enabled_; }
    void enabled(bool v);
    bool isActiveAndEnabled() const;

    // Lookups on the same object, its children and its parents (see GameObject).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Waiting routines. The routine runs at once up to its first wait. Starting one on an
    // inactive object logs an error and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    int runningRoutineCount() const;
    // Room for `count` routines running at once, made now: a component that starts routines in
    // play (a fighter's delayed death) then starts them without allocating.
    void KeepRoomForRoutines(std::size_t count) { routines_.reserve(count); }

    // A readable type name ("AlliesManager"); used for names of self-created objects.
    virtual std::string typeName() const;

    // Life cycle, called by the World. Public so the engine's own parts can forward them,
    // but game code never calls them itself.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Whether this component takes part in the per-frame lists at all. Plain data components
    // (the transform, colliders) say no and cost nothing per frame.
    virtual bool wantsFrameCalls() const { return true; }

private:
    friend class World;
    friend class GameObject;
    friend struct RoutineState;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    int updateIndex_ = -1;        // slot in the World's frame list
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
}  // namespace engine
