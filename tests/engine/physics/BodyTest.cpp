#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using physics_test::Recorder;

namespace {
Rigidbody& Ball(engine::testing::World& world, const char* name, glm::vec3 at, bool gravity = true) {
    auto& g = world.Spawn(name);
    g.transform()->position(at);
    g.Add<SphereCollider>().radius = 0.25f;
    auto& rb = g.Add<Rigidbody>();
    rb.useGravity = gravity;
    return rb;
}
}  // namespace

TEST(Bodies, FallUnderGravityAboutFiveMetresInASecond) {
    engine::testing::World world;  // 1/60 s frames: 50 fixed steps in a second
    InstallPhysics(world);
    auto& falling = Ball(world, "Falling", {0, 100, 0});
    auto& floating = Ball(world, "Floating", {3, 100, 0}, false);
    world.RunFor(1.0);
    float fell = 100.0f - falling.transform()->position().y;
    // g t^2 / 2 = 4.9; stepping adds half a step's worth (4.9 * (1 + 1/50)).
    EXPECT_NEAR(fell, 4.9f, 0.15f);
    EXPECT_NEAR(falling.velocity().y, -9.81f, 0.01f);
    EXPECT_EQ(floating.transform()->position().y, 100.0f);

    // Gravity is a setting: doubling it doubles the pull from the next step on.
    Physics::gravity(glm::vec3(0, -19.62f, 0));
    world.RunFor(0.2);
    EXPECT_NEAR(falling.velocity().y, -9.81f - 19.62f * 0.2f, 0.05f);
}

TEST(Bodies, DragKeepsAFractionOfTheSpeedEachStep) {
    engine::testing::World world{0.02f};
    auto& free = Ball(world, "Free", {0, 0, 0}, false);
    auto& dragged = Ball(world, "Dragged", {0, 0, 5}, false);
    dragged.drag = 1.0f;
    free.velocity(glm::vec3(10, 0, 0));
    dragged.velocity(glm::vec3(10, 0, 0));
    world.Step(50);
    EXPECT_NEAR(free.velocity().x, 10.0f, 1e-4f);
    // Each step keeps 1 / (1 + drag dt) of the speed.
    EXPECT_NEAR(dragged.velocity().x, 10.0f * std::pow(1.0f / 1.02f, 50.0f), 0.01f);
}

