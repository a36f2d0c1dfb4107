#pragma once
// One built navigation mesh (Detour) and the queries agents and game code run on it. Built by
// NavMeshBuilder; the current world's mesh is reached through NavMesh.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

// A polygon of the mesh (Detour's reference); 0 is none.
using NavPolyRef = std::uint32_t;

class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // The nearest point of the mesh within a box of `halfExtents` around `p`.
    bool FindNearest(const glm::vec3& p, const glm::vec3& halfExtents, NavPolyRef& ref,
                     glm::vec3& onMesh) const;
    // The nearest point of the mesh within `maxDistance` of `p`.
    bool SamplePosition(const glm::vec3& p, float maxDistance, NavMeshHit& hit) const;
    // The corners of the shortest path from `from` to `to` (both looked up within `searchExtents`).
    // Unreachable ends give the path to the nearest reachable point (PathPartial).
    NavMeshPathStatus FindCorners(const glm::vec3& from, const glm::vec3& to, const glm::vec3& searchExtents,
                                  std::vector<glm::vec3>& corners) const;
    NavMeshPathStatus FindCorners(NavPolyRef startRef, const glm::vec3& from, NavPolyRef endRef,
                                  const glm::vec3& to, std::vector<glm::vec3>& corners) const;
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const;
    // Walks a straight line over the surface from `from`; true when an edge stops it before `to`
    // (the hit then holds where, and the edge's normal).
    bool Raycast(const glm::vec3& from, const glm::vec3& to, NavMeshHit& hit) const;
    // Moves from `from` (on polygon `start`) towards `to`, sliding along the mesh's edges; the
    // result is on the surface (height included). Returns the polygon it ends on (0 on failure).
    NavPolyRef MoveAlongSurface(NavPolyRef start, const glm::vec3& from, const glm::vec3& to,
                                glm::vec3& result) const;
    // Height of the surface under `p` on polygon `ref`; `p.y` if it cannot tell.
    float SurfaceHeight(NavPolyRef ref, const glm::vec3& p) const;
    bool IsValid(NavPolyRef ref) const;

    int polygonCount() const { return polygonCount_; }
    glm::vec3 boundsMin() const { return boundsMin_; }
    glm::vec3 boundsMax() const { return boundsMax_; }
    // Bumped by every build; agents re-place themselves when it changes.
    unsigned version() const { return version_; }
    // The hash of the input it was built from (NavMeshBuilder::InputHash), and whether it was
    // read from a baked file rather than built here.
    std::uint64_t inputHash() const { return inputHash_; }
    bool fromBake() const { return fromBake_; }

    // How far below or above a point a query looks for the surface.
    glm::vec3 defaultExtents{2.0f, 4.0f, 2.0f};

private:
    friend class NavMeshBuilder;
    friend struct NavMeshDataAccess;  // the builder's own helpers
    NavMeshData();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int polygonCount_ = 0;
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
    unsigned version_ = 0;
    std::uint64_t inputHash_ = 0;
    bool fromBake_ = false;
    // Detour's tile as built, kept for baking and for making the same mesh again.
    std::vector<std::uint8_t> tile_;
    // Recast's surface sits one voxel above the ground it was built from: taken off every height.
    float heightBias_ = 0.0f;
};

}  // namespace engine
