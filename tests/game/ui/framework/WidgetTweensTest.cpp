// The widget tweens of UIAnimation: the counting number (its duration and sounds), the scale
// pop, the push along z, the rotation, the image alpha and the shake.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/game/ui/framework/UiFrameworkFixture.h"

namespace uitest {
namespace {

using WidgetTweens = FrameworkWorld;

// Each row equals the end value times the scale, held between 0.25 and 1.5 s: 40 x 0.01 gives 0.4,
// 10 x 0.01 = 0.1 is raised to 0.25, and 1000 x 0.01 = 10 is cut to 1.5. A zero or negative end
// falls to the lower limit.
TEST(WidgetTweenMath, NumberDurationDependsOnTheEndValueOnly) {
    struct Case {
        int end;
        float scale, seconds;
    };
    const Case cases[] = {{10, 0.01f, 0.25f}, {100, 0.01f, 1.0f},  {1000, 0.01f, 1.5f}, {50000, 0.01f, 1.5f},
                          {0, 0.01f, 0.25f},  {-40, 0.01f, 0.25f}, {40, 0.01f, 0.4f},   {10, 0.1f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(UIAnimation::NumberDuration(c.end, c.scale), c.seconds) << c.end << " x " << c.scale;
}

// The pattern follows the .NET rules: a field may carry a format of its own, as N0 does for
// grouped digits, and a text without a field comes back unchanged.
TEST(WidgetTweenMath, FormatPutsTheNumberInPlaceOfItsField) {
    EXPECT_EQ(UIAnimation::FormatNumber("{0}", 42), "42");
    EXPECT_EQ(UIAnimation::FormatNumber("+{0} coins", 7), "+7 coins");
    EXPECT_EQ(UIAnimation::FormatNumber("{0:N0}", 1234567), "1,234,567");
    // Doubled braces stand for a literal brace, so only the second group is a field.
    EXPECT_EQ(UIAnimation::FormatNumber("{{0}} {0}", 3), "{0} 3");
    EXPECT_EQ(UIAnimation::FormatNumber("Score", 3), "Score");
}

// Counts each label to its end one frame at a time, so that the length, the final text and the
// number of sounds can all be checked. The row from 50 to 0 takes the shortest time although it
// covers 50 steps, because the length comes from the end value.
TEST_F(WidgetTweens, DoNumberCountsForItsDurationWithOneSoundPerShownChange) {
    struct Case {
        int start, end;
        float seconds;
    };
    const Case cases[] = {{0, 10, 0.25f}, {0, 100, 1.0f}, {0, 1000, 1.5f}, {0, 3, 0.25f}, {50, 0, 0.25f}};
    AddManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.end));
        auto& label = Box("Label" + std::to_string(c.end), nullptr).Add<engine::Text>();
        int counts = 0, stops = 0, textChanges = 0, frames = 0;
        // Set again for each case because it captures that case's counters by reference. It comes
        // after AddManager so that it replaces whatever hook is in place by then.
        UIAnimation::SoundPlay = [&](const std::string& name) {
            if (name == "sfx_score_loop") ++counts;
            if (name == "sfx_score_stop") ++stops;
        };
        bool done = false;
        UIAnimation::DoNumber(&label, c.start, c.end, "{0} pts", [&] { done = true; });
        EXPECT_EQ(label.text(), std::to_string(c.start)) << "the first value is shown plain";
        std::string last = label.text();
        // The limit of 200 frames is about 3.3 s, twice the longest case, so a count that never
        // finishes fails at the assert below and does not hang.
        while (!done && frames < 200) {
            world.Step(1);
            ++frames;
            if (label.text() != last) ++textChanges;
            last = label.text();
        }
        ASSERT_TRUE(done);
        // Allows two and a half frames either way, since the end can only be noticed on a whole
        // frame.
        EXPECT_NEAR(static_cast<float>(frames) / 60.0f, c.seconds, 2.5f / 60.0f);
        EXPECT_EQ(label.text(), std::to_string(c.end) + " pts");
        EXPECT_EQ(stops, 1);
        // The sounds are bounded from both sides. From 0 to 1000 in 1.5 s there are about 90
        // frames, so the frame limit is the tighter one; from 0 to 10 it is the ten whole numbers.
        EXPECT_GE(counts, 1);
        EXPECT_LE(counts, std::abs(c.end - c.start)) << "never more than once per whole number";
        EXPECT_LE(counts, frames) << "never more than once per frame";
        // From 0 to 3 there are about 15 frames for three changes, so no number is skipped and the
        // count must be exactly three.
        if (std::abs(c.end - c.start) <= 3) {
            EXPECT_EQ(counts, std::abs(c.end - c.start));
        }
    }
}

// The hook counts every call whatever the name, so even a call with an empty name would fail the
// test.
TEST_F(WidgetTweens, DoNumberWithEmptySoundNamesPlaysNothing) {
    AddManager();
    auto& label = Box("Label", nullptr).Add<engine::Text>();
    int sounds = 0;
    UIAnimation::SoundPlay = [&](const std::string&) { ++sounds; };
    UIAnimation::DoNumber(&label, 0, 20, "{0}", 0.01f, "", "", nullptr);
    // An end of 20 at a scale of 0.01 gives 0.2 s, raised to the minimum of 0.25 s, so the count
    // is over by then.
    world.RunFor(0.5);
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(label.text(), "20");
}

// With auto reverse the scale ends at one, not at the value it had before the call. Without it the
// scale stays at the target.
TEST_F(WidgetTweens, ScalePopReturnsToOneOnlyWithAutoReverse) {
    for (bool reverse : {true, false}) {
        engine::GameObject& g = world.Spawn(reverse ? "Pop" : "Grow");
        // Starting at 2, which is neither expected result, shows that the final scale comes from
        // the tween and not from the object's old size.
        g.transform()->localScale(glm::vec3(2.0f));
        UIAnimation::DoScale(g.transform(), 1.5f, 0.6f, 0.1f, reverse);
        world.RunFor(1.0);
        EXPECT_NEAR(g.transform()->localScale().x, reverse ? 1.0f : 1.5f, 1e-4f) << reverse;
    }
    // A null target must be reported in the log and must not crash, and no frame is needed to see
    // it.
    UIAnimation::DoScale(nullptr, 1.5f, 0.6f, 0.0f, true);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[UIAnimation] DoScale:  NULL"));
}

// The given start value is used only for the way back: the move sets out from the object's present
// z, and with auto reverse it ends at the start value.
TEST_F(WidgetTweens, MoveZStartsFromTheCurrentZAndComesBackToFromWithAutoReverse) {
    engine::GameObject& g = world.Spawn("Pusher");
    g.transform()->localPosition({0, 0, 3});
    int done = 0;
    float zAfterAFrame = 0.0f;
    UIAnimation::DoMoveZ(g.transform(), -5.0f, 10.0f, 1.0f, 0.0f, true, [&] { ++done; });
    // The object stands at 3 and the start value is -5. After one frame z must still lie between
    // 2.9 and 4, which a jump to -5 would break.
    world.Step(1);
    zAfterAFrame = g.transform()->localPosition().z;
    EXPECT_GT(zAfterAFrame, 2.9f) << "no jump to `from` first";
    EXPECT_LT(zAfterAFrame, 4.0f);
    world.RunFor(1.2);
    EXPECT_NEAR(g.transform()->localPosition().z, -5.0f, 1e-4f);
    EXPECT_EQ(done, 1);

    // This move sets out from -5, where the last one ended. Without auto reverse it stops at the
    // target, and the shared counter must reach exactly two.
    UIAnimation::DoMoveZ(g.transform(), 0.0f, 2.0f, 0.5f, 0.0f, false, [&] { ++done; });
    world.RunFor(0.7);
    EXPECT_NEAR(g.transform()->localPosition().z, 2.0f, 1e-4f);
    EXPECT_EQ(done, 2);
}

// The callback must come exactly once. It may also be left out, as in the null call below, which
// only logs an error.
TEST_F(WidgetTweens, RotateZEndsAtTheAngleAndCallsBack) {
    engine::GameObject& g = world.Spawn("Dial");
    int done = 0;
    UIAnimation::DoRotateZ(g.transform(), 90.0f, 1.0f, 0.0f, [&] { ++done; });
    world.RunFor(0.8);
    EXPECT_NEAR(g.transform()->eulerAngles().z, 90.0f, 0.01f);
    EXPECT_EQ(done, 1);
    UIAnimation::DoRotateZ(nullptr, 90.0f, 1.0f, 0.0f);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "[UIAnimation] DoRotateZ:  NULL"));
}

