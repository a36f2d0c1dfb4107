// Colour gradients: colour and alpha keys blended (or held) along 0..1.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/Gradient.h"

namespace engine {
namespace {

TEST(Gradient, EvaluatesItsKeysAsATable) {
    const Color red = colors::red, blue = colors::blue, green = colors::green;
    // Colour and alpha have separate keys and blend separately. At 0.25 the colour is halfway from
    // red at 0 to blue at 0.5, while alpha has gone a quarter of the way from 1 to 0, giving 0.75.
    const Gradient blend({{red, 0.0f}, {blue, 0.5f}, {green, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    // Fixed mode takes the next key at or after the time. At 0.3 that is blue at 0.75 and alpha
    // 0.2 at 0.5; at 0.6 the alpha has moved on to 0.8. Past the last key, that key's value stays.
    const Gradient fixed({{red, 0.25f}, {blue, 0.75f}}, {{0.2f, 0.5f}, {0.8f, 1.0f}}, GradientMode::Fixed);
    // Listed out of order: the keys still count by their times.
    const Gradient shuffled({{green, 1.0f}, {red, 0.0f}, {blue, 0.5f}}, {{0.0f, 1.0f}, {1.0f, 0.0f}});
    // The keys cover only 0.4 to 0.6, so times outside that span test the ends, and the lone alpha
    // key must serve every time.
    const Gradient inner({{red, 0.4f}, {blue, 0.6f}}, {{0.5f, 0.3f}});
    const Gradient none({}, {});
    struct Case {
        const char* what;
        const Gradient* g;
        float t;
        Color want;
    };
    const Case cases[] = {
        {"start", &blend, 0.0f, {1, 0, 0, 1}},
        {"halfway to the middle key", &blend, 0.25f, {0.5f, 0, 0.5f, 0.75f}},
        {"on the middle key", &blend, 0.5f, {0, 0, 1, 0.5f}},
        {"between the last two", &blend, 0.75f, {0, 0.5f, 0.5f, 0.25f}},
        {"end", &blend, 1.0f, {0, 1, 0, 0}},
        {"below 0 clamps", &blend, -3.0f, {1, 0, 0, 1}},
        {"above 1 clamps", &blend, 7.0f, {0, 1, 0, 0}},
        {"not a number reads as 0", &blend, std::numeric_limits<float>::quiet_NaN(), {1, 0, 0, 1}},
        {"fixed: before the first key", &fixed, 0.1f, {1, 0, 0, 0.2f}},
        {"fixed: holds the next key", &fixed, 0.3f, {0, 0, 1, 0.2f}},
        {"fixed: past the middle alpha key", &fixed, 0.6f, {0, 0, 1, 0.8f}},
        {"fixed: after the last key", &fixed, 0.9f, {0, 0, 1, 0.8f}},
        {"keys in any order", &shuffled, 0.75f, {0, 0.5f, 0.5f, 0.25f}},
        {"before the first key keeps it", &inner, 0.1f, {1, 0, 0, 0.5f}},
        {"after the last key keeps it", &inner, 0.9f, {0, 0, 1, 0.5f}},
        {"a single alpha key holds everywhere", &inner, 0.5f, {0.5f, 0, 0.5f, 0.5f}},
        {"no keys: opaque white", &none, 0.5f, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const Color got = c.g->Evaluate(c.t);
        // Blending rounds, so channels are compared with a small tolerance.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-5f) << c.what << ", channel " << i;
    }
    const Color plain = Gradient().Evaluate(0.3f);
    EXPECT_EQ(plain, colors::white) << "a new gradient is white and opaque";
}

}  // namespace
}  // namespace engine
