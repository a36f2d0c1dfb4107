// The navigation mesh built from walkable pieces, and the queries game code runs on it.
#include <gtest/gtest.h>

#include <cmath>

#include "NavTestRoad.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavTypes.h"

using namespace engine;
using navtest::kBlockA;
using navtest::kBlockB;

namespace {

// Runs the static NavMesh queries against small worlds whose ground and obstacles are spawned as
// NavWalkable components. The queries take no mesh argument, so they depend on the shared mesh
// that NavMesh::current() returns; pieces have to be in the world before a query is made. Each
// test therefore makes a World of its own. Expected positions follow from the piece sizes plus the
// 0.5 agent radius, with tolerances for the cells the mesh is built from. The last test gets its
// pieces from a scene instead, and steps the world so that loading, unloading and the agent can
// catch up.
TEST(NavMesh, BuildsFromTheRoadAndCutsOutTheBlocks) {
    engine::testing::World world;
    navtest::BuildStage(world);
    auto mesh = NavMesh::current();
    ASSERT_NE(mesh, nullptr) << engine::NavSystem::Get().buildError();
    EXPECT_GT(mesh->polygonCount(), 0);
    // At least the agent's radius (0.5) is kept from the road's edges, and not much more.
    for (float inset : {-6.0f - mesh->boundsMin().x, 6.0f - mesh->boundsMax().x, mesh->boundsMin().z,
                        400.0f - mesh->boundsMax().z}) {
        // The sign depends on the side: a mesh from x = -5.5 to 5.5 gives insets of -0.5 and 0.5,
        // hence the absolute value.
        EXPECT_GE(std::fabs(inset), 0.5f - 1e-3f);
        EXPECT_LE(std::fabs(inset), 0.5f + 2 * 0.2f + 1e-3f) << "two cells of slack at most";
    }

    struct Case {
        glm::vec3 probe;
        bool onBlock;  // the probe is inside a block's footprint: the mesh point must be outside
    };
    // The radius of 4 has to reach past the blocks. From the middle of block A the nearest way out
    // is 1 + 0.5 = 1.5 along z; from block B it is 1.5 + 0.5 = 2.
    for (auto c : {Case{{0, 0, 20}, false}, Case{kBlockA.center, true}, Case{{3.5f, 0.0f, 120.0f}, true},
                   Case{{-4, 0.3f, 300}, false}}) {
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition(c.probe, hit, 4.0f)) << c.probe.z;
        EXPECT_NEAR(hit.position.y, 0.0f, 0.05f);
        if (c.onBlock) {
            // The margin of 0.3 is below the 0.5 clearance, so an edge displaced by cell rounding
            // still passes.
            EXPECT_FALSE(kBlockA.Covers(hit.position, 0.3f) || kBlockB.Covers(hit.position, 0.3f))
                << "sampled inside a block at " << hit.position.x << ", " << hit.position.z;
            EXPECT_GT(hit.distance, 0.5f);
        } else {
            // Height is left out because the last probe floats 0.3 above the road; y has its own
            // check above.
            EXPECT_NEAR(navtest::FlatDistance(hit.position, c.probe), 0.0f, 0.05f);
        }
    }
    // The road ends at x = 6, so this point is 24 m away from it.
    NavMeshHit far;
    EXPECT_FALSE(NavMesh::SamplePosition({30, 0, 20}, far, 4.0f))
        << "nothing within 4 m of a point beside the road";
}

TEST(NavMesh, PathsGoAroundBlocksAndRaysStopAtThem) {
    engine::testing::World world;
    navtest::BuildStage(world);

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 40}, {0, 0, 60}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    // Corners include the start and the end, so a single turn already makes three.
    ASSERT_GE(path.corners().size(), 3u) << "a straight line would cross block A";
    // Rounding the block at x = 2.5 takes two legs of about 8.86 and one of 3, some 20.7 in all;
    // the upper bound rejects a needlessly wide detour.
    EXPECT_GT(path.length(), 20.0f);
    EXPECT_LT(path.length(), 24.0f);
    EXPECT_NEAR(path.corners().back().z, 60.0f, 0.05f);
    // Every leg stays out of the block.
    for (std::size_t i = 1; i < path.corners().size(); ++i)
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
            // Twenty steps per leg move at most 1.2 m at a time on a path under 24 m, less than
            // the 2.6 m depth of the grown block, so a leg running straight through it cannot step
            // over it.
            const glm::vec3 p = glm::mix(path.corners()[i - 1], path.corners()[i], t);
            EXPECT_FALSE(kBlockA.Covers(p, 0.3f)) << "leg " << i << " at t " << t;
        }

    NavMeshPath straight;
    ASSERT_TRUE(NavMesh::CalculatePath({-4, 0, 10}, {-4, 0, 30}, straight));
    EXPECT_EQ(straight.corners().size(), 2u);
    EXPECT_NEAR(straight.length(), 20.0f, 0.05f);

    NavMeshHit hit;
    // Raycast returns true when something blocks the ray, not when the way is clear.
    EXPECT_TRUE(NavMesh::Raycast({0, 0, 45}, {0, 0, 55}, hit));
    EXPECT_TRUE(hit.hit);
    // The ray stops at the mesh edge, not at the block's face: 50 - 1 - 0.5 = 48.5.
    EXPECT_NEAR(hit.position.z, kBlockA.center.z - kBlockA.size.z * 0.5f - 0.5f, 0.3f);
    EXPECT_LT(hit.normal.z, -0.9f) << "the edge faces the ray";
    EXPECT_FALSE(NavMesh::Raycast({-4, 0, 45}, {-4, 0, 55}, hit)) << "beside the block the way is clear";
    // An unblocked ray still fills in the hit, with the ray's end as its position.
    EXPECT_NEAR(hit.position.z, 55.0f, 0.05f);
}

