// Many agents at once: everybody arrives, queries are spread over frames and reused, and
// agents do not pile onto one spot.
#include <gtest/gtest.h>

#include <vector>

#include "NavTestRoad.h"

using namespace engine;
using navtest::AddAgent;
using navtest::FlatDistance;

namespace {

TEST(NavCrowd, TwoHundredAgentsAllArriveWithQueriesSpreadOverFrames) {
    engine::testing::World world;
    navtest::BuildStage(world);
    NavSystem& nav = NavSystem::Get();
    nav.maxQueriesPerFrame = 64;
    std::vector<NavMeshAgent*> agents;
    std::vector<glm::vec3> goals;
    for (int i = 0; i < 200; ++i) {
        const float x = -4.0f + static_cast<float>(i % 9);        // 9 lanes, 1 m apart
        const float z = 5.0f + 1.2f * static_cast<float>(i / 9);  // rows 1.2 m apart
        auto& a = AddAgent(world, {x, 0, z});
        a.radius = 0.4f;
        a.speed = 5.0f;
        a.stoppingDistance = 0.3f;
        agents.push_back(&a);
        goals.push_back({x, 0, z + 150.0f});  // past both blocks
        ASSERT_TRUE(a.SetDestination(goals.back()));
    }
    world.Step(1);
    EXPECT_EQ(nav.queriesLastFrame(), 64);
    EXPECT_EQ(nav.pendingQueries(), 200 - 64);
    world.Step(3);
    EXPECT_EQ(nav.pendingQueries(), 0);

    const bool done = world.RunUntil(
        [&] {
            for (auto* a : agents)
                if (a->pathPending() || a->remainingDistance() > a->stoppingDistance + 0.4f) return false;
            return true;
        },
        90.0);
    int far = 0;
    for (std::size_t i = 0; i < agents.size(); ++i)
        far +=
            FlatDistance(agents[i]->transform()->position(), goals[i]) > agents[i]->stoppingDistance + 0.4f;
    EXPECT_TRUE(done) << far << " agents did not arrive";
    // Nobody ends up standing inside anybody else.
    int overlapping = 0;
    for (std::size_t i = 0; i < agents.size(); ++i)
        for (std::size_t j = i + 1; j < agents.size(); ++j)
            overlapping += FlatDistance(agents[i]->nextPosition(), agents[j]->nextPosition()) < 0.4f;
    EXPECT_EQ(overlapping, 0);
}

TEST(NavCrowd, AMovingDestinationReusesThePathAndRequeriesOnlyNowAndThen) {
    engine::testing::World world;
    navtest::BuildStage(world);
    NavSystem& nav = NavSystem::Get();
    nav.repathFrames = 15;
    auto& chaser = AddAgent(world, {0, 0, 5});
    glm::vec3 target{0, 0, 40};
    chaser.SetDestination(target);
    int queries = 0;
    for (int frame = 0; frame < 120; ++frame) {
        target.z += 0.05f;  // the chased one walks on, 3 m/s
        target.x = 2.0f * std::sin(static_cast<float>(frame) * 0.05f);
        ASSERT_TRUE(chaser.SetDestination(target));
        EXPECT_FALSE(frame > 0 && chaser.pathPending()) << "a small move keeps the path, frame " << frame;
        world.Step(1);
        queries += nav.queriesLastFrame();
        // The path's end is where the target is now, not where it was at the last query.
        ASSERT_TRUE(chaser.hasPath());
        EXPECT_NEAR(FlatDistance(chaser.pathCorners().back(), target), 0.0f, 1e-3f);
    }
    EXPECT_GE(queries, 120 / 15);
    EXPECT_LE(queries, 120 / 15 + 2);

    // A jump of the target is a new path at once.
    chaser.SetDestination({-4, 0, 300});
    EXPECT_TRUE(chaser.pathPending());
}

TEST(NavCrowd, AgentsSentToOneSpotDoNotStackUp) {
    engine::testing::World world;
    navtest::BuildStage(world);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 5; ++i) {
        auto& a = AddAgent(world, {-2.0f + static_cast<float>(i), 0, 10});
        a.SetDestination({0, 0, 25});
        agents.push_back(&a);
    }
    world.RunFor(12.0);
    for (std::size_t i = 0; i < agents.size(); ++i)
        for (std::size_t j = i + 1; j < agents.size(); ++j)
            EXPECT_GT(FlatDistance(agents[i]->nextPosition(), agents[j]->nextPosition()), 0.5f)
                << i << " / " << j;
    // They got there, crowding round the spot.
    for (auto* a : agents) EXPECT_LT(FlatDistance(a->nextPosition(), {0, 0, 25}), 2.5f);
}

}  // namespace
