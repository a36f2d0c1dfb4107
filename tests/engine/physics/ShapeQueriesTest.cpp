/*
 * Checks the shape geometry directly, with no world or step: ShapesOverlap, SegmentBoxDistance2
 * and RaycastShape work on plain WorldShape values. The small builders make spheres, boxes and
 * capsules whose touching distances can be worked out by hand. The segment distance is compared
 * with a brute force search instead, and a Bullet cube stands for convex hulls.
 */
#include <cmath>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/ShapeQueries.h"

using namespace engine;
using Kind = ColliderShape::Kind;

namespace {
// The builders fill in just the fields their kind needs and leave the rest at their defaults.
WorldShape Sphere(glm::vec3 p, float r) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.position = p;
    s.radius = r;
    return s;
}
WorldShape Box(glm::vec3 p, glm::vec3 he, float yawDegrees = 0.0f) {
    WorldShape s;
    s.kind = Kind::Box;
    s.position = p;
    s.halfExtents = he;
    s.rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    return s;
}
// halfSegment runs from the centre to the middle of a cap, so the capsule reaches halfSegment + r
// along its axis; axis 0, 1, 2 is x, y, z.
WorldShape Capsule(glm::vec3 p, float r, float halfSegment, int axis) {
    WorldShape s;
    s.kind = Kind::Capsule;
    s.position = p;
    s.radius = r;
    s.halfSegment = halfSegment;
    s.axis = axis;
    return s;
}
}  // namespace

