#pragma once
// A convex hull of a vertex list in the object's space (the hull of the points is used even
// when they describe a concave mesh). Cut halves of sliced meshes use it.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    // Only convex hulls are built; kept so content that says so reads naturally.
    bool convex = true;

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    void SetVertices(std::vector<glm::vec3> vertices);

    ColliderShape Describe(const glm::vec3& lossyScale) const override;
    std::string typeName() const override { return "MeshCollider"; }

private:
    std::vector<glm::vec3> vertices_;
    unsigned revision_ = 0;
};

}  // namespace engine