TEST(Bodies, ForceModesChangeVelocityAsTheyShould) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected;  // velocity after one step from a push of 10
    };
    const Case cases[] = {
        {ForceMode::Force, 2.0f, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 2.0f, 10.0f * 0.02f},
        {ForceMode::Impulse, 2.0f, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 2.0f, 10.0f},
    };
    for (const Case& c : cases) {
        engine::testing::World world{0.02f};
        auto& rb = Ball(world, "Ball", {0, 0, 0}, false);
        rb.mass = c.mass;
        rb.AddForce(glm::vec3(10, 0, 0), c.mode);
        world.Step(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        world.Step(1);  // a force lasts one step only
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST(Bodies, ExplosionFallsOffWithDistanceAndSparesWhatIsOutside) {
    engine::testing::World world{0.02f};
    auto& near = Ball(world, "Near", {1, 0, 0}, false);
    auto& mid = Ball(world, "Mid", {2, 0, 0}, false);
    auto& outside = Ball(world, "Outside", {5, 0, 0}, false);
    auto& heavy = Ball(world, "Heavy", {0, 0, 2}, false);
    heavy.mass = 4.0f;
    world.Step(1);
    for (Rigidbody* rb : {&near, &mid, &outside})
        rb->AddExplosionForce(8.0f, glm::vec3(0.0f), 4.0f, 0.0f, ForceMode::VelocityChange);
    heavy.AddExplosionForce(8.0f, glm::vec3(0.0f), 4.0f, 0.0f, ForceMode::Impulse);
    // Full strength at the centre, nothing at the radius: (1 - d / r) of the force.
    EXPECT_NEAR(near.velocity().x, 8.0f * 0.75f, 1e-4f);
    EXPECT_NEAR(mid.velocity().x, 8.0f * 0.5f, 1e-4f);
    EXPECT_EQ(outside.velocity(), glm::vec3(0.0f));
    EXPECT_NEAR(heavy.velocity().z, 8.0f * 0.5f / 4.0f, 1e-4f);  // an impulse: mass counts
    EXPECT_NEAR(near.velocity().y, 0.0f, 1e-6f);

    // Aimed from below, the same blast also lifts.
    auto& lifted = Ball(world, "Lifted", {0, 0, -2}, false);
    world.Step(1);
    lifted.AddExplosionForce(8.0f, glm::vec3(0.0f), 4.0f, 2.0f, ForceMode::VelocityChange);
    glm::vec3 v = lifted.velocity();
    EXPECT_NEAR(glm::length(v), 4.0f, 1e-4f);
    EXPECT_NEAR(v.y, v.z * -1.0f, 1e-4f);  // from (0, -2, 0) to (0, 0, -2): 45 degrees up
    EXPECT_GT(v.y, 0.0f);

    // A radius of 0 pushes at full strength at any distance.
    auto& far = Ball(world, "Far", {50, 0, 0}, false);
    world.Step(1);
    far.AddExplosionForce(8.0f, glm::vec3(0.0f), 0.0f, 0.0f, ForceMode::VelocityChange);
    EXPECT_NEAR(far.velocity().x, 8.0f, 1e-4f);
}

TEST(Bodies, KinematicBodiesGoWhereTheyAreMoved) {
    engine::testing::World world{0.02f};
    auto& g = world.Spawn("Platform");
    g.Add<BoxCollider>().size = glm::vec3(4, 0.2f, 4);
    auto& platform = g.Add<Rigidbody>();
    platform.isKinematic = true;
    Ball(world, "Rider", {0, 5, 0});
    world.Step(1);

    platform.MovePosition(glm::vec3(0, 1, 0));
    platform.MoveRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    EXPECT_EQ(g.transform()->position(), glm::vec3(0.0f));  // during the next step
    world.Step(1);
    EXPECT_NEAR(g.transform()->position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(glm::degrees(glm::angle(g.transform()->rotation())), 30.0f, 1e-3f);
    EXPECT_NEAR(platform.position().y, 1.0f, 1e-5f);
    // Gravity does nothing to it; queries find it where it went.
    world.Step(10);
    EXPECT_NEAR(g.transform()->position().y, 1.0f, 1e-5f);
    EXPECT_FALSE(Physics::OverlapSphere({0, 1, 0}, 0.05f).empty());

    // A script moving its transform moves the body too.
    g.transform()->position(glm::vec3(10, 0, 0));
    world.Step(1);
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 0}, 0.05f).empty());
    EXPECT_FALSE(Physics::OverlapSphere({10, 0, 0}, 0.05f).empty());
}

TEST(Bodies, ADynamicBodyRestsOnTheGroundAndReportsTheCollision) {
    engine::testing::World world{0.02f};
    auto& ground = world.Spawn("Ground");
    ground.Add<BoxCollider>().size = glm::vec3(20, 1, 20);
    auto& groundEars = ground.Add<Recorder>();
    auto& ball = Ball(world, "Ball", {0, 3, 0});
    auto& ballEars = ball.gameObject()->Add<Recorder>();
    world.Step(100);
    EXPECT_NEAR(ball.transform()->position().y, 0.5f + 0.25f, 0.03f);
    EXPECT_EQ(ballEars.Road(), "CollisionEnter Ground");
    EXPECT_EQ(groundEars.Road(), "CollisionEnter Ball");
    ASSERT_FALSE(ballEars.collisions.empty());
    const Collision& hit = ballEars.collisions[0];
    EXPECT_EQ(hit.collider, ground.GetComponent<BoxCollider>());
    ASSERT_GT(hit.contactCount(), 0);
    EXPECT_GT(hit.contacts[0].normal.y, 0.9f);  // from the ground toward the ball
    EXPECT_LT(groundEars.collisions[0].contacts[0].normal.y, -0.9f);
    EXPECT_GT(hit.relativeVelocity.y, 3.0f);  // the ground rising at the ball, seen from the ball

    // Lifted away by a script: the contact ends.
    ball.transform()->position(glm::vec3(0, 5, 0));
    world.Step(1);
    EXPECT_EQ(ballEars.Road(), "CollisionEnter Ground,CollisionExit Ground");
}

