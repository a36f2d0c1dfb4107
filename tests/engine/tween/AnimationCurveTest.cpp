/*
 * Evaluates keyframed curves at chosen times and compares the results with values worked out by
 * hand. The curves come from the Linear and EaseInOut factories, from literal key lists or from
 * keys added one at a time, and are then read at the keys, between them and outside them. The
 * cases cover how tangents shape a segment, how an infinite tangent holds a value, how time is
 * clamped or wrapped beyond the keys, and how keys keep their time order.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/tween/AnimationCurve.h"

using engine::AnimationCurve;
using engine::CurveWrap;
using engine::Keyframe;

namespace {

TEST(AnimationCurve, LinearKeysInterpolateStraight) {
    const AnimationCurve c = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
    struct Case {
        float t, v;
    };
    for (auto k : {Case{1.0f, 2.0f}, Case{1.5f, 3.0f}, Case{2.0f, 4.0f}, Case{2.75f, 5.5f}, Case{3.0f, 6.0f}})
        EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-5f) << "t " << k.t;
}

TEST(AnimationCurve, FlatTangentsGiveASmoothStep) {
    const AnimationCurve c = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 10.0f);
    for (float s : {0.1f, 0.25f, 0.5f, 0.8f}) {
        // s is the fraction of the 2 s span: s = 0.25 is time 0.5, where 3 * 0.0625 - 2 * 0.015625
        // = 0.15625, so the curve reads 1.5625.
        const float smooth = 3.0f * s * s - 2.0f * s * s * s;
        EXPECT_NEAR(c.Evaluate(2.0f * s), 10.0f * smooth, 1e-4f) << "s " << s;
    }
}

TEST(AnimationCurve, HermiteUsesTheTangentsOfEachSegment) {
    // Up with slope 2 into a peak at (1, 1), down to (2, 0): the middle of the first segment is
    // h00*0 + h10*1*0 + h01*1 + h11*1*0 = 0.5 with flat peak, and the key values are hit.
    const AnimationCurve jump{Keyframe{0.0f, 0.0f, 0.0f, 2.0f}, Keyframe{1.0f, 1.0f, 0.0f, 0.0f},
                              Keyframe{2.0f, 0.0f, -2.0f, 0.0f}};
    // s = 0.5: h10 = 0.125, h01 = 0.5 -> 0.125 * 2 + 0.5 = 0.75
    EXPECT_NEAR(jump.Evaluate(0.5f), 0.75f, 1e-6f);
    EXPECT_NEAR(jump.Evaluate(1.5f), 0.75f, 1e-6f);  // mirrored segment
    EXPECT_FLOAT_EQ(jump.Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(jump.Evaluate(2.0f), 0.0f);
}

TEST(AnimationCurve, ClampsOutsideItsKeysByDefault) {
    const AnimationCurve c = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(-5.0f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(7.0f), 3.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    const AnimationCurve single{Keyframe{2.0f, 4.0f}};
    EXPECT_FLOAT_EQ(single.Evaluate(-1.0f), 4.0f);
}

TEST(AnimationCurve, LoopAndPingPongWrapTime) {
    AnimationCurve c = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    c.postWrapMode = CurveWrap::Loop;
    c.preWrapMode = CurveWrap::PingPong;
    // The keys span 0 to 1, so the loop period is 1 and 2.25 drops two whole periods to read 0.25.
    EXPECT_NEAR(c.Evaluate(2.25f), 0.25f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(-0.25f), 0.25f, 1e-5f);  // bounced back off the start
    // Going back from 0 the value climbs to 1 at -1 and then falls again, so -1.25 reads 1 - 0.25
    // = 0.75.
    EXPECT_NEAR(c.Evaluate(-1.25f), 0.75f, 1e-5f);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheValueUntilTheNextKey) {
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step{Keyframe{0.0f, 1.0f, 0.0f, inf}, Keyframe{1.0f, 5.0f, inf, 0.0f}};
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, KeysStaySortedAndSameTimeReplaces) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(2.0f, 20.0f), 0);
    EXPECT_EQ(c.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(c.AddKey(1.0f, 10.0f), 1);
    // A key at a time already present takes over that key's slot, so the index is 1 again and the
    // length stays 3.
    EXPECT_EQ(c.AddKey(1.0f, 15.0f), 1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_FLOAT_EQ(c[1].value, 15.0f);
    EXPECT_FLOAT_EQ(c.startTime(), 0.0f);
    EXPECT_FLOAT_EQ(c.endTime(), 2.0f);
    c.RemoveKey(1);
    EXPECT_EQ(c.length(), 2);
    EXPECT_NEAR(c.Evaluate(1.0f), 10.0f, 1e-4f);  // flat tangents, middle of 0..20
}

}  // namespace
