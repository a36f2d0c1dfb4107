// One agent at a time: arriving, braking, the simulated position, warps and blocked ends.
#include <gtest/gtest.h>

#include <cmath>

#include "NavTestRoad.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"

using namespace engine;
using navtest::AddAgent;
using navtest::FlatDistance;
using navtest::kBlockA;

namespace {

// Sends agents over a stage with two blocks and checks where they stop, how fast they go and what
// happens when the game interferes. Setting a destination leaves the path pending; the next world
// step finds it and starts the walk, so the tests step once before they read a path and then run
// until the remaining distance is small enough or a time limit passes. An agent's simulated
// position and its object's transform are separate values, and several tests pin down when one
// follows the other.
TEST(NavMeshAgent, ArrivesAndStopsWithinItsStoppingDistance) {
    struct Case {
        float stoppingDistance;
        bool autoBraking;
        glm::vec3 from, to;
    };
    const Case cases[] = {
        {0.0f, true, {0, 0, 40}, {0, 0, 60}},  // around block A
        {0.5f, true, {-3, 0, 5}, {3, 0, 30}},
        {2.0f, true, {4, 0, 100}, {4, 0, 140}},  // around block B
        {0.5f, false, {0, 0, 10}, {0, 0, 20}},   // no brake: overshoots a little, then stops
    };
    for (const Case& c : cases) {
        // Adds the case's settings to every failure message inside the loop, since the checks are
        // the same lines for all cases.
        SCOPED_TRACE(::testing::Message() << "stop " << c.stoppingDistance << " brake " << c.autoBraking);
        engine::testing::World world;
        navtest::BuildStage(world);
        auto& agent = AddAgent(world, c.from);
        agent.stoppingDistance = c.stoppingDistance;
        agent.autoBraking = c.autoBraking;
        ASSERT_TRUE(agent.SetDestination(c.to));
        EXPECT_TRUE(agent.pathPending());
        world.Step(1);
        EXPECT_FALSE(agent.pathPending());
        EXPECT_TRUE(agent.hasPath());

        // Collected with |= over all checks of the run, so one position inside a block is
        // remembered even though the agent ends up outside.
        bool blocked = false;
        const bool done = world.RunUntil(
            [&] {
                const glm::vec3 p = agent.transform()->position();
                blocked |= kBlockA.Covers(p, 0.2f) || navtest::kBlockB.Covers(p, 0.2f);
                // Distance alone is not enough: an agent without braking is still moving when it
                // gets within its stopping distance.
                return agent.remainingDistance() <= agent.stoppingDistance &&
                       glm::length(agent.velocity()) < 0.01f;
            },
            30.0);
        ASSERT_TRUE(done) << "remaining " << agent.remainingDistance();
        EXPECT_FALSE(blocked) << "walked through a block";
        world.RunFor(1.0);  // and stays there
        const float d = FlatDistance(agent.transform()->position(), c.to);
        // With braking and a stopping distance of 2 the agent must end between 1.9 and 2.05 m from
        // the goal. Without braking and with 0.5 it may end up to 1.3 m away, which leaves room
        // for the overshoot.
        EXPECT_LE(d, c.stoppingDistance + (c.autoBraking ? 0.05f : 0.8f));
        if (c.autoBraking) {
            EXPECT_GE(d, c.stoppingDistance - 0.1f) << "brakes into the stopping distance";
        }
        EXPECT_NEAR(glm::length(agent.velocity()), 0.0f, 1e-3f);
        EXPECT_NEAR(agent.transform()->position().y, 0.0f, 0.05f);
    }
}

// Follows one long walk frame by frame, starting with what the remaining distance reads before
// there is a path to measure.
TEST(NavMeshAgent, RemainingDistanceShrinksAndSpeedRespectsItsLimits) {
    engine::testing::World world;
    navtest::BuildStage(world);
    auto& agent = AddAgent(world, {0, 0, 10});
    agent.speed = 4.0f;
    agent.acceleration = 8.0f;
    EXPECT_EQ(agent.remainingDistance(), 0.0f) << "no path yet";
    agent.SetDestination({0, 0, 70});
    // Infinity keeps a test such as remaining <= stopping distance from passing while the query
    // waits. With no path at all the value is 0, so that test would pass before a destination is
    // set.
    EXPECT_TRUE(std::isinf(agent.remainingDistance())) << "unknown until the path is found";
    world.Step(1);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, 10}, {0, 0, 70}, path));
    // The step that found the path has also moved the agent a little, so the two lengths agree
    // only roughly.
    EXPECT_NEAR(agent.remainingDistance(), path.length(), 0.2f);

    float last = agent.remainingDistance();
    float fastest = 0.0f;
    glm::vec3 before = agent.transform()->position();
    // At most 1200 frames, 20 s at 60 frames a second. The 60 m walk takes about 15 s at 4 m/s,
    // plus the time to speed up.
    for (int frame = 0; frame < 60 * 20 && agent.remainingDistance() > 0.0f; ++frame) {
        world.Step(1);
        const float now = agent.remainingDistance();
        // The distance may never grow from one frame to the next; the small allowance is for
        // rounding.
        ASSERT_LE(now, last + 1e-3f) << "frame " << frame;
        last = now;
        const glm::vec3 p = agent.transform()->position();
        // Speed is measured from how far the object really moved in a frame, times 60 frames a
        // second, and not from what the agent reports.
        fastest = std::max(fastest, FlatDistance(p, before) * 60.0f);
        before = p;
        // Frame 5 is the sixth step of the loop and the seventh with the one before it: 7 * 8 / 60
        // = 0.93 m/s, well below the limit of 4.
        if (frame == 5) {
            // Still speeding up: 7 moving frames (the path came in the first) at 8 m/s².
            EXPECT_NEAR(glm::length(agent.velocity()), 7.0f * 8.0f / 60.0f, 0.02f);
        }
    }
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_LE(fastest, agent.speed + 0.05f);
    EXPECT_GT(fastest, agent.speed - 0.05f) << "reaches full speed on a long leg";
}