TEST(Bodies, ConstraintsFreezeAxes) {
    engine::testing::World world{0.02f};
    auto& rb = Ball(world, "Ball", {0, 0, 0});
    rb.constraints = FreezePositionX | FreezePositionY | FreezeRotation;
    rb.velocity(glm::vec3(3, 3, 3));
    rb.angularVelocity(glm::vec3(1, 2, 3));
    world.Step(25);
    glm::vec3 p = rb.transform()->position();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);  // gravity too
    EXPECT_NEAR(p.z, 1.5f, 1e-4f);
    EXPECT_NEAR(glm::angle(rb.transform()->rotation()), 0.0f, 1e-5f);
}

TEST(Bodies, InterpolatedBodiesShowABlendOfTheirLastTwoSteps) {
    engine::testing::World world;  // 1/60 s frames against 1/50 s steps
    auto& smooth = Ball(world, "Smooth", {0, 0, 0}, false);
    smooth.interpolation = RigidbodyInterpolation::Interpolate;
    auto& raw = Ball(world, "Raw", {0, 0, 5}, false);
    smooth.velocity(glm::vec3(1, 0, 0));
    raw.velocity(glm::vec3(1, 0, 0));
    for (int frame = 1; frame <= 30; ++frame) {
        world.Step(1);
        double t = frame / 60.0;
        int steps = static_cast<int>(std::floor(t / 0.02 + 1e-4));
        // The plain body shows its last step; the smooth one lags one step but moves every frame.
        EXPECT_NEAR(raw.transform()->position().x, static_cast<float>(steps) * 0.02f, 1e-4f) << frame;
        if (steps >= 1) {
            EXPECT_NEAR(smooth.transform()->position().x, t - 0.02, 1e-4f) << frame;
        }
        EXPECT_NEAR(smooth.position().x, static_cast<float>(steps) * 0.02f, 1e-4f)
            << frame;  // the body itself is not blended
    }
    // A script placing an interpolated body wins over the blend.
    smooth.transform()->position(glm::vec3(7, 0, 0));
    world.Step(2);
    EXPECT_NEAR(smooth.position().x, 7.0f, 0.05f);
}