TEST(NavMesh, CutOffEndGivesAPartialPath) {
    engine::testing::World world;
    navtest::AddRoad(world);
    // A wall across the whole road at z = 100.
    navtest::AddBlock(world, {{0.0f, 1.0f, 100.0f}, {14.0f, 2.0f, 1.0f}});
    NavMeshPath path;
    // A partial path also returns true, so callers that need to arrive must look at the status.
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 90}, {0, 0, 110}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
    // The wall's near face is at 99.5 and the clearance puts the mesh edge near 99, between these
    // two bounds.
    EXPECT_LT(path.corners().back().z, 100.0f);
    EXPECT_GT(path.corners().back().z, 98.0f);
}

TEST(NavMesh, NoGroundNoMesh) {
    engine::testing::World world;
    ScopedLogCapture log;
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10.0f));
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {0, 0, 5}, path));
    // The failed call must leave the path marked invalid, not merely return false.
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);

    std::string error;
    EXPECT_EQ(NavMeshBuilder::Build(std::vector<NavGeometry>{}, {}, &error), nullptr);
    EXPECT_FALSE(error.empty());
    // A wall alone is no ground either.
    NavGeometry wall;
    // Marked walkable so that the refusal comes from the triangle's slope and not from this flag.
    wall.walkable = true;
    // All three points have z = 0, which makes the face vertical.
    wall.triangles = {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}};
    EXPECT_EQ(NavMeshBuilder::Build({wall}, {}, &error), nullptr);
}

TEST(NavMesh, TriangleGroundWorksEitherWindingAndFollowsItsTransform) {
    // In the order a, b, c the normal points up; in a, c, b it points down. Both must give ground.
    for (bool flipped : {false, true}) {
        engine::testing::World world;
        auto& g = world.Spawn("Deck");
        // The triangles are local and lie at y = 0, so finding ground at y = 2 and x = 100 proves
        // the transform was applied.
        g.transform()->position({100, 2, 0});
        auto& deck = g.Add<NavWalkable>();
        deck.useBox = false;
        glm::vec3 a{-5, 0, -5}, b{-5, 0, 5}, c{5, 0, 5}, d{5, 0, -5};
        deck.triangles =
            flipped ? std::vector<glm::vec3>{a, c, b, a, d, c} : std::vector<glm::vec3>{a, b, c, a, c, d};
        NavMeshHit hit;
        ASSERT_TRUE(NavMesh::SamplePosition({100, 2, 0}, hit, 1.0f)) << "flipped " << flipped;
        EXPECT_NEAR(hit.position.y, 2.0f, 0.05f);
    }
}

// A stage scene that carries its ground builds the mesh when it loads and drops it on unload.
TEST(NavMesh, FollowsStageScenesLoadingAndUnloading) {
    // Registration comes before the scene is parsed, since the JSON names its components by type.
    RegisterNavTypes();
    EXPECT_TRUE(ComponentRegistry::Check().empty());
    engine::testing::World world;
    // The crate is as wide as the road, 12, and covers z from 29.5 to 30.5, leaving no gap at
    // either side.
    const Json doc = Json::parse(R"({"objects": [
        {"name": "Road", "components": [{"type": "NavWalkable",
            "fields": {"center": [0, -0.5, 50], "size": [12, 1, 100]}}]},
        {"name": "Crate", "transform": {"position": [0, 1, 30]},
         "components": [{"type": "NavWalkable", "fields": {"walkable": false, "size": [12, 2, 1]}}]}]})");
    // Any scene name yields this one document. It is captured by reference, so it must still exist
    // whenever a scene is loaded.
    world.sceneBuilder = [&doc](const std::string& name, Scene& scene, std::string& error) {
        return LoadSceneJson(doc, name + ".json", scene, error);
    };
    world.sceneLocator = [](const std::string&) { return true; };
    // Spawned before the stage is loaded and outside it, so the agent is still there to be asked
    // after the unload.
    auto& agent = navtest::AddAgent(world, {0, 0, 5});
    world.Step(2);
    EXPECT_FALSE(agent.isOnNavMesh());

    Scene* stage = SceneManager::LoadScene("Stage1");
    ASSERT_NE(stage, nullptr);
    world.Step(1);
    EXPECT_TRUE(agent.isOnNavMesh());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 5}, {0, 0, 60}, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial) << "the crate closes the road";

    SceneManager::UnloadSceneAsync(stage);
    // Unloading is spread over frames; the mesh is only expected to be gone after loadFrames steps
    // and two more.
    world.Step(SceneManager::loadFrames + 2);
    EXPECT_EQ(NavMesh::current(), nullptr);
    EXPECT_FALSE(agent.isOnNavMesh());
}

}  // namespace