TEST(NavMeshAgent, TurnsItsObjectTowardsWhereItGoesUnlessToldNot) {
    for (bool turn : {true, false}) {
        engine::testing::World world;
        navtest::BuildStage(world);
        auto& agent = AddAgent(world, {-4, 0, 10});
        agent.updateRotation(turn);
        agent.angularSpeed = 90.0f;
        agent.SetDestination({4, 0, 10});  // straight to +x: a quarter turn from +z
        world.Step(31);                    // 0.5 s at 90°/s: half way round
        const glm::vec3 f = agent.transform()->forward();
        // With x first and z second the angle is 0 along +z and 90 degrees along +x.
        const float yaw = glm::degrees(std::atan2(f.x, f.z));
        // One frame turns 90 / 60 = 1.5 degrees, so 31 frames give at most 46.5, inside the 2
        // degree allowance. With turning off the yaw must stay at its starting value.
        EXPECT_NEAR(yaw, turn ? 45.0f : 0.0f, turn ? 2.0f : 1e-3f);
    }
}

TEST(NavMeshAgent, WithPositionUpdatesOffItSimulatesButLeavesTheObject) {
    engine::testing::World world;
    navtest::BuildStage(world);
    auto& agent = AddAgent(world, {0, 0, 10});
    agent.updatePosition(false);
    agent.updateRotation(false);
    agent.SetDestination({0, 0, 20});
    world.RunFor(1.0);
    // Compared exactly, because with both updates off nothing may write to the transform, not even
    // the same place with a rounding error.
    EXPECT_EQ(agent.transform()->position(), glm::vec3(0, 0, 10));
    EXPECT_GT(agent.nextPosition().z, 11.0f);
    EXPECT_LT(agent.remainingDistance(), 9.0f);

    // The game moves the unit itself; the agent does not follow until told where it is.
    agent.transform()->position({2, 0, 12});
    world.Step(1);
    // The simulation has walked on from z = 10 along x = 0, while the object now stands at x = 2.
    // The gap shows that the agent did not adopt the new place.
    EXPECT_GT(FlatDistance(agent.nextPosition(), {2, 0, 12}), 0.5f);
    agent.updatePosition(true);
    // Makes both positions agree before the next step, so the walk goes on from (2, 12) and not
    // from where the simulation had got to.
    agent.nextPosition(agent.transform()->position());
    EXPECT_NEAR(FlatDistance(agent.nextPosition(), {2, 0, 12}), 0.0f, 1e-3f);
    ASSERT_TRUE(world.RunUntil([&] { return agent.remainingDistance() <= 0.0f; }, 10.0));
    EXPECT_NEAR(FlatDistance(agent.transform()->position(), {0, 0, 20}), 0.0f, 0.05f);
}

