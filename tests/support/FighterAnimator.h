#pragma once
// The animator controller a test gives its allies and enemies: the triggers every fighter's states
// set, the floats its caller names, and one state with no transitions, so a test reads the
// triggers the game left set.
#include <initializer_list>
#include <memory>

#include "engine/anim/AnimatorController.h"

namespace testsupport {

inline std::shared_ptr<engine::AnimatorController> FighterAnimator(
    std::initializer_list<const char*> floats) {
    using T = engine::AnimatorParameterType;
    auto c = std::make_shared<engine::AnimatorController>();
    auto param = [&c](const char* name, T type) {
        engine::AnimatorParameter p;
        p.name = name;
        p.type = type;
        c->parameters.push_back(p);
    };
    for (const char* t : {"Attack", "InteruptAttack", "Jump", "Death", "Victory"}) param(t, T::Trigger);
    for (const char* f : floats) param(f, T::Float);
    engine::AnimatorState idle;
    idle.name = "Idle";
    idle.clip = "Idle";
    c->states = {idle};
    return c;
}

}  // namespace testsupport
