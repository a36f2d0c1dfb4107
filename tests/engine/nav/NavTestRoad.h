#pragma once
// The test stage: a 12 x 400 road (top at y = 0, from z = 0 to 400) with two blocks on it.
#include <glm/glm.hpp>

#include "engine/core/testing/TestWorld.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavWalkable.h"

namespace navtest {

struct Block {
    glm::vec3 center;
    glm::vec3 size;
    // Inside the block's footprint grown by `margin`.
    bool Covers(const glm::vec3& p, float margin) const {
        return std::abs(p.x - center.x) < size.x * 0.5f + margin &&
               std::abs(p.z - center.z) < size.z * 0.5f + margin;
    }
};

inline const Block kBlockA{{0.0f, 1.0f, 50.0f}, {4.0f, 2.0f, 2.0f}};   // across the middle
inline const Block kBlockB{{3.5f, 1.5f, 120.0f}, {3.0f, 3.0f, 3.0f}};  // tall, off to the right

inline engine::NavWalkable& AddRoad(engine::testing::World& world) {
    auto& road = world.Spawn("Road").Add<engine::NavWalkable>();
    road.center = {0.0f, -0.5f, 200.0f};
    road.size = {12.0f, 1.0f, 400.0f};
    return road;
}

inline engine::NavWalkable& AddBlock(engine::testing::World& world, const Block& b) {
    auto& g = world.Spawn("Block");
    g.transform()->position(b.center);
    auto& w = g.Add<engine::NavWalkable>();
    w.walkable = false;
    w.size = b.size;
    return w;
}

inline void BuildStage(engine::testing::World& world) {
    AddRoad(world);
    AddBlock(world, kBlockA);
    AddBlock(world, kBlockB);
}

inline engine::NavMeshAgent& AddAgent(engine::testing::World& world, const glm::vec3& at,
                                      const char* name = "Agent") {
    auto& g = world.Spawn(name);
    g.transform()->position(at);
    return g.Add<engine::NavMeshAgent>();
}

inline float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace navtest
