// UI text is laid out with the metrics of the very atlas it is drawn from, so a label's width
// is the width of its glyphs on the screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Font.h"
#include "engine/render/FontAtlasMetrics.h"
#include "engine/render/UiFontCache.h"
#include "engine/render/UiGeometry.h"
#include "engine/ui/FallbackFontMetrics.h"

namespace engine {
namespace {

float Sum(const FontMetrics& m, const std::string& text, float size, bool bold) {
    float w = 0.0f;
    for (char c : text) w += m.Advance("DejaVuSans", size, bold, static_cast<unsigned char>(c));
    return w;
}

TEST(FontAtlasMetrics, WidthsAreTheBakedAtlasAdvances) {
    const FontAtlasMetrics metrics;
    struct Case {
        const char* text;
        float size;
        bool bold;
    };
    for (const Case c : {Case{"Play", 24, false}, Case{"THRONG", 48, true}, Case{"iiiii", 16, false},
                         Case{"Hold and drag", 40, false}, Case{"WWW", 90, false}}) {
        const auto& font = UiFontCache::Get("DejaVuSans", c.bold, c.size);
        if (font->isFallback()) GTEST_SKIP() << "no DejaVu fonts here";
        // The pen positions the atlas lays out with, at the size the text shows at.
        EXPECT_NEAR(Sum(metrics, c.text, c.size, c.bold), font->MeasureWidth(c.text, c.size), 1e-3f)
            << c.text;
    }
    // Real proportions, not the fallback's fixed half em.
    EXPECT_LT(Sum(metrics, "iiii", 40, false), 0.6f * Sum(metrics, "MMMM", 40, false));
    EXPECT_GT(Sum(metrics, "THRONG", 40, true), Sum(metrics, "THRONG", 40, false)) << "bold is wider";
    EXPECT_NE(Sum(metrics, "Play", 40, false), Sum(FallbackFontMetrics(), "Play", 40, false));
}

TEST(FontAtlasMetrics, AdvancesScaleWithSizeAcrossBakedSizes) {
    const FontAtlasMetrics metrics;
    if (UiFontCache::Get("DejaVuSans", false, 12)->isFallback()) GTEST_SKIP() << "no DejaVu fonts here";
    // 12 px and 48 px come from different atlases; the advance per pixel of size stays the same.
    const float small = Sum(metrics, "Crowd runner", 12, false) / 12.0f;
    const float large = Sum(metrics, "Crowd runner", 48, false) / 48.0f;
    EXPECT_NEAR(small, large, 0.002f);
    EXPECT_NEAR(metrics.Ascent("DejaVuSans", 30) + metrics.Descent("DejaVuSans", 30), 30.0f, 1e-3f);
}

TEST(FontAtlasMetrics, DrawnGlyphsEndWhereTheLayoutSaysTheLineEnds) {
    const FontAtlasMetrics metrics;
    const std::string text = "Hold and drag";
    const float size = 32.0f;
    if (UiFontCache::Get("DejaVuSans", false, size)->isFallback()) GTEST_SKIP() << "no DejaVu fonts here";
    const float width = Sum(metrics, text, size, false);
    DrawItem d;
    d.kind = DrawItem::Kind::Text;
    d.text = text;
    d.font = "DejaVuSans";
    d.fontSize = size;
    d.corners[0] = {0, 0};
    d.corners[1] = {0, 40};
    d.corners[2] = {width, 40};
    d.corners[3] = {width, 0};
    d.baseline = {0, 10};
    UiGeometry g;
    g.Build({d});
    float right = 0.0f;
    for (const UiVertex& v : g.vertices) right = std::max(right, v.position.x);
    // The last glyph's ink ends a little inside its advance ("g" has a small right bearing).
    EXPECT_LE(right, width + 1.0f);
    EXPECT_GT(right, width - 0.15f * size);
}

}  // namespace
}  // namespace engine
