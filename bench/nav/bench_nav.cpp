// What navigation costs: building the stage's mesh, one path query, and a frame of path
// following for crowds of agents walking the road (the per-frame budget that matters).
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavWalkable.h"

namespace {

// Four benchmarks run on one synthetic course, which BuildRoad spawns as walkable and blocking
// volumes in a fresh world. BM_BuildRoadMesh rebuilds the mesh in its loop, and BM_PathQuery asks
// one fetched mesh for paths. The two crowd benchmarks call the navigation system's Update
// directly, so a timed frame holds no other world work. They differ in where SetDestination falls:
// outside the clock for walkers that turn round, inside it for chasers.
constexpr float kFrame = 1.0f / 60.0f;

// The road spans x -6 to 6 and z 0 to 400, with its top at y 0, the height the queries and agents
// use. Blocks alternate sides, even ones at x -3 and odd ones at x 3, every 18 along z: with 20 of
// them the last stands at z 362, short of the destinations near 390.
void BuildRoad(engine::testing::World& world, int blocks) {
    auto& road = world.Spawn("Road").Add<engine::NavWalkable>();
    road.center = {0.0f, -0.5f, 200.0f};
    road.size = {12.0f, 1.0f, 400.0f};
    for (int i = 0; i < blocks; ++i) {
        auto& g = world.Spawn("Block");
        g.transform()->position({(i % 2 ? 3.0f : -3.0f), 1.0f, 20.0f + 18.0f * static_cast<float>(i)});
        auto& b = g.Add<engine::NavWalkable>();
        b.walkable = false;
        b.size = {3.0f, 2.0f, 2.0f};
    }
}

void BM_BuildRoadMesh(benchmark::State& state) {
    engine::testing::World world;
    BuildRoad(world, static_cast<int>(state.range(0)));
    auto& nav = engine::NavSystem::Get();
    for (auto _ : state) {
        nav.Rebuild();
        benchmark::DoNotOptimize(nav.mesh().get());
    }
    state.counters["polygons"] = nav.mesh() ? nav.mesh()->polygonCount() : 0;
}
BENCHMARK(BM_BuildRoadMesh)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_PathQuery(benchmark::State& state) {
    engine::testing::World world;
    BuildRoad(world, static_cast<int>(state.range(0)));
    // Fetched once before the loop, so the iterations time queries alone; path is reused between
    // them too.
    auto mesh = engine::NavMesh::current();
    engine::NavMeshPath path;
    float x = -4.0f;
    for (auto _ : state) {
        mesh->CalculatePath({x, 0, 5}, {-x, 0, 390}, path);
        benchmark::DoNotOptimize(path.corners().data());
        // Start and end mirror each other across the road, so most queries cross it. x climbs from
        // -4 by 0.37 to about 4.14, then returns to -4: 23 different queries in turn.
        x = x > 4.0f ? -4.0f : x + 0.37f;
    }
}
BENCHMARK(BM_PathQuery)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// n agents walking up and down the road past 20 blocks; one navigation frame per iteration.
void BM_FollowPaths(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Log::ConsoleEnabled(false);
    engine::testing::World world;
    BuildRoad(world, 20);
    auto& nav = engine::NavSystem::Get();
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        auto& g = world.Spawn("Agent");
        // Rows of 23 across x -5 to 5, 0.9 apart along z; agent 999 falls in row 43, at z 43.7.
        g.transform()->position({-5.0f + 10.0f * static_cast<float>(i % 23) / 22.0f, 0.0f,
                                 5.0f + 0.9f * static_cast<float>(i / 23)});
        auto& a = g.Add<engine::NavMeshAgent>();
        a.radius = 0.3f;
        agents.push_back(&a);
        a.SetDestination({g.transform()->position().x, 0.0f, 395.0f});
    }
    world.Step(8);  // paths in, everybody moving
    for (auto _ : state) {
        nav.Update(kFrame);
        state.PauseTiming();
        // Turning agents round is kept off the clock. One still waiting for a path is skipped and
        // keeps its destination.
        for (auto* a : agents)
            if (!a->pathPending() && a->remainingDistance() < 1.0f) {
                const glm::vec3 p = a->nextPosition();
                // An agent arriving near 395 is past 200 and is sent to 5, and the other way
                // about, so the crowd keeps walking however many iterations run.
                a->SetDestination({p.x, 0.0f, p.z > 200.0f ? 5.0f : 395.0f});
            }
        state.ResumeTiming();
    }
    // Items are agent updates, so the rate can be compared between crowd sizes.
    state.SetItemsProcessed(state.iterations() * n);
    engine::Log::ConsoleEnabled(true);
}
BENCHMARK(BM_FollowPaths)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The crowd's case: agents that follow a destination that moves a little every frame.
void BM_ChaseMovingTargets(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::testing::World world;
    BuildRoad(world, 20);
    auto& nav = engine::NavSystem::Get();
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        auto& g = world.Spawn("Agent");
        g.transform()->position({-5.0f + 10.0f * static_cast<float>(i % 23) / 22.0f, 0.0f,
                                 5.0f + 0.9f * static_cast<float>(i / 23)});
        auto& a = g.Add<engine::NavMeshAgent>();
        a.radius = 0.3f;
        agents.push_back(&a);
    }
    float z = 60.0f;
    for (auto _ : state) {
        // The goal creeps 0.05 a frame, 3 units a second at 60 frames, and jumps back to 60 after
        // about 6400 frames.
        z = z > 380.0f ? 60.0f : z + 0.05f;
        // Timed on purpose: giving every agent a new destination is part of this case's cost.
        for (auto* a : agents) a->SetDestination({a->nextPosition().x * 0.5f, 0.0f, z});
        nav.Update(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ChaseMovingTargets)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
