/*
 * Turns the capsule's fields and the object's scale into a radius, an axis and a half segment.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

namespace engine {

ColliderShape CapsuleCollider::Describe(const glm::vec3& s) const {
    ColliderShape d;
    d.kind = ColliderShape::Kind::Capsule;
    d.center = center * s;
    d.axis = std::clamp(direction, 0, 2);
    glm::vec3 a = glm::abs(s);
    float along = a[d.axis];
    // The larger cross scale wins, since a capsule has one radius: scales 1 and 3 across give 3.
    float across = std::max(a[(d.axis + 1) % 3], a[(d.axis + 2) % 3]);
    d.radius = std::abs(radius) * across;
    d.halfSegment = std::max(0.0f, std::abs(height) * along * 0.5f - d.radius);
    return d;
}

}  // namespace engine
