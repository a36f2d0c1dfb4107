// Shakes: bounded by strength, back home at the end, whole units when snapping, repeatable.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/testing/TestWorld.h"
#include "engine/tween/ShakeTween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace {

class Shake : public ::testing::Test {
protected:
    // The world is a member, so it is already built when this body installs the tweens on it.
    Shake() { engine::InstallTweens(world); }

    // Runs a shake to its end, recording every local position on the way.
    std::vector<glm::vec3> Record(engine::Transform& t, float duration, glm::vec3 strength, int vibrato = 10,
                                  float randomness = 90.0f, bool snapping = false, bool fadeOut = true) {
        std::vector<glm::vec3> seen;
        // The callback holds references to seen and t. That works because the shake runs to its
        // end before Record returns.
        engine::ShakePosition(t, duration, strength, vibrato, randomness, snapping, fadeOut).OnUpdate([&] {
            seen.push_back(t.localPosition());
        });
        // The extra 0.1 s makes sure the last step has run, so the position read after this call
        // is the final one.
        world.RunFor(duration + 0.1);
        return seen;
    }

    engine::testing::World world;
};

TEST_F(Shake, NeverLeavesTheStrengthBoxAndReturnsHome) {
    struct Case {
        glm::vec3 strength;
        int vibrato;
        float randomness;
        bool fadeOut;
    };
    const Case cases[] = {
        {glm::vec3(1.0f), 10, 90.0f, true},
        {glm::vec3(3.0f, 0.5f, 2.0f), 20, 180.0f, false},
        {glm::vec3(10.0f, 10.0f, 0.0f), 10, 90.0f, true},  // a flat shake, as on a screen
        {glm::vec3(0.0f, 4.0f, 0.0f), 30, 45.0f, false},
    };
    const glm::vec3 home(2.0f, -1.0f, 7.0f);
    for (const auto& c : cases) {
        auto& g = world.Spawn("Shaken");
        g.transform()->localPosition(home);
        const auto seen = Record(*g.transform(), 1.0f, c.strength, c.vibrato, c.randomness, false, c.fadeOut);
        // Without enough samples the bounds below would pass while checking next to nothing.
        ASSERT_GT(seen.size(), 50u);
        glm::vec3 reach(0.0f);
        for (const auto& p : seen) {
            const glm::vec3 off = glm::abs(p - home);
            // The bound holds for each axis on its own: with strength (3, 0.5, 2), y may move by
            // at most 0.5 even while x is far out.
            for (int i = 0; i < 3; ++i) EXPECT_LE(off[i], c.strength[i] + 1e-4f) << "axis " << i;
            reach = glm::max(reach, off);
        }
        for (int i = 0; i < 3; ++i) {
            if (c.strength[i] == 0.0f) {
                EXPECT_EQ(reach[i], 0.0f) << "an axis of strength 0 stays put";
            }
        }
        // The upper bounds alone would accept a shake that stands still. For strength (1, 1, 1)
        // the reach must exceed 0.3 * 1.732, about 0.52.
        EXPECT_GT(glm::length(reach), 0.3f * glm::length(c.strength)) << "it did shake";
        EXPECT_EQ(g.transform()->localPosition(), home) << "exactly back where it began";
    }
}

TEST_F(Shake, SnappingKeepsWholeUnits) {
    auto& g = world.Spawn("Gift");
    g.transform()->localPosition(glm::vec3(100.0f, 40.0f, 0.0f));
    const auto seen = Record(*g.transform(), 0.9f, glm::vec3(10.0f), 10, 90.0f, /*snapping=*/true);
    ASSERT_FALSE(seen.empty());
    for (const auto& p : seen)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(p[i], std::round(p[i])) << "axis " << i;
}

TEST_F(Shake, FadeOutShrinksAndVibratoSetsTheRhythm) {
    auto& t = *world.Spawn("Faded").transform();
    auto h = engine::ShakePosition(t, 2.0f, 5.0f, 10);
    // The points exist as soon as the shake is made, since no frame has run yet. The reference
    // points into the tween, so the world must not be stepped to the shake's end while it is in
    // use.
    const auto& pts = static_cast<engine::ShakeTween*>(h.core())->points();
    ASSERT_EQ(pts.size(), 21u) << "10 shakes a second for 2 s";
    EXPECT_EQ(pts.front(), glm::vec3(0.0f));
    EXPECT_EQ(pts.back(), glm::vec3(0.0f));
    // The first and last points are zero and are left out. Between them the length falls in a
    // straight line: point 5 is 5 * (1 - 5/20) = 3.75 from home.
    for (std::size_t k = 1; k + 1 < pts.size(); ++k)
        EXPECT_NEAR(glm::length(pts[k]), 5.0f * (1.0f - static_cast<float>(k) / 20.0f), 1e-3f)
            << "point " << k;
    // Straight back every time without randomness: the points alternate along one line.
    auto line = engine::ShakePosition(t, 1.0f, 1.0f, 10, 0.0f, false, false);
    const auto& lp = static_cast<engine::ShakeTween*>(line.core())->points();
    // Starts at 2 because point 0 is home, which has no opposite to compare point 1 with.
    for (std::size_t k = 2; k + 1 < lp.size(); ++k)
        EXPECT_NEAR(glm::distance(lp[k], -lp[k - 1]), 0.0f, 1e-5f) << "point " << k;
}

TEST_F(Shake, SameSeedSameShake) {
    auto run = [](std::uint32_t seed) {
        engine::testing::World w(1.0f / 60.0f, seed);
        engine::InstallTweens(w);
        auto& t = *w.Spawn("S").transform();
        auto h = engine::ShakePosition(t, 0.5f, 2.0f);
        // The lambda returns by value, so the points are copied out before w and its tweens are
        // gone.
        return static_cast<engine::ShakeTween*>(h.core())->points();
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

}  // namespace