// The manager is needed here because the fade of an image goes through a hook that it installs.
TEST_F(WidgetTweens, AlphaFadesToAndBackThroughTheImageHook) {
    AddManager();
    auto& img = Box("Flash", nullptr).Add<engine::Image>();
    int done = 0;
    UIAnimation::DoAlpha(&img, 0.2f, 1.0f, 1.0f, 0.0f, true, [&] { ++done; });
    // Taken near the turning point and not exactly on it, hence the wide tolerance of 0.05. The
    // end value below is checked much more closely.
    world.RunFor(0.6);
    EXPECT_NEAR(img.color().a, 1.0f, 0.05f) << "at the top of the flash";
    world.RunFor(0.6);
    EXPECT_NEAR(img.color().a, 0.2f, 1e-4f);
    EXPECT_EQ(done, 1);

    // Without auto reverse the alpha stays at the second value, 0.5, and does not return to the
    // first.
    UIAnimation::DoAlpha(&img, 0.0f, 0.5f, 0.5f, 0.0f, false, [&] { ++done; });
    world.RunFor(0.7);
    EXPECT_NEAR(img.color().a, 0.5f, 1e-4f);
    EXPECT_EQ(done, 2);
    UIAnimation::FadeImageAnim(nullptr, 1, 0, 1, nullptr, nullptr, engine::Ease::Linear);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "FadeImageAnim"));
}

// The object starts away from the origin, so a shake that ended at zero would not pass for one
// that returns to its place.
TEST_F(WidgetTweens, ShakeReturnsToWhereItWasAndCallsBack) {
    engine::GameObject& g = world.Spawn("Camera");
    g.transform()->localPosition({1, 2, 3});
    int done = 0;
    bool moved = false;
    UIAnimation::DoShakeScreen(g.transform(), 0.5f, 2.0f, 0.1f, [&] { ++done; });
    // The offset is gone once the shake has ended, so the movement can only be caught by looking
    // after each frame. The 45 frames are 0.75 s.
    for (int i = 0; i < 45; ++i) {
        world.Step(1);
        if (glm::length(g.transform()->localPosition() - glm::vec3(1, 2, 3)) > 0.01f) moved = true;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(glm::length(g.transform()->localPosition() - glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace uitest
