/*
 * Moves an object step by step and checks the points its trail records and the strip built from
 * them for a given eye position. Points are recorded and expire as the world steps, so each check
 * depends on the steps run before it. Time scale is global and is set back to 1 within the test
 * that stops it.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

TEST(TrailRenderer, KeepsTheLastSecondsOfMovementAsAStripFacingTheEye) {
    testing::World world;
    GameObject& ball = world.Spawn("Ball");
    auto& trail = ball.Add<TrailRenderer>();
    trail.time = 0.5f;
    trail.startWidth = 0.4f;
    trail.endWidth = 0.0f;
    for (int i = 0; i < 30; ++i) {  // 0.5 s at 6 m/s along +x
        ball.transform()->position({0.1f * static_cast<float>(i), 0, 0});
        world.Step(1);
    }
    EXPECT_NEAR(trail.positionCount(), 30, 1);
    const Mesh& strip = trail.BuildStrip({0, 0, -10});
    EXPECT_EQ(strip.vertexCount(), 2 * trail.positionCount());
    // Each neighbouring pair of points is joined by two triangles: 30 points give 60 vertices and
    // 58 triangles.
    EXPECT_EQ(strip.triangleCount(), 2 * (trail.positionCount() - 1));
    // At the head the strip is startWidth wide, across the motion and the line of sight (so along y).
    EXPECT_NEAR(glm::distance(strip.vertices[0], strip.vertices[1]), 0.4f, 1e-4f);
    EXPECT_NEAR(std::abs(strip.vertices[0].y - strip.vertices[1].y), 0.4f, 1e-4f);
    // endWidth is 0, so the last two vertices, at the tail, meet in one point.
    EXPECT_NEAR(glm::distance(strip.vertices[strip.vertices.size() - 2], strip.vertices.back()), 0.0f, 1e-4f);

    // Standing still, the old points expire.
    world.RunFor(0.6);
    // 0.6 s outlasts the 0.5 s a point lives. The one left has no neighbour, so there is nothing
    // to draw.
    EXPECT_EQ(trail.positionCount(), 1);
    EXPECT_EQ(trail.BuildStrip({0, 0, -10}).indexCount(), 0);
}

TEST(TrailRenderer, StopsAtTimeZeroAndStartsCleanWhenEnabledAgain) {
    testing::World world;
    GameObject& ball = world.Spawn("Ball");
    auto& trail = ball.Add<TrailRenderer>();
    trail.time = 0.2f;
    for (int i = 0; i < 5; ++i) {
        ball.transform()->position({static_cast<float>(i), 0, 0});
        world.Step(1);
    }
    const int count = trail.positionCount();
    Time::timeScale(0.0f);
    world.RunFor(1.0);
    EXPECT_EQ(trail.positionCount(), count) << "a pause keeps the trail";
    Time::timeScale(1.0f);
    ball.SetActive(false);
    // The jump happens while inactive; a trail that kept its old points would stretch to x = 100.
    ball.transform()->position({100, 0, 0});
    ball.SetActive(true);
    world.Step(1);
    EXPECT_EQ(trail.positionCount(), 1) << "no streak back to where it was";
}

}  // namespace
}  // namespace engine
