#pragma once
// A capsule `height` long in total (caps included) and `radius` thick, along `direction`
// (0 x, 1 y, 2 z) of the object's space. A height below twice the radius makes a sphere.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ColliderShape Describe(const glm::vec3& lossyScale) const override;
    std::string typeName() const override { return "CapsuleCollider"; }
};

}  // namespace engine
