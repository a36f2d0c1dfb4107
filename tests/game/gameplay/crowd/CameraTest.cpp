// The camera mover rides with the crowd through its position constraint; a zoom takes it off
// the crowd and glides it to the road's centre line at the target's height and depth.
#include <gtest/gtest.h>

#include "game/gameplay/crowd/CameraManager.h"
#include "game/gameplay/crowd/PositionConstraint.h"
#include "tests/game/gameplay/crowd/CrowdFixture.h"

namespace crowdtest {
namespace {

using game::CameraManager;
using game::EventID;
using game::GameStateManager;
using game::PositionConstraint;

// Gives each test a mover with a live constraint on the crowd's container and a camera manager
// that has not yet seen a Ready. The manager is never handed the mover: it finds it by the name
// "CameraMover" when Ready comes.
struct CameraRig : CrowdWorld {
    engine::GameObject* agents = nullptr;
    engine::GameObject* mover = nullptr;
    PositionConstraint* follow = nullptr;
    CameraManager* cameras = nullptr;

    CameraRig() {
        agents = &world.Spawn("AgentsContainer");
        mover = &world.Spawn("CameraMover");
        mover->transform()->position({0, 10, -8});
        mover->transform()->eulerAngles({35, 0, 0});
        follow = &mover->Add<PositionConstraint>();
        follow->sources.push_back({agents->transform(), 1.0f});
        // Must follow both the placing of the mover and the adding of the source, because the
        // offset is taken from where they stand now: (0, 10, -8) minus the container's (0, 0, 0).
        follow->ActivateKeepingOffset();
        cameras = &world.Spawn("CameraManager").Add<CameraManager>();
        world.Step(1);
    }
    engine::GameObject& Target(glm::vec3 at) {
        engine::GameObject& t = world.Spawn("ZoomTarget");
        t.transform()->position(at);
        return t;
    }
};

TEST_F(CameraRig, TheMoverFollowsTheCrowdAtItsOffsetUntilAZoom) {
    GameStateManager::Ready();
    EXPECT_EQ(cameras->tfCamera.get(), mover->transform());
    agents->transform()->position({2, 0, 30});
    world.Step(1);
    // The container's (2, 0, 30) plus the kept offset (0, 10, -8) gives (2, 10, 22).
    EXPECT_TRUE(Near(mover->transform()->position(), {2, 10, 22}));

    game::PostEvent(EventID::OnZoomCam, &Target({3, 2.5f, 105}));
    EXPECT_FALSE(follow->enabled()) << "the zoom switches the constraint off";
    EXPECT_TRUE(Near(mover->transform()->eulerAngles(), {0, 0, 0})) << "the rotation goes level at once";
    // Half a second lands inside the glide, so z must lie strictly between the start at 22 and the
    // target at 105.
    world.RunFor(0.5);
    const glm::vec3 half = mover->transform()->position();
    EXPECT_GT(half.z, 22.0f);
    EXPECT_LT(half.z, 105.0f) << "a glide, not a jump";
    // Moved in mid-glide on purpose: a constraint still at work would pull the mover to (-4, 10,
    // 52).
    agents->transform()->position({-4, 0, 60});  // the crowd no longer drags the camera along
    world.RunFor(0.6);
    // About 1.1 seconds after the zoom the glide is over. Height and depth are the target's, but x
    // is 0 and not the target's 3.
    EXPECT_TRUE(Near(mover->transform()->position(), {0, 2.5f, 105}));
    world.RunFor(1.0);
    EXPECT_TRUE(Near(mover->transform()->position(), {0, 2.5f, 105}));
    EXPECT_FALSE(follow->enabled()) << "and never on again";
}

// The second zoom comes while the first glide still runs. Its target is nearer, z 80 against 105,
// so a first glide that went on writing would show in the final position.
TEST_F(CameraRig, TwoZoomsInARowEndAtTheLaterTarget) {
    GameStateManager::Ready();
    game::PostEvent(EventID::OnZoomCam, &Target({3, 2.5f, 105}));
    world.RunFor(0.3);
    game::PostEvent(EventID::OnZoomCam, &Target({-1, 4, 80}));
    world.RunFor(1.3);  // past the end of both glides
    EXPECT_TRUE(Near(mover->transform()->position(), {0, 4, 80}));
}

TEST_F(CameraRig, TheMoverIsLookedUpAgainAtEveryReady) {
    GameStateManager::Ready();
    engine::Destroy(mover);
    world.Step(1);
    // The handle reads null once the destroyed mover is gone, with no state change in between to
    // tell the manager.
    EXPECT_EQ(cameras->tfCamera.get(), nullptr) << "the old stage's mover is gone";
    engine::GameObject& next = world.Spawn("CameraMover");
    next.Add<PositionConstraint>();
    // Leaves Ready and returns to it, so that the second Ready is a real change of state.
    GameStateManager::Play();
    GameStateManager::Ready();
    EXPECT_EQ(cameras->tfCamera.get(), next.transform());
}

TEST_F(CameraRig, AZoomWithoutAMoverOrItsConstraintIsAContentFault) {
    engine::GameObject& target = Target({0, 1, 10});
    EXPECT_THROW(game::PostEvent(EventID::OnZoomCam, &target), std::logic_error) << "before the first Ready";
    // Renaming the rigged mover leaves the bare one as the only object the lookup by name can
    // find.
    mover->name("SomethingElse");
    engine::GameObject& bare = world.Spawn("CameraMover");
    GameStateManager::Ready();
    ASSERT_EQ(cameras->tfCamera.get(), bare.transform());
    EXPECT_THROW(game::PostEvent(EventID::OnZoomCam, &target), std::logic_error)
        << "a mover without constraint";
    // The fault is raised before anything moves: the bare mover is still at its spawn point, not
    // on the way to (0, 1, 10).
    EXPECT_TRUE(Near(bare.transform()->position(), {0, 0, 0}));
}

// The manager is switched off before the first Ready, so it holds no mover. An enabled manager
// would throw on this zoom, so the quiet return shows that its handler is not reached.
TEST_F(CameraRig, ADisabledManagerIgnoresZoomsAndReadies) {
    cameras->enabled(false);
    GameStateManager::Ready();
    EXPECT_EQ(cameras->tfCamera.get(), nullptr);
    game::PostEvent(EventID::OnZoomCam, &Target({0, 1, 10}));  // nobody listens: no fault
    EXPECT_TRUE(follow->enabled());
}

// The sources' weighted mean plus the offset gives the place. With weights 1 and 3, x is (4 + 0) /
// 4 = 1 and z is (10 + 6) / 4 = 4, and adding (0, 1, 2) makes (1, 1, 6).
TEST(PositionConstraint, KeepsItsOffsetFromTheWeightedSourcesOnTheAxesItOwns) {
    struct Case {
        const char* name;
        float weightB;
        bool freezeY;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"one source", 0.0f, false, {4, 1, 12}},
        {"two equal sources", 1.0f, false, {2, 1, 8}},
        {"a heavier second source", 3.0f, false, {1, 1, 6}},
        {"height frozen", 1.0f, true, {2, 5, 8}},
    };
    for (const Case& c : cases) {
        engine::testing::World world;
        engine::GameObject& a = world.Spawn("A");
        engine::GameObject& b = world.Spawn("B");
        engine::GameObject& cam = world.Spawn("Mover");
        cam.transform()->position({0, 5, 0});
        auto& pc = cam.Add<PositionConstraint>();
        pc.sources = {{a.transform(), 1.0f}, {b.transform(), c.weightB}};
        // Set by hand and not taken from the poses, so the mover's start at (0, 5, 0) matters only
        // where the height is frozen: y then stays 5 and does not become 1.
        pc.translationOffset = {0, 1, 2};
        pc.freezeY = c.freezeY;
        a.transform()->position({4, 0, 10});
        b.transform()->position({0, 0, 2});
        world.Step(1);
        EXPECT_TRUE(Near(cam.transform()->position(), c.expected)) << c.name;
        pc.enabled(false);
        // A constraint that still ran would follow this jump; with one source it would carry the
        // mover to (-20, 1, 52).
        a.transform()->position({-20, 0, 50});
        world.Step(1);
        EXPECT_TRUE(Near(cam.transform()->position(), c.expected)) << c.name << ": off, it stays";
    }
}

}  // namespace
}  // namespace crowdtest
