/*
 * Describes the scaled sphere: the centre follows the scale's signs, while the radius takes the
 * largest absolute scale.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine {

ColliderShape SphereCollider::Describe(const glm::vec3& s) const {
    ColliderShape d;
    d.kind = ColliderShape::Kind::Sphere;
    d.center = center * s;
    glm::vec3 a = glm::abs(s);
    d.radius = std::abs(radius) * std::max({a.x, a.y, a.z});
    return d;
}

}  // namespace engine