TEST(NavMeshAgent, FollowsItsObjectWhenSomethingElseMovesIt) {
    engine::testing::World world;
    navtest::BuildStage(world);
    auto& agent = AddAgent(world, {0, 0, 10});
    agent.SetDestination({0, 0, 30});
    world.Step(10);
    agent.transform()->position({-3, 0, 200});  // a snap from outside
    world.Step(1);
    // Position updates are on here, so the agent takes over the place its object was moved to. The
    // allowance covers the walking done within that one step.
    EXPECT_NEAR(FlatDistance(agent.nextPosition(), {-3, 0, 200}), 0.0f, 0.2f);
    // No new destination is given: the agent keeps the old one and has to find a way to it from z
    // = 200, where the path it had is of no use.
    EXPECT_TRUE(world.RunUntil([&] { return agent.remainingDistance() <= 0.0f; }, 60.0))
        << "finds its way back from the new place";
    EXPECT_NEAR(FlatDistance(agent.transform()->position(), {0, 0, 30}), 0.0f, 0.05f);
}

TEST(NavMeshAgent, WarpMovesAtOnceAndDropsThePath) {
    engine::testing::World world;
    navtest::BuildStage(world);
    auto& agent = AddAgent(world, {0, 0, 10});
    agent.SetDestination({0, 0, 30});
    world.Step(10);
    ASSERT_TRUE(agent.hasPath());

    // The target is 1.5 m above the ground; only x and z are kept, and the height comes from the
    // surface.
    ASSERT_TRUE(agent.Warp({2, 1.5f, 250}));
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_NEAR(agent.transform()->position().y, 0.0f, 0.05f) << "put on the surface";
    EXPECT_NEAR(FlatDistance(agent.transform()->position(), {2, 0, 250}), 0.0f, 1e-3f);
    // Half a second of frames shows that neither the old destination nor leftover speed carries
    // the agent away again.
    world.Step(30);
    EXPECT_NEAR(FlatDistance(agent.transform()->position(), {2, 0, 250}), 0.0f, 1e-3f) << "and stays";

    // Into a block: the nearest free point.
    ASSERT_TRUE(agent.Warp(kBlockA.center));
    EXPECT_FALSE(kBlockA.Covers(agent.transform()->position(), 0.3f));
    // Far off the ground: refused, nothing moves.
    const glm::vec3 at = agent.transform()->position();
    // A refused warp returns false and must leave the position exactly as it was, so callers can
    // try a point without losing their place.
    EXPECT_FALSE(agent.Warp({50, 0, 50}));
    EXPECT_EQ(agent.transform()->position(), at);
}

