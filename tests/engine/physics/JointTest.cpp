/*
 * Builds small worlds with CharacterJoints, steps them at 0.02 s and checks whether each joint is
 * connected and where its parts end up. The cases cover swing limits, collision between linked
 * parts, a destroyed partner, automatic and set anchors, and a joint between two kinematic bodies.
 * Joints are set up before the first step, and the checks follow after enough steps for the motion
 * to show.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using physics_test::Recorder;

namespace {
// A limb 2 m long hanging from a fixed point at its top end, pushed sideways at its centre;
// returns the widest angle (degrees) it made with the vertical and how far its centre ended
// up from the pivot.
struct Swing {
    float widest = 0.0f;
    float ropeAtEnd = 0.0f;
    bool connected = false;
};

// No connected body is given, so the joint holds the limb to a fixed point. The centre starts at
// (0, -1, 0) and the anchor is 1 above it, which puts the pivot at the world's origin. The limb's
// position is therefore also the vector from pivot to centre.
Swing SwingPendulum(float swingLimit) {
    engine::testing::World world{0.02f};
    auto& bob = world.Spawn("Bob");
    bob.transform()->position(glm::vec3(0, -1, 0));
    bob.Add<CapsuleCollider>().radius = 0.2f;
    auto& rb = bob.Add<Rigidbody>();
    auto& joint = bob.Add<CharacterJoint>();
    joint.anchor = glm::vec3(0, 1, 0);  // the pivot, in the limb's space
    joint.axis = glm::vec3(0, 1, 0);    // twist about the rope
    joint.swingAxis = glm::vec3(1, 0, 0);
    joint.swing1Limit = swingLimit;
    joint.swing2Limit = swingLimit;
    rb.velocity(glm::vec3(4, 0, 0));
    Swing out;
    // 150 steps of 0.02 s are 3 s of swinging.
    for (int i = 0; i < 150; ++i) {
        world.Step(1);
        glm::vec3 rope = bob.transform()->position();
        // The cosine is measured from straight down: (0, -1, 0) gives 1, so 0 degrees. Rounding
        // can push the quotient slightly past 1, where acos would return NaN, hence the clamp.
        float angle = glm::degrees(std::acos(std::clamp(-rope.y / glm::length(rope), -1.0f, 1.0f)));
        out.widest = std::max(out.widest, angle);
    }
    out.ropeAtEnd = glm::length(bob.transform()->position());
    out.connected = joint.isConnected();
    return out;
}
}  // namespace

TEST(Joints, TheConeHoldsASwingingPendulum) {
    // Pushed at 4 m/s, the limb swings out past 60 degrees when nothing holds it.
    Swing free = SwingPendulum(170.0f);
    Swing held = SwingPendulum(30.0f);
    EXPECT_TRUE(held.connected);
    EXPECT_GT(free.widest, 55.0f);
    // The limit is 30 degrees; the solver may let the limb overshoot it by up to 6.
    EXPECT_LT(held.widest, 36.0f);
    EXPECT_GT(held.widest, 25.0f);  // it did swing up to its limit
    EXPECT_NEAR(held.ropeAtEnd, 1.0f, 0.03f);
    EXPECT_NEAR(free.ropeAtEnd, 1.0f, 0.03f);
}

TEST(Joints, LinkedPartsCollideOnlyWhenAllowed) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "collision enabled" : "collision disabled");
        engine::testing::World world{0.02f};
        auto& upper = world.Spawn("Upper");
        upper.Add<BoxCollider>();
        upper.Add<Rigidbody>().isKinematic = true;
        auto& lower = world.Spawn("Lower");
        lower.transform()->position(glm::vec3(0, -0.9f, 0));  // the two boxes overlap a little
        lower.Add<BoxCollider>();
        auto& rb = lower.Add<Rigidbody>();
        rb.useGravity = false;
        auto& ears = lower.Add<Recorder>();
        auto& joint = lower.Add<CharacterJoint>();
        joint.connectedBody = upper.GetComponent<Rigidbody>();
        // The lower part sits at y = -0.9, so its anchor is at -0.9 + 0.5 = -0.4 in the world. The
        // upper part stays at the origin, so the anchor has the same value in its space.
        joint.anchor = glm::vec3(0, 0.5f, 0);
        joint.enableCollision = allowed;
        world.Step(3);
        EXPECT_TRUE(joint.isConnected());
        // Enter is heard once for a lasting contact, so three steps still count 1.
        EXPECT_EQ(ears.Count("CollisionEnter Upper"), allowed ? 1 : 0);
        // The anchor on the connected body is where the joint was made.
        EXPECT_NEAR(joint.connectedAnchor().y, -0.4f, 1e-4f);
    }
}

TEST(Joints, AJointLetsGoWhenItsConnectedBodyIsDestroyed) {
    engine::testing::World world{0.02f};
    auto& upper = world.Spawn("Upper");
    upper.Add<SphereCollider>();
    upper.Add<Rigidbody>().isKinematic = true;
    auto& lower = world.Spawn("Lower");
    lower.transform()->position(glm::vec3(0, -2, 0));
    lower.Add<SphereCollider>();
    lower.Add<Rigidbody>();
    auto& joint = lower.Add<CharacterJoint>();
    joint.connectedBody = upper.GetComponent<Rigidbody>();
    // From y = -2 this reaches the centre of the upper sphere, so the lower part hangs 2 m below
    // it.
    joint.anchor = glm::vec3(0, 2, 0);
    world.Step(10);
    EXPECT_TRUE(joint.isConnected());
    EXPECT_NEAR(lower.transform()->position().y, -2.0f, 0.05f);
    Destroy(&upper);
    // 25 steps are 0.5 s, in which a free body falls about 1.2 m, well past the 0.5 m checked
    // below.
    world.Step(25);
    EXPECT_FALSE(joint.isConnected());
    EXPECT_LT(lower.transform()->position().y, -2.5f);  // falling freely
}

TEST(Joints, AJointWithASetAnchorHoldsItsPartAtTheRestPoseNotWhereItWasMade) {
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "anchor worked out" : "anchor as set");
        engine::testing::World world{0.02f};
        auto& upper = world.Spawn("Upper");
        upper.Add<SphereCollider>().radius = 0.1f;
        upper.Add<Rigidbody>().isKinematic = true;
        auto& lower = world.Spawn("Lower");
        // Made while swung aside, as a ragdoll wakes mid-animation.
        lower.transform()->position(glm::vec3(0.4f, -1.0f, 0));
        lower.Add<CapsuleCollider>().radius = 0.1f;
        auto& rb = lower.Add<Rigidbody>();
        // Without gravity and with strong angular drag the part comes to rest, so the final pose
        // shows the joint's pull alone.
        rb.useGravity = false;
        rb.angularDrag = 5.0f;
        auto& joint = lower.Add<CharacterJoint>();
        joint.connectedBody = upper.GetComponent<Rigidbody>();
        joint.anchor = glm::vec3(0, 0.5f, 0);
        joint.autoConfigureConnectedAnchor = automatic;
        // The part's own anchor starts at (0.4, -0.5, 0), so this one is 0.4 m to the side and the
        // joint has to pull the part over.
        if (!automatic) joint.connectedAnchor(glm::vec3(0, -0.5f, 0));
        world.Step(60);
        EXPECT_TRUE(joint.isConnected());
        // The part may have turned while being pulled, so the anchor goes through its whole
        // transform and not just its position.
        const glm::vec3 pivot = lower.transform()->TransformPoint(joint.anchor);
        const glm::vec3 expected = automatic ? glm::vec3(0.4f, -0.5f, 0) : glm::vec3(0, -0.5f, 0);
        EXPECT_NEAR(glm::distance(pivot, expected), 0.0f, 0.02f);
        // The upper body is at the origin and unturned, so its local anchor can be compared with a
        // world point.
        EXPECT_NEAR(glm::distance(joint.connectedAnchor(), expected), 0.0f, 1e-3f);
    }
}

TEST(Joints, AJointBetweenTwoSleepingBodiesIsLetGoAndMadeAgainWhenOneWakes) {
    engine::testing::World world{0.02f};
    auto& upper = world.Spawn("Upper");
    auto& ru = upper.Add<Rigidbody>();
    ru.isKinematic = true;
    auto& lower = world.Spawn("Lower");
    lower.transform()->position(glm::vec3(0, -1, 0));
    auto& rl = lower.Add<Rigidbody>();
    rl.isKinematic = true;
    auto& joint = lower.Add<CharacterJoint>();
    joint.connectedBody = &ru;
    joint.anchor = glm::vec3(0, 0.5f, 0);
    joint.autoConfigureConnectedAnchor = false;
    joint.connectedAnchor(glm::vec3(0, -0.5f, 0));
    world.Step(3);
    // With both bodies kinematic there is nothing for the joint to move, so none is kept in the
    // dynamics world.
    EXPECT_FALSE(joint.isConnected());
    EXPECT_EQ(PhysicsWorld::Current()->dynamics().getNumConstraints(), 0);
    lower.Add<SphereCollider>().radius = 0.1f;
    rl.isKinematic = false;
    world.Step(3);
    EXPECT_TRUE(joint.isConnected());
    // One more second: unsupported, the part would drop about 4.9 m.
    world.Step(50);
    EXPECT_NEAR(lower.transform()->position().y, -1.0f, 0.05f) << "held up by its joint";
}
