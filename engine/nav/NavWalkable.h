#pragma once
// Marks ground the navigation mesh is built from (or, with walkable off, a solid block agents
// go around). The shape is given in content, not taken from a renderer: a box (center and size
// in the object's local space) and/or a list of triangles (three local points each).
//
// While enabled it takes part in the current world's navigation mesh; enabling or disabling
// one (a stage scene loading or unloading) makes the mesh rebuild before agents next move.
// Moving the object afterwards does not: the ground of a stage is static.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class NavWalkable final : public Component {
public:
    bool walkable = true;              // false: an obstacle, carved out of the ground it stands on
    bool useBox = true;                // the box below is part of the shape
    glm::vec3 center{0.0f};            // local
    glm::vec3 size{1.0f};              // local
    std::vector<glm::vec3> triangles;  // local; every three points make one triangle

    // The shape in world space, appended as triangles (three points each).
    void AppendWorldTriangles(std::vector<glm::vec3>& out) const;
    // The eight world corners of the box (useBox only).
    void WorldBoxCorners(glm::vec3 (&corners)[8]) const;

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "NavWalkable"; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