TEST(NavMeshAgent, BlockedDestinationEndsAtTheNearestReachablePoint) {
    engine::testing::World world;
    navtest::BuildStage(world);
    auto& agent = AddAgent(world, {0, 0, 30});
    // A point inside a block is accepted, unlike one with no mesh near it; the path then ends as
    // close to it as the agent can get.
    ASSERT_TRUE(agent.SetDestination(kBlockA.center));
    // The remaining distance is measured to the end of the path and not to the point asked for, so
    // it can reach 0 although the block's centre never is.
    ASSERT_TRUE(
        world.RunUntil([&] { return !agent.pathPending() && agent.remainingDistance() <= 0.0f; }, 20.0));
    const glm::vec3 p = agent.transform()->position();
    EXPECT_FALSE(kBlockA.Covers(p, 0.3f));
    EXPECT_LT(p.z, kBlockA.center.z) << "stays on the near side";
    // The sum is 1.7 m, where the last 0.2 is slack for how closely the path hugs the block.
    EXPECT_LT(FlatDistance(p, kBlockA.center), 1.0f + 0.5f + 0.2f) << "block half depth + agent radius";
}

// Two agents walk side by side in separate lanes. One is stopped and keeps its path, the other has
// its path taken away, and both must come to rest.
TEST(NavMeshAgent, StoppedAgentsHoldAndResetPathBrakes) {
    engine::testing::World world;
    navtest::BuildStage(world);
    auto& a = AddAgent(world, {-3, 0, 10}, "A");
    auto& b = AddAgent(world, {3, 0, 10}, "B");
    a.SetDestination({-3, 0, 40});
    b.SetDestination({3, 0, 40});
    world.RunFor(1.0);
    a.isStopped(true);
    b.ResetPath();
    EXPECT_FALSE(b.hasPath());
    world.RunFor(1.0);  // 3.5 m/s braking at 8 m/s² stops within half a second
    // Read only after the braking time, 3.5 / 8 = 0.44 s, has passed. Another second must then
    // leave both values exactly equal, so not even a slow drift is accepted.
    const float za = a.transform()->position().z, zb = b.transform()->position().z;
    world.RunFor(1.0);
    EXPECT_EQ(a.transform()->position().z, za);
    EXPECT_EQ(b.transform()->position().z, zb);
    EXPECT_TRUE(a.hasPath());
    // Clearing the flag is enough to resume, because the path was kept; no new destination is set.
    a.isStopped(false);
    EXPECT_TRUE(world.RunUntil([&] { return a.remainingDistance() <= 0.0f; }, 20.0));
}

TEST(NavMeshAgent, StandsStillWhileTheGameIsPaused) {
    engine::testing::World world;
    navtest::BuildStage(world);
    auto& agent = AddAgent(world, {0, 0, 10});
    agent.SetDestination({0, 0, 30});
    world.RunFor(0.5);
    Time::timeScale(0.0f);
    const glm::vec3 at = agent.transform()->position();
    // Frames keep running during the pause while game time stands still, so an agent moving by a
    // fixed amount per frame would be caught here.
    world.RunFor(2.0);
    EXPECT_EQ(agent.transform()->position(), at);
    // The scale is set through a static call rather than on this world, so the test puts it back
    // to 1 itself.
    Time::timeScale(1.0f);
    world.RunFor(0.5);
    // The agent carries on by itself with the destination it had before the pause.
    EXPECT_GT(agent.transform()->position().z, at.z + 0.5f);
}

TEST(NavMeshAgent, RefusesDestinationsOffTheMesh) {
    engine::testing::World world;
    // Collects the log messages written from here on, so that the refusals can be counted at the
    // end.
    ScopedLogCapture log;
    auto& lost = AddAgent(world, {0, 0, 10});  // no ground at all
    EXPECT_FALSE(lost.SetDestination({0, 0, 20}));
    EXPECT_FALSE(lost.isOnNavMesh());
    // Switches the component off, a second reason to refuse the same call.
    lost.enabled(false);
    EXPECT_FALSE(lost.SetDestination({0, 0, 20}));
    // Both refusals must be logged as errors, one for each call, so a caller that ignores the
    // returned false still leaves a trace.
    EXPECT_EQ(log->Count(LogLevel::Error, "SetDestination"), 2);
}

}  // namespace
