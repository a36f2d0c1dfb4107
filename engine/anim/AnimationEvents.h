#pragma once
// Animation events call named operations of the components on the animated object. A
// component type makes an operation callable once:
//
//     AnimationEvents::Register<AnimationFunction>("AttackDamge", &AnimationFunction::AttackDamge);
//     AnimationEvents::Register<AnimatorHelper>("Ins_RaiseEvent", &AnimatorHelper::Ins_RaiseEvent);  // (int)
//
// An operation takes nothing, an int, a float or a string: the event's parameter of that type.
// Components implementing IAnimationEventReceiver get every event as well.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class GameObject;

class AnimationEvents {
public:
    template <class T>
    static void Register(const std::string& name, void (T::*fn)()) {
        Add<T>(name, [fn](T& t, const AnimationEvent&) { (t.*fn)(); });
    }
    template <class T>
    static void Register(const std::string& name, void (T::*fn)(int)) {
        Add<T>(name, [fn](T& t, const AnimationEvent& e) { (t.*fn)(e.intParameter); });
    }
    template <class T>
    static void Register(const std::string& name, void (T::*fn)(float)) {
        Add<T>(name, [fn](T& t, const AnimationEvent& e) { (t.*fn)(e.floatParameter); });
    }
    template <class T>
    static void Register(const std::string& name, void (T::*fn)(const std::string&)) {
        Add<T>(name, [fn](T& t, const AnimationEvent& e) { (t.*fn)(e.stringParameter); });
    }

    // Calls the event's operation on every component of `target` that has it; returns how many
    // were called (receivers included). An event nobody takes is reported once per name.
    static int Dispatch(GameObject& target, const AnimationEvent& event);

private:
    struct Entry {
        std::string name;
        std::function<bool(Component&, const AnimationEvent&)> call;  // false: not this type
    };
    template <class T>
    static void Add(const std::string& name, std::function<void(T&, const AnimationEvent&)> fn) {
        static_assert(std::is_base_of_v<Component, T>, "animation events call components");
        AddEntry(Entry{name, [fn = std::move(fn)](Component& c, const AnimationEvent& e) {
                           T* t = dynamic_cast<T*>(&c);
                           if (!t) return false;
                           fn(*t, e);
                           return true;
                       }});
    }
    static void AddEntry(Entry entry);
};

}  // namespace engine
