#pragma once
// What a collider is, in its own object's space with the object's scale already applied.
// The physics world compares it step to step to know when a shape must be rebuilt.
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct ColliderShape {
    enum class Kind { Sphere, Capsule, Box, ConvexHull };

    Kind kind = Kind::Sphere;
    glm::vec3 center{0.0f};       // offset of the shape's centre from the object's origin
    glm::vec3 halfExtents{0.0f};  // boxes
    float radius = 0.0f;          // spheres and capsules
    float halfSegment = 0.0f;     // capsules: half the distance between the two cap centres
    int axis = 1;                 // capsules: 0 x, 1 y, 2 z
    const std::vector<glm::vec3>* points = nullptr;  // hulls: unscaled vertices
    unsigned pointsRevision = 0;
    glm::vec3 pointScale{1.0f};  // hulls

    bool operator==(const ColliderShape& o) const {
        return kind == o.kind && center == o.center && halfExtents == o.halfExtents && radius == o.radius &&
               halfSegment == o.halfSegment && axis == o.axis && points == o.points &&
               pointsRevision == o.pointsRevision && pointScale == o.pointScale;
    }
    bool operator!=(const ColliderShape& o) const { return !(*this == o); }
};

}  // namespace engine
