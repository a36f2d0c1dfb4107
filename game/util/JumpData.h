#pragma once
// A ballistic jump: gravity and the initial velocity, in one dimension or three.
#include <glm/glm.hpp>

namespace game {

struct JumpData {
    float gravity = 0.0f;
    float initialVelocity = 0.0f;
    JumpData() = default;
    JumpData(float g, float u) : gravity(g), initialVelocity(u) {}
};

struct JumpData3D {
    glm::vec3 gravity{0.0f};
    glm::vec3 initialVelocity{0.0f};
    JumpData3D() = default;
    JumpData3D(const glm::vec3& g, const glm::vec3& u) : gravity(g), initialVelocity(u) {}
};

}  // namespace game