TEST(ShapeQueries, OverlapsJustInsideAndJustOutside) {
    // Each pair touches at exactly `gap` = 0 when the second shape sits at x = edge; it is
    // tested 1 mm closer (overlapping) and 1 mm further (apart).
    struct Case {
        const char* name;
        WorldShape a;
        WorldShape b;  // placed at x = 0; moved to edge -/+ 1 mm
        float edge;
    };
    // A box with half extents 1 turned by 45 degrees points an upright edge along x, sqrt(2) from
    // its centre.
    const float diag = std::sqrt(2.0f);
    // Each edge adds the reach of both shapes along x. The lying capsule against the box gives 1 +
    // 0.7 + 0.3 = 2.0; crossed capsules meet side to side at 0.5 + 0.25 = 0.75.
    const Case cases[] = {
        {"sphere sphere", Sphere({0, 0, 0}, 1.0f), Sphere({}, 0.5f), 1.5f},
        {"sphere box", Box({0, 0, 0}, {1, 2, 3}), Sphere({}, 0.5f), 1.5f},
        {"sphere box corner", Box({0, 0, 0}, {1, 1, 1}, 45.0f), Sphere({}, 0.5f), 0.5f + diag},
        {"capsule box side", Box({0, 0, 0}, {1, 1, 1}), Capsule({}, 0.3f, 0.7f, 1), 1.3f},
        {"capsule lying box", Box({0, 0, 0}, {1, 1, 1}), Capsule({}, 0.3f, 0.7f, 0), 2.0f},
        {"capsule slanted box", Box({0, 0, 0}, {1, 1, 1}, 45.0f), Capsule({}, 0.3f, 2.0f, 1), 0.3f + diag},
        {"capsule capsule", Capsule({0, 0, 0}, 0.5f, 1.0f, 1), Capsule({}, 0.25f, 1.0f, 2), 0.75f},
        {"capsule sphere end on", Capsule({0, 0, 0}, 0.5f, 1.0f, 0), Sphere({}, 0.5f), 2.0f},
        {"box box", Box({0, 0, 0}, {1, 1, 1}), Box({}, {0.5f, 0.5f, 0.5f}), 1.5f},
        {"box box turned", Box({0, 0, 0}, {1, 1, 1}, 45.0f), Box({}, {0.5f, 5.0f, 5.0f}), 0.5f + diag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldShape near = c.b, far = c.b;
        near.position.x = c.edge - 1e-3f;
        far.position.x = c.edge + 1e-3f;
        EXPECT_TRUE(ShapesOverlap(c.a, near));
        EXPECT_TRUE(ShapesOverlap(near, c.a));  // either order
        EXPECT_FALSE(ShapesOverlap(c.a, far));
        EXPECT_FALSE(ShapesOverlap(far, c.a));
    }
}

TEST(ShapeQueries, SegmentToBoxDistanceMatchesASampledMinimum) {
    glm::vec3 he(1.0f, 0.5f, 2.0f);
    // Among these are a segment that crosses the box and one wholly inside it, both at distance 0.
    const glm::vec3 ends[][2] = {
        {{3, 3, 0}, {-3, 4, 1}},
        {{2, 0, 3}, {2, 0, -3}},
        {{1.5f, 1.5f, 2.5f}, {1.6f, 1.2f, 2.7f}},
        {{-4, -2, -5}, {4, 3, 6}},
        {{0.2f, 0.1f, 0.0f}, {0.3f, 0.2f, 0.1f}},
    };
    for (auto& e : ends) {
        float sampled = 1e9f;
        // The longest segment is about 14.5 long, so samples lie at most 0.0007 apart and the
        // sampled minimum stays within the 1e-3 tolerance.
        for (int i = 0; i <= 20000; ++i) {
            glm::vec3 p = glm::mix(e[0], e[1], static_cast<float>(i) / 20000.0f);
            // How far the point is outside the box on each axis, 0 where it is within.
            glm::vec3 d = glm::max(glm::abs(p) - he, glm::vec3(0.0f));
            sampled = std::min(sampled, glm::dot(d, d));
        }
        // The function returns a squared distance; taking roots makes the tolerance a length.
        EXPECT_NEAR(std::sqrt(SegmentBoxDistance2(e[0], e[1], he)), std::sqrt(sampled), 1e-3f);
    }
}

TEST(ShapeQueries, RaysEnterAtTheSurfaceWithItsNormal) {
    struct Case {
        const char* name;
        WorldShape s;
        glm::vec3 origin, dir;
        float distance;
        glm::vec3 normal;
    };
    // Distances run to the near surface: the capsule lying along z at 4 begins at 4 - 1 - 0.5 =
    // 2.5.
    const Case cases[] = {
        {"sphere", Sphere({0, 0, 5}, 1.0f), {0, 0, 0}, {0, 0, 1}, 4.0f, {0, 0, -1}},
        {"box face", Box({5, 0, 0}, {1, 1, 1}), {0, 0.5f, 0}, {1, 0, 0}, 4.0f, {-1, 0, 0}},
        {"box from above", Box({0, 0, 0}, {2, 1, 2}), {0.5f, 10, 0.5f}, {0, -1, 0}, 9.0f, {0, 1, 0}},
        {"capsule side", Capsule({0, 0, 4}, 0.5f, 1.0f, 1), {0, 0.5f, 0}, {0, 0, 1}, 3.5f, {0, 0, -1}},
        {"capsule cap", Capsule({0, 0, 4}, 0.5f, 1.0f, 2), {0, 0, 0}, {0, 0, 1}, 2.5f, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float d = 0;
        glm::vec3 n(0);
        ASSERT_TRUE(RaycastShape(c.s, c.origin, c.dir, 100.0f, d, n));
        EXPECT_NEAR(d, c.distance, 1e-4f);
        EXPECT_NEAR(glm::length(n - c.normal), 0.0f, 1e-4f);
        // The misses come after d and n have been checked, since they are handed the same
        // variables.
        EXPECT_FALSE(RaycastShape(c.s, c.origin, c.dir, c.distance - 0.01f, d, n)) << "too short a ray";
        EXPECT_FALSE(RaycastShape(c.s, c.origin, -c.dir, 100.0f, d, n)) << "pointing away";
        EXPECT_FALSE(RaycastShape(c.s, c.s.position, c.dir, 100.0f, d, n)) << "starting inside";
    }
}

TEST(ShapeQueries, HullsGoThroughGjk) {
    btConvexHullShape cube;
    // The three low bits of i choose the signs of x, y and z: 5 gives (1, -1, 1). Passing false
    // puts off the bounds update, so recalcLocalAabb must run once at the end.
    for (int i = 0; i < 8; ++i)
        cube.addPoint(btVector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1), false);
    cube.setMargin(0.01f);
    cube.recalcLocalAabb();
    WorldShape hull;
    hull.kind = Kind::ConvexHull;
    // The shape holds a plain pointer, so the cube must outlive it.
    hull.hull = &cube;
    // The sphere reaches in to x = 0.95, inside the face at 1. At 1.6 it stops at 1.1, a gap well
    // beyond the 0.01 margin.
    EXPECT_TRUE(ShapesOverlap(hull, Sphere({1.45f, 0, 0}, 0.5f)));
    EXPECT_FALSE(ShapesOverlap(hull, Sphere({1.6f, 0, 0}, 0.5f)));
    EXPECT_TRUE(ShapesOverlap(Box({0, 1.9f, 0}, {1, 1, 1}), hull));
    EXPECT_FALSE(ShapesOverlap(Box({0, 2.1f, 0}, {1, 1, 1}), hull));
    float d;
    glm::vec3 n;
    ASSERT_TRUE(RaycastShape(hull, {0, 0, -5}, {0, 0, 1}, 20.0f, d, n));
    // The face is 4 away; the wider tolerance leaves room for the hull's margin.
    EXPECT_NEAR(d, 4.0f, 0.02f);
    EXPECT_NEAR(n.z, -1.0f, 1e-3f);
}
