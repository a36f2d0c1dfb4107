/*
 * Scales the box's centre and size into a ColliderShape; the absolute value keeps half extents
 * positive under a mirrored scale.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

ColliderShape BoxCollider::Describe(const glm::vec3& s) const {
    ColliderShape d;
    d.kind = ColliderShape::Kind::Box;
    d.center = center * s;
    d.halfExtents = glm::abs(size * s) * 0.5f;
    return d;
}

}  // namespace engine
