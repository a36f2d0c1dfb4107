#pragma once
// A component that exists once. Instance() returns the live one or makes a scene object named
// after the type and adds the component to it. A second instance placed in a scene removes
// itself. Once the game is shutting down, Instance() returns nothing and says so.
//
// Subclasses put their start-up work in SingletonAwake / SingletonDestroy, which run only for
// the one true instance.
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

template <class T>
class LazySingleton : public Component {
public:
    static T* Instance() {
        if (T* p = instance_.get(); p && !p->destroying()) return p;
        World* w = World::Current();
        if (!w || w->quitting()) {
            Log::Warning("[Singleton] Singleton was already destroyed by quiting game. Returning null");
            return nullptr;
        }
        GameObject* g = GameObject::Create(TypeNameOf(typeid(T)));
        if (!g) return nullptr;
        g->AddComponent<T>();
        return instance_.get();
    }
    // The live instance without making one.
    static T* Existing() {
        T* p = instance_.get();
        return p && !p->destroying() ? p : nullptr;
    }
    static bool HasInstance() { return Existing() != nullptr; }

    void Awake() final {
        if (T* other = instance_.get(); other && other != this && !other->destroying()) {
            duplicate_ = true;
            engine::Destroy(this);
            return;
        }
        instance_ = static_cast<T*>(this);
        SingletonAwake();
    }
    void OnDestroy() final {
        if (duplicate_) return;
        if (instance_.get() == this) instance_.reset();
        SingletonDestroy();
    }
    bool isDuplicate() const { return duplicate_; }

protected:
    virtual void SingletonAwake() {}
    virtual void SingletonDestroy() {}

private:
    static inline Handle<T> instance_;
    bool duplicate_ = false;
};

}  // namespace engine