TEST(Bodies, MassCentreComesFromTheCollidersUnlessSet) {
    engine::testing::World world{0.02f};
    auto& g = world.Spawn("Unit");
    auto& box = g.Add<BoxCollider>();
    box.center = glm::vec3(0, 1, 0);
    auto& rb = g.Add<Rigidbody>();
    rb.useGravity = false;
    world.Step(1);
    EXPECT_NEAR(glm::length(rb.centerOfMass() - glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(rb.worldCenterOfMass().y, 1.0f, 1e-5f);
    glm::vec3 auto_inertia = rb.inertiaTensor();
    EXPECT_NEAR(auto_inertia.x, 1.0f / 6.0f, 1e-3f);  // a unit cube of mass 1: m (a^2 + a^2) / 12

    rb.centerOfMass(glm::vec3(0.0f));
    rb.inertiaTensor(glm::vec3(2.0f));
    EXPECT_EQ(rb.centerOfMass(), glm::vec3(0.0f));
    EXPECT_EQ(rb.inertiaTensor(), glm::vec3(2.0f));
    EXPECT_NEAR(g.transform()->position().y, 0.0f, 1e-6f);  // the object did not move
    rb.ResetCenterOfMass();
    rb.ResetInertiaTensor();
    EXPECT_NEAR(rb.centerOfMass().y, 1.0f, 1e-5f);
    EXPECT_NEAR(rb.inertiaTensor().x, auto_inertia.x, 1e-5f);
}

TEST(Bodies, SleepAndWakeUp) {
    engine::testing::World world{0.02f};
    auto& rb = Ball(world, "Ball", {0, 10, 0});
    world.Step(1);
    rb.Sleep();
    EXPECT_TRUE(rb.IsSleeping());
    world.Step(10);
    EXPECT_NEAR(rb.transform()->position().y, 10.0f - 9.81f * 0.02f * 0.02f, 1e-4f);
    rb.WakeUp();
    EXPECT_FALSE(rb.IsSleeping());
    world.Step(10);
    EXPECT_LT(rb.transform()->position().y, 9.9f);
}

TEST(Bodies, SwitchingToDynamicAndPushingInOneFrameWorks) {
    // A ragdoll part wakes up: velocity cleared, made dynamic and thrown, all at once.
    engine::testing::World world{0.02f};
    auto& rb = Ball(world, "Part", {0, 0, 0}, false);
    rb.isKinematic = true;
    world.Step(2);
    rb.velocity(glm::vec3(0.0f));
    rb.isKinematic = false;
    rb.AddForce(glm::vec3(0, 0, 150), ForceMode::VelocityChange);
    world.Step(1);
    EXPECT_NEAR(rb.transform()->position().z, 150.0f * 0.02f, 1e-3f);
}

TEST(Bodies, AKinematicBodyWithoutCollidersStaysOutOfTheSimulationUntilItWakes) {
    engine::testing::World world{0.02f};
    std::vector<Rigidbody*> parts;
    for (int i = 0; i < 20; ++i) {
        auto& g = world.Spawn("Part");
        g.transform()->position({static_cast<float>(i), 1, 0});
        auto& rb = g.Add<Rigidbody>();
        rb.isKinematic = true;
        parts.push_back(&rb);
    }
    world.Step(2);
    btDiscreteDynamicsWorld& sim = PhysicsWorld::Current()->dynamics();
    EXPECT_EQ(sim.getNumCollisionObjects(), 0) << "nothing can touch them and they push nothing";
    // Placed by its transform (an animator), it reads where it was put.
    parts[0]->transform()->position({0, 3, 0});
    world.Step(1);
    EXPECT_EQ(parts[0]->position(), glm::vec3(0, 3, 0));

    // A collider makes one of them solid; another is let fall.
    parts[1]->gameObject()->Add<SphereCollider>().radius = 0.2f;
    parts[2]->isKinematic = false;
    world.Step(10);
    EXPECT_EQ(sim.getNumCollisionObjects(), 2);
    EXPECT_LT(parts[2]->transform()->position().y, 0.9f) << "it fell from where it stood";
    EXPECT_NEAR(parts[2]->transform()->position().x, 2.0f, 1e-4f);
    // Kinematic and bare again, it leaves the simulation where it is.
    parts[2]->isKinematic = true;
    world.Step(2);
    const glm::vec3 rested = parts[2]->transform()->position();
    world.Step(10);
    EXPECT_EQ(sim.getNumCollisionObjects(), 1);
    EXPECT_EQ(parts[2]->transform()->position(), rested);
}

TEST(Bodies, ATopSpeedCutsAThrowAtTheNextStep) {
    engine::testing::World world{0.02f};
    auto& rb = Ball(world, "Thrown", {0, 0, 0}, false);
    rb.maxLinearVelocity = 10.0f;
    world.Step(1);
    rb.AddForce(glm::vec3(0, 0, 150), ForceMode::VelocityChange);
    EXPECT_NEAR(rb.velocity().z, 150.0f, 1e-3f) << "the throw reads back as thrown";
    world.Step(1);
    EXPECT_NEAR(glm::length(rb.velocity()), 10.0f, 1e-3f);
    EXPECT_NEAR(rb.transform()->position().z, 10.0f * 0.02f, 1e-3f);
}

TEST(Bodies, VelocitiesSetBeforeTheFirstStepReadBackAndTakeEffectAsSet) {
    // A body spawned this frame is given its velocity at once (a ragdoll part stilled, an ally
    // stopped): it reads back as the body will have it, and the step starts from it.
    struct Case {
        const char* name;
        int constraints;
        bool kinematicAtSet, kinematicAtStep;
        glm::vec3 readBack;  // right after the set
        glm::vec3 afterStep;
    };
    const Case cases[] = {
        {"dynamic", FreezeNone, false, false, {2, 0, 1}, {2, 0, 1}},
        {"frozen on x", FreezePositionX, false, false, {0, 0, 1}, {0, 0, 1}},
        {"made kinematic after the set", FreezeNone, false, true, {2, 0, 1}, {0, 0, 0}},
        {"made dynamic after the set", FreezeNone, true, false, {2, 0, 1}, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::World world{0.02f};
        auto& other = Ball(world, "Other", {0, 0, 10}, false);
        world.Step(1);
        auto& rb = Ball(world, "New", {0, 0, 0}, false);
        rb.constraints = c.constraints;
        rb.isKinematic = c.kinematicAtSet;
        rb.velocity(glm::vec3(2, 0, 1));
        rb.angularVelocity(glm::vec3(0, 3, 0));
        EXPECT_EQ(rb.velocity(), c.readBack);
        EXPECT_EQ(rb.angularVelocity(), glm::vec3(0, 3, 0));
        // Setting it waits for the step: nothing else pending is built for it.
        other.transform()->position(glm::vec3(5, 0, 10));
        EXPECT_EQ(PhysicsWorld::Current()->dynamics().getNumCollisionObjects(), 1);
        rb.isKinematic = c.kinematicAtStep;
        world.Step(1);
        EXPECT_EQ(rb.velocity(), c.afterStep);
        EXPECT_NEAR(rb.transform()->position().x, c.afterStep.x * 0.02f, 1e-5f);
        EXPECT_NEAR(rb.transform()->position().z, c.afterStep.z * 0.02f, 1e-5f);
        EXPECT_NEAR(other.transform()->position().x, 5.0f, 1e-6f) << "a body moved by a script follows it";
    }
}

TEST(Bodies, AnAwakeBodyAtRestLeavesItsTransformAloneWhileMovingOnesAndTheirRidersAreShown) {
    engine::testing::World world{0.02f};
    // The resting one stands in a shifted container, as a crowd's allies do, its mass centre
    // off its origin, so its pose read back from the body is its transform's only if kept so.
    auto& crowd = world.Spawn("Crowd");
    crowd.transform()->position(glm::vec3(1.5f, 0.0f, -2.25f));
    auto& rest = Ball(world, "Rest", {0, 0, 0}, false);
    rest.transform()->SetParent(crowd.transform(), false);
    rest.transform()->localPosition(glm::vec3(0.3f, 0.0f, 0.45f));
    rest.GetComponent<SphereCollider>()->center = glm::vec3(0.0f, 0.9f, 0.1f);
    auto& mover = Ball(world, "Mover", {5, 0, 0}, false);
    // A body below a moving body keeps its own place in the world.
    auto& rider = Ball(world, "Rider", {5, 0, 2}, false);
    rider.transform()->SetParent(mover.transform(), true);
    mover.velocity(glm::vec3(1, 0, 0));
    world.Step(2);

    const unsigned restStamp = rest.transform()->version();
    const glm::vec3 restAt = rest.transform()->position();
    const glm::vec3 riderAt = rider.transform()->position();
    const float moverX = mover.transform()->position().x;
    world.Step(10);
    EXPECT_FALSE(rest.IsSleeping()) << "awake, and still not written";
    EXPECT_EQ(rest.transform()->version(), restStamp);
    EXPECT_EQ(rest.transform()->position(), restAt);
    EXPECT_NEAR(mover.transform()->position().x, moverX + 10 * 0.02f, 1e-4f);
    EXPECT_NEAR(glm::length(rider.transform()->position() - riderAt), 0.0f, 1e-5f);

    // Placed by a script, it is shown where the body stands, and then rests there.
    rest.transform()->position(glm::vec3(-4.0f, 0.0f, 1.0f));
    world.Step(1);
    EXPECT_NEAR(glm::length(rest.transform()->position() - glm::vec3(-4.0f, 0.0f, 1.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(rest.position() - rest.transform()->position()), 0.0f, 1e-5f);
    const unsigned placedStamp = rest.transform()->version();
    world.Step(1);
    const unsigned shownStamp = rest.transform()->version();
    world.Step(3);
    EXPECT_EQ(rest.transform()->version(), shownStamp) << "placed at " << placedStamp;

    // Pushed, it is shown again.
    rest.velocity(glm::vec3(0, 0, 2));
    world.Step(1);
    EXPECT_NE(rest.transform()->version(), shownStamp);
    EXPECT_NEAR(glm::length(rest.transform()->position() - rest.position()), 0.0f, 1e-5f);
}
