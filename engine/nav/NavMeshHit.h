#pragma once
// What a navigation-mesh query found: a point on the mesh, how far it was, and for rays the
// normal of the edge that stopped it.
#include <glm/glm.hpp>

namespace engine {

struct NavMeshHit {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    bool hit = false;
};

}  // namespace engine
