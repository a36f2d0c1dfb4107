#pragma once
// Queries on the current world's navigation mesh, for game code that asks about the ground
// without an agent. Each returns false when there is no mesh.
#include <memory>

#include <glm/glm.hpp>

#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

class NavMesh {
public:
    // The mesh point nearest `source` within `maxDistance`.
    static bool SamplePosition(const glm::vec3& source, NavMeshHit& hit, float maxDistance);
    // The corners from `from` to `to`; false when no path starts there. A cut-off end gives a
    // partial path (status PathPartial) to the nearest reachable point.
    static bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path);
    // True when an edge of the mesh stops a straight walk from `from` to `to`.
    static bool Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit);
    // The current mesh (rebuilt first if its ground changed); nullptr when there is none.
    static std::shared_ptr<NavMeshData> current();
};

}  // namespace engine
