#pragma once
// A box, `size` across, centred at `center` in the object's space.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    ColliderShape Describe(const glm::vec3& lossyScale) const override;
    std::string typeName() const override { return "BoxCollider"; }
};

}  // namespace engine
