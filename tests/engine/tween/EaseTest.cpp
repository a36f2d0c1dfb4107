// Eases against their closed forms, and against tweeny's independent equations.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tweeny/tweeny.h>

#include "engine/tween/Ease.h"

using engine::Ease;
using engine::EvaluateEase;

namespace {
const float kPi = 3.14159265358979323846f;
const float kC1 = 1.70158f;
// The InOut form of the back ease uses the overshoot scaled by 1.525, so its expected value below
// is built from kC2 and not from kC1.
const float kC2 = kC1 * 1.525f;

TEST(Ease, MatchesClosedFormsAtKnownPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // An InOut ease at 0.25 is half of its In ease at 0.5, which is how those rows are derived:
    // InCubic(0.5) = 0.125 gives InOutCubic(0.25) = 0.0625, and InBounce(0.5) = 0.234375 gives
    // 0.1171875. Back and elastic InOut rows are the exception, since their constants differ from
    // those of the In form.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::OutQuad, 0.5f, 0.75f},  // the default ease
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(kPi / 4.0f)},
        {Ease::OutSine, 0.5f, std::sin(kPi / 4.0f)},
        {Ease::InOutSine, 0.25f, (1.0f - std::cos(kPi / 4.0f)) / 2.0f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.25f, (1.0f - std::sqrt(0.75f)) / 2.0f},
        {Ease::InBack, 0.5f, (kC1 + 1.0f) * 0.125f - kC1 * 0.25f},
        {Ease::OutBack, 0.5f, 1.0f - (kC1 + 1.0f) * 0.125f + kC1 * 0.25f},
        {Ease::InOutBack, 0.25f, 0.25f * ((kC2 + 1.0f) * 0.5f - kC2) / 2.0f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.25f,
         -std::pow(2.0f, -5.0f) * std::sin((5.0f - 11.125f) * 2.0f * kPi / 4.5f) / 2.0f},
        {Ease::OutBounce, 0.25f, 7.5625f * 0.0625f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f)
            << engine::EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, EveryEaseStartsAndEndsExactlyAndClampsTime) {
    // The loop casts plain numbers to Ease, so it relies on the eases being numbered from 0
    // without gaps up to kEaseCount. An ease added to the enum and the count is covered here
    // without further work.
    for (int i = 0; i < engine::kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        // The ends are compared with EXPECT_EQ and not with a tolerance: a formula that only comes
        // close to 0 or 1, as one built on powers or sines can, does not pass.
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f) << engine::EaseName(e);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f) << engine::EaseName(e);
        EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f) << engine::EaseName(e);
        EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f) << engine::EaseName(e);
        // NaN compares false with everything, so ordinary range checks can let it through. The
        // rule is that it counts as the start and gives 0.
        EXPECT_EQ(EvaluateEase(e, std::nanf("")), 0.0f) << engine::EaseName(e);
    }
}

TEST(Ease, InIsOutMirroredAndInOutIsHalfWayAtTheMiddle) {
    // Families come in threads of In, Out, InOut after Linear.
    for (int i = 1; i + 2 < engine::kEaseCount; i += 3) {
        const Ease in = static_cast<Ease>(i);
        const Ease out = static_cast<Ease>(i + 1);
        const Ease inOut = static_cast<Ease>(i + 2);
        for (float t = 0.05f; t < 1.0f; t += 0.05f) {
            // An In ease is its Out ease turned by half a turn: InQuad(0.3) = 0.09 and
            // OutQuad(0.7) = 0.91, which is 1 - 0.09. The rounding that builds up in t does no
            // harm, because both sides use the same t.
            EXPECT_NEAR(EvaluateEase(in, t), 1.0f - EvaluateEase(out, 1.0f - t), 2e-5f)
                << engine::EaseName(in) << " at " << t;
            // An InOut ease is its own mirror image about (0.5, 0.5), which also forces the value
            // 0.5 at the middle.
            EXPECT_NEAR(EvaluateEase(inOut, t), 1.0f - EvaluateEase(inOut, 1.0f - t), 2e-5f)
                << engine::EaseName(inOut) << " at " << t;
        }
        EXPECT_NEAR(EvaluateEase(inOut, 0.5f), 0.5f, 1e-5f) << engine::EaseName(inOut);
    }
}

