/*
 * Moves the object by frame time but poses the limbs from absolute time, so the swing never
 * drifts; an object without a humanoid body still moves.
 */
#include "app/demo/DemoRunner.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Humanoid.h"

namespace engine::demo {

void DemoRunner::Update() {
    glm::vec3 p = transform()->localPosition();
    p.z += speed * Time::deltaTime();
    // Carries the overshoot over: with the defaults, 40.05 becomes 0.05, keeping the pace even.
    if (p.z > loopTo) p.z = loopFrom + (p.z - loopTo);
    transform()->localPosition(p);
    Humanoid* body = GetComponent<Humanoid>();
    if (!body) return;
    const float s = std::sin(Time::time() * stride + phase) * swing;
    body->part(HumanoidPart::LegLeft)->localEulerAngles({s, 0, 0});
    body->part(HumanoidPart::LegRight)->localEulerAngles({-s, 0, 0});
    body->part(HumanoidPart::ArmLeft)->localEulerAngles({-s, 0, 0});
    body->part(HumanoidPart::ArmRight)->localEulerAngles({s, 0, 0});
}

}  // namespace engine::demo
