#pragma once
// Exact overlap and ray tests between placed shapes. Spheres, capsules and boxes are tested
// in closed form (cheap: trigger pairs and overlap queries run through here every step);
// convex hulls go through the GJK of the physics library.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/ColliderShape.h"

class btConvexShape;

namespace engine {

// A shape placed in the world: its centre and orientation.
struct WorldShape {
    ColliderShape::Kind kind = ColliderShape::Kind::Sphere;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.0f};
    float radius = 0.0f;
    float halfSegment = 0.0f;
    int axis = 1;
    const btConvexShape* hull = nullptr;  // hulls: vertices relative to `position`

    // Capsules: the ends of the core segment.
    glm::vec3 SegmentA() const;
    glm::vec3 SegmentB() const;
};

// The world box around a shape.
void ShapeBounds(const WorldShape& s, glm::vec3& min, glm::vec3& max);

// Whether two shapes touch or overlap.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

// The first point where a ray from `origin` along the unit `dir` enters the shape within
// `maxDistance`. A ray that starts inside a shape does not hit it.
bool RaycastShape(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                  float& distance, glm::vec3& normal);

// Closest points of two segments (parameters on each, in [0, 1]); returns the squared distance.
float SegmentSegmentDistance2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                              const glm::vec3& q2, float& s, float& t);

// Squared distance from a segment to an axis-aligned box centred at the origin.
float SegmentBoxDistance2(const glm::vec3& a, const glm::vec3& b, const glm::vec3& halfExtents);

}  // namespace engine
