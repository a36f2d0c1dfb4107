// Transform shortcuts driven by a real world: frame order, targets that die, the time scale.
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

using engine::Ease;
using engine::Tween;
using engine::TweenHandle;
using engine::TweenManager;

namespace {

// A world with the tweens installed, on the process's own manager as the game uses it.
class TweenWorld : public ::testing::Test {
protected:
    TweenWorld() { engine::InstallTweens(world); }
    engine::testing::World world;
};

// Writes down the x it sees in Update and in LateUpdate of each frame.
class Watcher : public engine::Component {
public:
    // One entry per frame, so the same index in both lists means the same frame.
    std::vector<float> inUpdate, inLate;
    void Update() override { inUpdate.push_back(transform()->position().x); }
    void LateUpdate() override { inLate.push_back(transform()->position().x); }
};

TEST_F(TweenWorld, TweensRunAfterUpdateAndBeforeLateUpdate) {
    auto& g = world.Spawn("Mover");
    auto& w = g.Add<Watcher>();
    world.Step(1);  // Start
    engine::MoveXTo(*g.transform(), 6.0f, 0.5f).SetEase(Ease::Linear);
    world.Step(1);
    ASSERT_EQ(w.inUpdate.size(), 2u);
    EXPECT_EQ(w.inUpdate[1], 0.0f) << "Update of the frame still sees the old position";
    // 6 units in 0.5 s is 12 a second, which is 0.2 in one frame of 1/60 s. Index 1 is the first
    // frame with the tween, because index 0 was recorded before it existed.
    EXPECT_NEAR(w.inLate[1], 0.2f, 1e-4f) << "LateUpdate sees this frame's step";
    world.RunFor(0.5);
    EXPECT_EQ(g.transform()->position().x, 6.0f);
}

TEST_F(TweenWorld, ATweenWhoseTargetIsDestroyedDiesQuietly) {
    auto& g = world.Spawn("Doomed");
    engine::Transform* t = g.transform();
    bool anyCallback = false;
    // Each callback can raise the flag, OnKill included: a tween that loses its target ends
    // without telling anyone. The limit of 100 lies far beyond the target x of 5, so the update
    // callback reads the transform without raising it.
    engine::MoveTo(*t, glm::vec3(5, 0, 0), 1.0f)
        .OnUpdate([&] { anyCallback = t->position().x > 100.0f; })  // reads the target while it lives
        .OnComplete([&] { anyCallback = true; })
        .OnKill([&] { anyCallback = true; });
    engine::ShakePosition(*t, 1.0f, 2.0f);
    world.Step(10);
    // The shortcuts carry their transform as id, so its address is enough to find them.
    EXPECT_TRUE(Tween::IsTweening(t));
    engine::Destroy(&g);
    world.Step(1);   // destroyed at the end of this frame
    world.Step(60);  // ASan would report any touch of the freed transform
    EXPECT_FALSE(anyCallback);
    EXPECT_EQ(TweenManager::Current().liveCount(), 0);
}

TEST_F(TweenWorld, InstallingTwiceStillStepsOncePerFrame) {
    engine::InstallTweens(world);
    auto& g = world.Spawn("Once");
    engine::LocalMoveXTo(*g.transform(), 1.0f, 1.0f).SetEase(Ease::Linear);
    world.RunFor(0.5);
    // A second step per frame would run the tween at double speed and leave x at 1 by now.
    EXPECT_NEAR(g.transform()->localPosition().x, 0.5f, 1e-4f);
}

TEST_F(TweenWorld, TimeScaleStopsScaledTweensOnly) {
    auto& a = world.Spawn("Scaled");
    auto& b = world.Spawn("Unscaled");
    engine::LocalMoveYTo(*a.transform(), 1.0f, 1.0f).SetEase(Ease::Linear);
    engine::LocalMoveYTo(*b.transform(), 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    engine::Time::timeScale(0.0f);
    // RunFor counts real seconds, so it gets through 0.5 s even at scale 0, and only the unscaled
    // tween moves.
    world.RunFor(0.5);
    EXPECT_EQ(a.transform()->localPosition().y, 0.0f);
    EXPECT_NEAR(b.transform()->localPosition().y, 0.5f, 1e-4f);
    engine::Time::timeScale(0.5f);
    world.RunFor(0.5);
    // Nothing from the stopped half second, then 0.5 s at half speed: 0.25 in all. The unscaled
    // tween has had its full second by now.
    EXPECT_NEAR(a.transform()->localPosition().y, 0.25f, 1e-4f);
    EXPECT_EQ(b.transform()->localPosition().y, 1.0f);
    // The time scale is a static setting outside the fixture, so it is put back to 1 before the
    // next test.
    engine::Time::timeScale(1.0f);
}

TEST_F(TweenWorld, AxisTweensOnOneTransformCombine) {
    auto& g = world.Spawn("Both");
    g.transform()->localPosition(glm::vec3(1, 2, 3));
    engine::LocalMoveXTo(*g.transform(), 4.0f, 0.5f);
    engine::LocalMoveZTo(*g.transform(), -3.0f, 1.0f);
    world.RunFor(1.0);
    // Each tween may write only its own axis. One that wrote back the whole vector from its start
    // would undo the other, and y would not be sure to stay 2.
    EXPECT_EQ(g.transform()->localPosition(), glm::vec3(4, 2, -3));
}

TEST_F(TweenWorld, MovesScalesAndRotations) {
    auto& parent = world.Spawn("Parent");
    parent.transform()->position(glm::vec3(10, 0, 0));
    auto& g = world.Spawn("Child", parent);
    engine::Transform& t = *g.transform();
    engine::MoveTo(t, glm::vec3(0, 5, 0), 0.5f);
    engine::ScaleTo(t, 2.0f, 0.5f);
    engine::RotateTo(t, glm::vec3(0, 90, 0), 0.5f);
    world.RunFor(0.5);
    EXPECT_NEAR(glm::distance(t.position(), glm::vec3(0, 5, 0)), 0.0f, 1e-4f);
    // The parent stands at x = 10, so the world position (0, 5, 0) is (-10, 5, 0) as seen from the
    // parent.
    EXPECT_NEAR(glm::distance(t.localPosition(), glm::vec3(-10, 5, 0)), 0.0f, 1e-4f)
        << "moved in world space";
    EXPECT_EQ(t.localScale(), glm::vec3(2.0f));
    // q and -q are the same rotation, so the size of the dot product is compared and not its sign.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), engine::EulerToQuat(glm::vec3(0, 90, 0)))), 1.0f, 1e-5f);
}

TEST_F(TweenWorld, RotateModesTakeTheShortWayOrTheEulerWay) {
    auto& fast = world.Spawn("Fast");
    auto& spin = world.Spawn("Spin");
    engine::LocalRotateTo(*fast.transform(), glm::vec3(0, 270, 0), 1.0f).SetEase(Ease::Linear);
    engine::LocalRotateTo(*spin.transform(), glm::vec3(0, 720, 0), 1.0f, engine::RotateMode::FastBeyond360)
        .SetEase(Ease::Linear);
    world.RunFor(0.25);
    // 270 the short way is -90: a quarter of the way is -22.5, read back as 337.5.
    EXPECT_NEAR(fast.transform()->localEulerAngles().y, 337.5f, 1e-2f);
    // Here the Euler angle itself is eased: a quarter of 720 is 180. Taken the short way, 720
    // would be no turn at all.
    EXPECT_NEAR(spin.transform()->localEulerAngles().y, 180.0f, 1e-2f);
}

TEST_F(TweenWorld, KillByTransformEndsItsShortcutsAndTeardownClears) {
    auto& g = world.Spawn("Popped");
    engine::ScaleTo(*g.transform(), 1.5f, 1.0f);
    engine::LocalMoveZTo(*g.transform(), 5.0f, 1.0f);
    auto& other = world.Spawn("Other");
    engine::ScaleTo(*other.transform(), 3.0f, 1.0f);
    world.Step(3);
    // The true completes the tweens as it kills them, so both end values are in place without
    // another frame. The result counts the matching tweens and leaves out the one on the other
    // object.
    EXPECT_EQ(Tween::Kill(g.transform(), true), 2);
    EXPECT_EQ(g.transform()->localScale(), glm::vec3(1.5f));
    EXPECT_EQ(g.transform()->localPosition().z, 5.0f);
    EXPECT_TRUE(Tween::IsTweening(other.transform()));
}

TEST_F(TweenWorld, TearingTheWorldDownDropsItsTweens) {
    // Declared outside the block because the delayed call holds a reference to it, and a call made
    // after the inner world is gone must still be countable.
    int calls = 0;
    {
        engine::testing::World inner;
        engine::InstallTweens(inner);
        Tween::DelayedCall(0.1f, [&] { ++calls; });
        engine::ScaleTo(*inner.Spawn("Gone").transform(), 2.0f, 1.0f);
        inner.Step(2);
        // Two frames are well short of the 0.1 s delay, so both tweens are still waiting or
        // running when the inner world ends.
        EXPECT_EQ(TweenManager::Current().liveCount(), 2);
    }
    EXPECT_EQ(TweenManager::Current().liveCount(), 0);
    // The outer world goes on for about half a second, far beyond the 0.1 s, so a delayed call
    // left over from the inner world would show up in the count.
    world.Step(30);
    EXPECT_EQ(calls, 0);
}

}  // namespace
