// Alpha on colour values and the hex and rich-text forms of colours.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "game/util/ColorExtend.h"

using game::ColorExtend;
using Color = ColorExtend::Color;

namespace {

// Checks the colour helpers that work on plain values: replacing the alpha, writing hex digits and
// wrapping text in a colour tag. An int alpha is on a scale of 0 to 255 and a float alpha on 0 to
// 1, so the argument's type picks the scale. The tag carries the hex form, so its fallback shows
// up there too.
TEST(ColorExtend, SetAlphaKeepsTheColourAndTakesANegativeAlphaAsOpaque) {
    const Color teal(0.1f, 0.6f, 0.7f, 0.3f);
    struct Case {
        Color got;
        float wantAlpha;
    };
    const Case cases[] = {
        {ColorExtend::SetAlpha(teal, 128), 128.0f / 255.0f},
        {ColorExtend::SetAlpha(teal, 0), 0.0f},
        {ColorExtend::SetAlpha(teal, 255), 1.0f},
        {ColorExtend::SetAlpha(teal, -1), 1.0f},
        {ColorExtend::SetAlpha(teal, 0.25f), 0.25f},
        {ColorExtend::SetAlpha(teal, -0.5f), 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.got.a, c.wantAlpha);
        // Putting teal's own alpha back lets one comparison check red, green and blue alone.
        EXPECT_EQ(Color(c.got.r, c.got.g, c.got.b, 0.3f), teal);
    }
}

TEST(ColorExtend, ConverterColorWritesEightHexDigitsWithTheGivenAlpha) {
    struct Case {
        Color color;
        int alpha;
        const char* want;
    };
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5, written as 80, and 0.2 gives 51,
    // written as 33. A negative alpha clamps to 00 here, whereas SetAlpha takes it as opaque.
    const Case cases[] = {
        {{1, 0, 0, 1}, 255, "FF0000FF"},
        {{1, 0, 0, 1}, 0, "FF000000"},  // the colour's own alpha is replaced
        {{0, 0.5f, 1, 0.2f}, 128, "0080FF80"},
        {{2, -1, 0.2f, 1}, 300, "FF0033FF"},  // out of range: clamped
        {{0, 0, 0, 0}, -5, "00000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorExtend::ConverterColor(c.color, c.alpha), c.want) << c.want;
}

TEST(ColorExtend, ARichTextColourTagWrapsTheText) {
    EXPECT_EQ(ColorExtend::ConvertStringColor("Boss", Color(1, 0, 0, 1)), "<color=#FF0000FF>Boss</color>");
    EXPECT_EQ(ColorExtend::ConvertStringColor("", Color(0, 1, 0, 0)), "<color=#00FF00FF></color>")
        << "always opaque";
}

TEST(ColorExtend, AColourThatCannotBeWrittenLogsAndFallsBackToRed) {
    engine::ScopedLogCapture log;
    const Color broken(std::numeric_limits<float>::quiet_NaN(), 0, 0, 1);
    // Unlike a normal result, the fallback brings its own "#" and has six digits without an alpha.
    EXPECT_EQ(ColorExtend::ConverterColor(broken, 255), "#BE0A00");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "RGBConverter: ")) << log->Dump();
    // Inside a tag the fallback keeps one "#", so the text still reads as a colour.
    EXPECT_EQ(ColorExtend::ConvertStringColor("x", broken), "<color=#BE0A00>x</color>");
}

}  // namespace