TEST(Ease, AgreesWithTweenyEquations) {
    struct Pair {
        Ease ease;
        // Each entry runs its equation from 0 to 1, so the result is the eased progress itself and
        // compares directly with EvaluateEase.
        std::function<float(float)> tweeny;
    };
    using E = tweeny::easing;
    // The Expo and Elastic families, InOutBack and InOutBounce have no pair here. Their shapes are
    // held by the closed forms and the symmetry test above.
    const Pair pairs[] = {
        {Ease::Linear, [](float t) { return E::linear.run(t, 0.0f, 1.0f); }},
        {Ease::InQuad, [](float t) { return E::quadraticIn.run(t, 0.0f, 1.0f); }},
        {Ease::OutQuad, [](float t) { return E::quadraticOut.run(t, 0.0f, 1.0f); }},
        {Ease::InOutQuad, [](float t) { return E::quadraticInOut.run(t, 0.0f, 1.0f); }},
        {Ease::InCubic, [](float t) { return E::cubicIn.run(t, 0.0f, 1.0f); }},
        {Ease::OutCubic, [](float t) { return E::cubicOut.run(t, 0.0f, 1.0f); }},
        {Ease::InOutCubic, [](float t) { return E::cubicInOut.run(t, 0.0f, 1.0f); }},
        {Ease::InQuart, [](float t) { return E::quarticIn.run(t, 0.0f, 1.0f); }},
        {Ease::OutQuart, [](float t) { return E::quarticOut.run(t, 0.0f, 1.0f); }},
        {Ease::InOutQuart, [](float t) { return E::quarticInOut.run(t, 0.0f, 1.0f); }},
        {Ease::InQuint, [](float t) { return E::quinticIn.run(t, 0.0f, 1.0f); }},
        {Ease::OutQuint, [](float t) { return E::quinticOut.run(t, 0.0f, 1.0f); }},
        {Ease::InOutQuint, [](float t) { return E::quinticInOut.run(t, 0.0f, 1.0f); }},
        {Ease::InSine, [](float t) { return E::sinusoidalIn.run(t, 0.0f, 1.0f); }},
        {Ease::OutSine, [](float t) { return E::sinusoidalOut.run(t, 0.0f, 1.0f); }},
        {Ease::InOutSine, [](float t) { return E::sinusoidalInOut.run(t, 0.0f, 1.0f); }},
        {Ease::InCirc, [](float t) { return E::circularIn.run(t, 0.0f, 1.0f); }},
        {Ease::OutCirc, [](float t) { return E::circularOut.run(t, 0.0f, 1.0f); }},
        {Ease::InOutCirc, [](float t) { return E::circularInOut.run(t, 0.0f, 1.0f); }},
        {Ease::OutBounce, [](float t) { return E::bounceOut.run(t, 0.0f, 1.0f); }},
        {Ease::InBounce, [](float t) { return E::bounceIn.run(t, 0.0f, 1.0f); }},
        {Ease::OutBack, [](float t) { return E::backOut.run(t, 0.0f, 1.0f); }},
        {Ease::InBack, [](float t) { return E::backIn.run(t, 0.0f, 1.0f); }},
    };
    // The step is 1/16, which a float holds exactly, so the loop takes the 15 inner points and
    // leaves out both ends.
    for (const auto& p : pairs)
        for (float t = 0.0625f; t < 1.0f; t += 0.0625f)
            EXPECT_NEAR(EvaluateEase(p.ease, t), p.tweeny(t), 1e-4f)
                << engine::EaseName(p.ease) << " at " << t;
}

TEST(Ease, OvershootShapesTheBackEases) {
    EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.5f, 0.0f), 0.875f, 1e-6f);  // no overshoot: a plain cubic
    // The third argument is the overshoot. At t = 0.8 the ease is 1 - (c + 1) * 0.008 + c * 0.04:
    // 1.088 for c = 3, but about 1.046 for the default 1.70158.
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.8f, 3.0f), EvaluateEase(Ease::OutBack, 0.8f));
}

TEST(Ease, EveryEaseIsNamedInFamilyOrder) {
    // Linear, then each family as In, Out, InOut: the order the numbers of the eases follow.
    const char* const families[] = {"Sine", "Quad", "Cubic", "Quart",   "Quint",
                                    "Expo", "Circ", "Back",  "Elastic", "Bounce"};
    std::vector<std::string> expected = {"Linear"};
    // The family is the outer loop and the way the inner one, so InSine, OutSine and InOutSine get
    // 1 to 3 and the Quad eases 4 to 6.
    for (const char* f : families)
        for (const char* way : {"In", "Out", "InOut"}) expected.push_back(std::string(way) + f);
    // This has to be an ASSERT: with more eases than names, the loop below would index past the
    // end of the vector.
    ASSERT_EQ(static_cast<int>(expected.size()), engine::kEaseCount);
    for (int i = 0; i < engine::kEaseCount; ++i)
        EXPECT_EQ(engine::EaseName(static_cast<Ease>(i)), expected[static_cast<std::size_t>(i)])
            << "ease " << i;
    // Numbers outside the enum, the first one past the end as well as a far one, must give a
    // printable name. EXPECT_STREQ compares the text, where EXPECT_EQ on two C strings would
    // compare pointers.
    EXPECT_STREQ(engine::EaseName(static_cast<Ease>(engine::kEaseCount)), "Unknown");
    EXPECT_STREQ(engine::EaseName(static_cast<Ease>(255)), "Unknown");
}

}  // namespace
