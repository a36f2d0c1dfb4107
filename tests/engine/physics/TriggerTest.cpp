#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using physics_test::Recorder;
using physics_test::Walker;

namespace {

// One frame is one fixed step here, so a frame count is a step count.
constexpr float kStep = 0.02f;

enum class Shape { Sphere, Box, CapsuleX, CapsuleY };

Collider& AddShape(GameObject& g, Shape s) {
    switch (s) {
        case Shape::Sphere: {
            auto& c = g.Add<SphereCollider>();
            c.radius = 0.4f;
            return c;
        }
        case Shape::Box: {
            auto& c = g.Add<BoxCollider>();
            c.size = glm::vec3(0.8f);
            return c;
        }
        case Shape::CapsuleX: {
            auto& c = g.Add<CapsuleCollider>();
            c.radius = 0.4f;
            c.height = 1.9f;
            c.direction = 0;
            return c;
        }
        case Shape::CapsuleY: {
            auto& c = g.Add<CapsuleCollider>();
            c.radius = 0.4f;
            c.height = 2.0f;
            c.direction = 1;
            return c;
        }
    }
    return g.Add<SphereCollider>();
}

struct ZoneScene {
    engine::testing::World world{kStep};
    GameObject* zone = nullptr;
    GameObject* mover = nullptr;
    Recorder* zoneEars = nullptr;
    Recorder* moverEars = nullptr;

    ZoneScene() { InstallPhysics(world); }

    // A trigger zone at the origin and a mover at x = -3 walking +x by 0.25 a step.
    void Build(bool sphereZone, Shape moverShape, bool kinematicBody, float zoneYaw = 0.0f) {
        zone = &world.Spawn("Zone");
        zone->transform()->eulerAngles(glm::vec3(0, zoneYaw, 0));
        if (sphereZone) {
            auto& c = zone->Add<SphereCollider>();
            c.radius = 1.0f;
            c.isTrigger = true;
        } else {
            auto& c = zone->Add<BoxCollider>();
            c.size = glm::vec3(2.0f);
            c.isTrigger = true;
        }
        zoneEars = &zone->Add<Recorder>();
        mover = &world.Spawn("Mover");
        mover->transform()->position(glm::vec3(-3, 0, 0));
        AddShape(*mover, moverShape);
        if (kinematicBody) mover->Add<Rigidbody>().isKinematic = true;
        mover->Add<Walker>();
        moverEars = &mover->Add<Recorder>();
    }
};

}  // namespace

