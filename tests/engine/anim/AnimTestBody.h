#pragma once
// A body for the animator tests: the six named parts under one object, as the renderer's
// humanoid lays them out, and small controllers built in code.
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"

namespace animtest {

inline engine::GameObject& SpawnBody(engine::testing::World& world, const std::string& name = "Unit") {
    auto& root = world.Spawn(name);
    auto& torso = world.Spawn("Torso", root);
    torso.transform()->localPosition({0, 0.42f, 0});
    for (const char* part : {"Head", "ArmLeft", "ArmRight"}) world.Spawn(part, torso);
    for (const char* part : {"LegLeft", "LegRight"})
        world.Spawn(part, root).transform()->localPosition({0, 0.42f, 0});
    return root;
}

inline engine::Transform* Part(engine::GameObject& body, const char* name) {
    if (auto* t = body.transform()->Find(name)) return t;
    return body.transform()->Find(std::string("Torso/") + name);
}

// The part's rotation about its local x, in degrees (-180..180), for poses that turn about x only.
inline float PitchOf(const engine::Transform* t) {
    const glm::vec3 up = t->localRotation() * glm::vec3(0, 1, 0);
    return glm::degrees(std::atan2(up.z, up.y));
}

inline engine::AnimatorParameter Param(const char* name, engine::AnimatorParameterType type,
                                       float def = 0.0f) {
    engine::AnimatorParameter p;
    p.name = name;
    p.type = type;
    p.defaultFloat = def;
    p.defaultInt = static_cast<int>(def);
    p.defaultBool = def != 0.0f;
    return p;
}

inline engine::AnimatorCondition When(engine::AnimatorConditionMode mode, const char* param,
                                      float threshold = 0.0f) {
    return engine::AnimatorCondition{mode, param, threshold};
}

inline engine::AnimatorTransition To(const char* state, std::vector<engine::AnimatorCondition> conditions,
                                     float duration = 0.0f) {
    engine::AnimatorTransition t;
    t.to = state;
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

inline engine::AnimatorState State(const char* name, const char* clip) {
    engine::AnimatorState s;
    s.name = name;
    s.clip = clip;
    return s;
}

}  // namespace animtest
