#pragma once
// Builds a navigation mesh (Recast voxelisation, then a Detour mesh) from walkable ground and
// obstacles. One tile covers the whole stage: a 12 x 400 road at 0.2 m cells builds in tens of
// milliseconds, far too long for the frame a stage loads in. So a stage scene's mesh is baked
// with the content (scenes/<scene>.navmesh, written by the navbake tool) and read back when
// the scene's ground is exactly what it was baked from: the file carries a hash of the builder's
// whole input and settings. A missing or stale file means a build, as before; a mesh built or
// read once is kept in memory for the next load of the same ground.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavMeshData.h"

namespace engine {

class NavWalkable;
class Scene;

// The agent the mesh is carved for, and the voxel grid it is built on.
struct NavBuildSettings {
    float agentRadius = 0.5f;     // the mesh keeps this far from walls and obstacles
    float agentHeight = 2.0f;     // clearance needed above the ground
    float agentClimb = 0.4f;      // steps up to this high are walked over
    float agentSlope = 45.0f;     // degrees; steeper ground is not walkable
    float cellSize = 0.2f;        // horizontal voxel size
    float cellHeight = 0.2f;      // vertical voxel size
    float minRegionArea = 2.0f;   // m²; islands smaller than this are dropped
    float maxEdgeLength = 12.0f;  // m
    float maxSimplificationError = 1.3f;
};

// One piece of input: world-space triangles, walkable ground or a solid obstacle. An obstacle
// may also carry its footprint (a convex outline on the ground, y ignored) and height range, so
// the ground under a tall block is cut out as well as its sides.
struct NavGeometry {
    std::vector<glm::vec3> triangles;  // three points each
    bool walkable = true;
    std::vector<glm::vec3> footprint;
    float footprintMinY = 0.0f;
    float footprintMaxY = 0.0f;
};

class NavMeshBuilder {
public:
    // nullptr, with `error` filled (when given), if there is no walkable ground to build from.
    static std::shared_ptr<NavMeshData> Build(const std::vector<NavGeometry>& input,
                                              const NavBuildSettings& settings = {},
                                              std::string* error = nullptr);
    // From enabled NavWalkable components.
    static std::shared_ptr<NavMeshData> Build(const std::vector<const NavWalkable*>& walkables,
                                              const NavBuildSettings& settings = {},
                                              std::string* error = nullptr);
    // From the enabled NavWalkable components of a scene's active objects.
    static std::shared_ptr<NavMeshData> Build(const Scene& scene, const NavBuildSettings& settings = {},
                                              std::string* error = nullptr);

    static NavGeometry GeometryOf(const NavWalkable& walkable);

    // What a mesh is built from, as one number: every point, flag and setting that reaches Recast.
    static std::uint64_t InputHash(const std::vector<NavGeometry>& input, const NavBuildSettings& settings);
    // Always builds, passing over the baked files and the meshes kept in memory.
    static std::shared_ptr<NavMeshData> BuildFresh(const std::vector<NavGeometry>& input,
                                                   const NavBuildSettings& settings = {},
                                                   std::string* error = nullptr);
    // The baked file of a built mesh (its input's hash first), and the mesh read back from one;
    // nullptr with `error` when the bytes are not a baked mesh or were baked from other input.
    static std::vector<std::uint8_t> Bake(const NavMeshData& mesh);
    static std::shared_ptr<NavMeshData> FromBaked(const std::vector<std::uint8_t>& bytes,
                                                  std::uint64_t expectedHash, std::string* error = nullptr);
    // Where a scene's baked mesh lives in the content.
    static std::string BakedPath(const std::string& sceneName) { return "scenes/" + sceneName + ".navmesh"; }
    // Off: every Build builds, as BuildFresh does (the baker, tests that compare with a build).
    static inline bool useStoredMeshes = true;
    // Meshes made by Recast in this process (not read from a bake or kept from before).
    static int freshBuilds();
    // Forgets the meshes kept in memory (tests that change a bake on disk).
    static void ForgetKept();
};

}  // namespace engine