TEST(Triggers, EnterStayExitAsAMoverCrossesAZone) {
    struct Case {
        const char* name;
        bool sphereZone;
        Shape mover;
        bool kinematicBody;
        float zoneYaw;
        float reach;  // the mover's x at first touch is -reach, at last touch +reach
    };
    const Case cases[] = {
        {"sphere vs box", false, Shape::Sphere, true, 0.0f, 1.4f},
        {"capsule upright vs box", false, Shape::CapsuleY, true, 0.0f, 1.4f},
        {"capsule lying vs box", false, Shape::CapsuleX, true, 0.0f, 1.95f},
        {"capsule lying vs sphere", true, Shape::CapsuleX, true, 0.0f, 1.95f},
        {"sphere vs sphere", true, Shape::Sphere, true, 0.0f, 1.4f},
        {"box vs box turned 45", false, Shape::Box, true, 45.0f, 0.4f + std::sqrt(2.0f)},
        {"static box moved by its transform", false, Shape::Box, false, 0.0f, 1.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZoneScene s;
        s.Build(c.sphereZone, c.mover, c.kinematicBody, c.zoneYaw);
        s.world.Step(26);  // x goes from -3 to 3.5

        EXPECT_EQ(s.moverEars->Road(), "Enter Zone,Stay Zone,Exit Zone");
        EXPECT_EQ(s.zoneEars->Road(), "Enter Mover,Stay Mover,Exit Mover");
        const auto* enter = s.moverEars->First("Enter Zone");
        const auto* exit = s.moverEars->First("Exit Zone");
        ASSERT_TRUE(enter && exit);
        // Entered on the first step that touches, left on the first that does not.
        EXPECT_GE(enter->x, -c.reach - 1e-4f);
        EXPECT_LT(enter->x, -c.reach + 0.25f);
        EXPECT_GT(exit->x, c.reach - 1e-4f);
        EXPECT_LE(exit->x, c.reach + 0.25f + 1e-4f);
        // One Stay for every step spent inside after the entering one.
        int inside = static_cast<int>(std::lround((exit->x - enter->x) / 0.25f));
        EXPECT_EQ(s.moverEars->Count("Stay"), inside - 1);
    }
}

TEST(Triggers, StaticCollidersThatNeverMoveDoNotTouchStaticTriggers) {
    engine::testing::World world{kStep};
    auto& zone = world.Spawn("Zone");
    zone.Add<BoxCollider>().isTrigger = true;
    auto& ears = zone.Add<Recorder>();
    auto& wall = world.Spawn("Wall");
    wall.Add<BoxCollider>();
    world.Step(5);
    EXPECT_EQ(ears.heard.size(), 0u);
}

TEST(Triggers, TheLayerMatrixDecidesWhichPairsTouch) {
    ZoneScene s;
    s.Build(false, Shape::Sphere, true);
    s.mover->layer(8);
    s.zone->layer(9);
    Physics::IgnoreLayerCollision(8, 9, true);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    s.world.Step(10);  // x = -0.5: well inside, yet nothing
    EXPECT_EQ(s.moverEars->heard.size(), 0u);

    // Allowed again while inside: entered at the next step.
    Physics::IgnoreLayerCollision(8, 9, false);
    s.world.Step(1);
    EXPECT_EQ(s.moverEars->Road(), "Enter Zone");

    // A layer change that the matrix blocks ends the contact.
    Physics::IgnoreLayerCollision(9, 10, true);
    s.mover->layer(10);
    s.world.Step(1);
    EXPECT_EQ(s.moverEars->Road(), "Enter Zone,Exit Zone");
}

TEST(Triggers, BitThirtyOneIsALayerLikeAnyOther) {
    ZoneScene s;
    s.Build(false, Shape::Sphere, true);
    s.mover->layer(31);
    s.zone->layer(30);
    Physics::IgnoreLayerCollision(31, 30, true);
    s.world.Step(12);
    EXPECT_EQ(s.moverEars->heard.size(), 0u);
    s.mover->layer(29);
    s.world.Step(1);
    EXPECT_EQ(s.moverEars->Road(), "Enter Zone");
}

TEST(Triggers, ADisabledColliderLeavesAndComesBack) {
    ZoneScene s;
    s.Build(false, Shape::Sphere, true);
    s.mover->GetComponent<Walker>()->step = glm::vec3(0.1f, 0, 0);
    s.mover->transform()->position(glm::vec3(0, 0, 0));
    s.world.Step(2);
    ASSERT_EQ(s.moverEars->Road(), "Enter Zone,Stay Zone");

    s.zone->GetComponent<BoxCollider>()->enabled(false);
    s.world.Step(3);
    // Both hear the Exit (the zone's object is still active); nothing more while it is off.
    EXPECT_EQ(s.moverEars->Road(), "Enter Zone,Stay Zone,Exit Zone");
    EXPECT_EQ(s.zoneEars->Road(), "Enter Mover,Stay Mover,Exit Mover");

    s.zone->GetComponent<BoxCollider>()->enabled(true);
    s.world.Step(1);
    EXPECT_EQ(s.moverEars->Road(), "Enter Zone,Stay Zone,Exit Zone,Enter Zone");
}

TEST(Triggers, DeactivatingAnObjectEndsItsContacts) {
    ZoneScene s;
    s.Build(false, Shape::Sphere, true);
    s.mover->GetComponent<Walker>()->step = glm::vec3(0.0f);
    s.mover->transform()->position(glm::vec3(0.2f, 0, 0));
    s.world.Step(2);
    ASSERT_EQ(s.moverEars->Road(), "Enter Zone,Stay Zone");

    s.zone->SetActive(false);
    s.world.Step(2);
    EXPECT_EQ(s.moverEars->Road(), "Enter Zone,Stay Zone,Exit Zone");
    EXPECT_EQ(s.zoneEars->Road(), "Enter Mover,Stay Mover");  // inactive objects hear nothing

    s.zone->SetActive(true);
    s.world.Step(1);
    EXPECT_EQ(s.moverEars->Road(), "Enter Zone,Stay Zone,Exit Zone,Enter Zone");
    EXPECT_EQ(s.zoneEars->Road(), "Enter Mover,Stay Mover,Enter Mover");
}

namespace {
// A pick-up that is gone the moment something touches it.
class SelfDestroying : public Component, public ITriggerHandler {
public:
    int* entered = nullptr;  // outlives the component
    void OnTriggerEnter(Collider&) override {
        ++*entered;
        Destroy(gameObject());
    }
};

// Deactivates another object when touched.
class Switcher : public Component, public ITriggerHandler {
public:
    GameObject* target = nullptr;
    void OnTriggerEnter(Collider&) override {
        if (target) target->SetActive(false);
    }
};
}  // namespace

TEST(Triggers, AnObjectDestroyedInItsOwnEnterLeavesOnce) {
    ZoneScene s;
    s.Build(false, Shape::Sphere, true);
    int entered = 0;
    s.zone->Add<SelfDestroying>().entered = &entered;
    Handle<GameObject> zone(s.zone);
    s.world.Step(8);  // the walker starts on the second frame: x = -1.25, entered at the last step
    EXPECT_EQ(entered, 1);
    // The mover heard Enter, then Exit while the zone was still there to be named; no Stay.
    EXPECT_EQ(s.moverEars->Road(), "Enter Zone,Exit Zone");
    EXPECT_FALSE(zone);
    s.world.Step(5);
    EXPECT_EQ(s.moverEars->Road(), "Enter Zone,Exit Zone");
}

TEST(Triggers, AnObjectDeactivatedByAnotherHandlerGetsNothingMore) {
    ZoneScene s;
    s.Build(false, Shape::Sphere, true);
    s.zone->Add<Switcher>().target = s.mover;  // the zone's handler runs before the mover's
    s.world.Step(8);
    EXPECT_EQ(s.moverEars->heard.size(), 0u);
    s.world.Step(1);
    EXPECT_EQ(s.zoneEars->Road(), "Enter Mover,Exit Mover");
}

TEST(Triggers, CallbacksAlsoReachTheRigidBodysObject) {
    engine::testing::World world{kStep};
    // A unit: a kinematic body on the root, its capsule on a child, and a zone child that
    // rides along with it.
    auto& unit = world.Spawn("Unit");
    unit.Add<Rigidbody>().isKinematic = true;
    auto& unitEars = unit.Add<Recorder>();
    auto& bodyPart = world.Spawn("BodyPart", unit);
    bodyPart.Add<CapsuleCollider>().radius = 0.3f;
    auto& partEars = bodyPart.Add<Recorder>();
    auto& reach = world.Spawn("Reach", unit);
    auto& reachShape = reach.Add<SphereCollider>();
    reachShape.radius = 1.0f;
    reachShape.isTrigger = true;
    unit.transform()->position(glm::vec3(-5, 0, 0));

    auto& coin = world.Spawn("Coin");
    coin.Add<BoxCollider>().isTrigger = true;
    auto& coinEars = coin.Add<Recorder>();

    world.Step(1);
    EXPECT_EQ(unitEars.heard.size(), 0u);  // the body's own zone never touches the body
    unit.transform()->position(glm::vec3(0.0f));
    world.Step(1);

    EXPECT_EQ(coinEars.Road(), "Enter BodyPart,Enter Reach");
    EXPECT_EQ(partEars.Road(), "Enter Coin");
    EXPECT_EQ(unitEars.Road(), "Enter Coin,Enter Coin");  // through its part and its zone
    EXPECT_EQ(unitEars.heard.size(), 2u);
}

TEST(Triggers, EventsComeInTheOrderCollidersWereMade) {
    engine::testing::World world{kStep};
    auto& zone = world.Spawn("Zone");
    auto& box = zone.Add<BoxCollider>();
    box.size = glm::vec3(10.0f);
    box.isTrigger = true;
    auto& ears = zone.Add<Recorder>();
    for (const char* name : {"C", "A", "B"}) {
        auto& g = world.Spawn(name);
        g.Add<SphereCollider>();
        g.Add<Rigidbody>().isKinematic = true;
    }
    world.Step(1);
    EXPECT_EQ(ears.Road(), "Enter C,Enter A,Enter B");
}

TEST(Triggers, AThrowingHandlerIsLoggedAndTheOthersStillHear) {
    struct Thrower : Component, ITriggerHandler {
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    };
    ZoneScene s;
    s.Build(false, Shape::Sphere, true);
    s.zone->Add<Thrower>();
    ScopedLogCapture log;
    s.world.Step(8);
    EXPECT_EQ(s.moverEars->Road(), "Enter Zone");
    EXPECT_EQ(s.zoneEars->Road(), "Enter Mover");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "boom")) << log->Dump();
}
