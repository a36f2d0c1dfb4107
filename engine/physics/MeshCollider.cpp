/*
 * Holds a hull's points and describes them by pointer, with a revision raised on each SetVertices
 * to mark a changed list.
 */
#include "engine/physics/MeshCollider.h"

namespace engine {

void MeshCollider::SetVertices(std::vector<glm::vec3> vertices) {
    vertices_ = std::move(vertices);
    ++revision_;
}

ColliderShape MeshCollider::Describe(const glm::vec3& s) const {
    ColliderShape d;
    d.kind = ColliderShape::Kind::ConvexHull;
    d.points = &vertices_;
    d.pointsRevision = revision_;
    d.pointScale = s;
    return d;
}

}  // namespace engine
