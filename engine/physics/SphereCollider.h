#pragma once
// A sphere of `radius` around `center`; the largest axis of the object's scale scales it.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;

    ColliderShape Describe(const glm::vec3& lossyScale) const override;
    std::string typeName() const override { return "SphereCollider"; }
};

}  // namespace engine
