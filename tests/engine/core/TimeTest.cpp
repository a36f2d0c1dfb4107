// The clocks under time scales of 1, 0.5 and 0, and the frame-time cap.
#include <gtest/gtest.h>

#include "engine/core/testing/TestWorld.h"
#include "tests/support/CaseNames.h"

using engine::Time;
using engine::testing::World;

namespace {

struct ClockCase {
    const char* name;
    float timeScale;
    float frame;  // real seconds per frame
    int frames;
    double gameTime;  // expected Time::time
    double unscaled;  // expected Time::unscaledTime
    float delta;      // expected deltaTime of the last frame
};
void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << c.name << ": scale " << c.timeScale << ", " << c.frames << " frames of " << c.frame << " s";
}

class Clocks : public ::testing::TestWithParam<ClockCase> {};

TEST_P(Clocks, ScaledTimeFollowsTheScaleAndUnscaledTimeDoesNot) {
    const auto& c = GetParam();
    World world(c.frame);
    Time::timeScale(c.timeScale);
    world.Step(c.frames);
    EXPECT_NEAR(Time::time(), c.gameTime, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), c.unscaled, 1e-4);
    // Real time ignores both the scale and the frame cap: three frames of 1 s give 3.0 here, while
    // the capped unscaled clock reads 1.0.
    EXPECT_NEAR(Time::realtimeSinceStartup(), c.frame * static_cast<float>(c.frames), 1e-4);
    EXPECT_FLOAT_EQ(Time::deltaTime(), c.delta);
    EXPECT_EQ(Time::frameCount(), c.frames);
}

// 60 frames of 1/60 s make 1 s, or 0.5 s at half speed. With the cap, each one-second frame counts
// as 1/3 s, so three of them give 1.0.
INSTANTIATE_TEST_SUITE_P(Table, Clocks,
                         ::testing::Values(ClockCase{"full speed", 1.0f, 1 / 60.f, 60, 1.0, 1.0, 1 / 60.f},
                                           ClockCase{"half speed", 0.5f, 1 / 60.f, 60, 0.5, 1.0, 0.5f / 60.f},
                                           ClockCase{"paused", 0.0f, 1 / 60.f, 60, 0.0, 1.0, 0.0f},
                                           // A one-second hitch counts as the cap (1/3 s), as engines do.
                                           ClockCase{"hitches capped", 1.0f, 1.0f, 3, 1.0, 1.0, 1.0f / 3.0f}),
                         testnames::ByName());

TEST(Time, ScaleChangesTakeEffectFromTheNextFrame) {
    World world;
    world.Step(30);
    Time::timeScale(0.0f);
    world.Step(30);
    EXPECT_NEAR(Time::time(), 0.5, 1e-4);
    Time::timeScale(2.0f);
    // 15 frames at double speed add 0.5 s to the 0.5 s from before the pause. The unscaled clock
    // counts all 30 + 30 + 15 = 75 frames, which is 1.25 s.
    world.Step(15);
    EXPECT_NEAR(Time::time(), 1.0, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 75.0 / 60.0, 1e-4);
}

TEST(Time, NegativeScaleIsRefused) {
    World world;
    Time::timeScale(-1.0f);
    // A new world has scale 1, so reading 0 here means the negative value is replaced by 0 and not
    // that the old scale is kept.
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(Time, AWorldStartsWithFreshClocks) {
    {
        // The clocks are static, so the scale of 0.25 and the ten frames would show up in the
        // second world if nothing reset them in between.
        World world;
        Time::timeScale(0.25f);
        world.Step(10);
    }
    World world;
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
