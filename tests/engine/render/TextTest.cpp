/*
 * Lays out short strings with the default font and compares lines, quads and sizes with worked
 * values, then checks the bounds of the mesh a text component builds. The default font is kept
 * between calls and its search folder is static, so the test that redirects the folder has to put
 * it back and drop the kept font for the tests after it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/render/Font.h"
#include "engine/render/TextMesh.h"

namespace engine {
namespace {

TEST(Font, LaysOutLinesWithAlignment) {
    auto font = Font::Default();
    ASSERT_FALSE(font->isFallback()) << "fonts-dejavu-core is a build dependency";
    const GlyphLayout one = font->Layout("Crowd", 40.0f);
    EXPECT_EQ(one.lines, 1);
    EXPECT_EQ(one.quads.size(), 5u);
    EXPECT_NEAR(one.size.y, 40.0f, 1e-4f);
    // Eleven characters against five; 1.8 rather than 2 leaves room for the second c being
    // narrower than the capital.
    EXPECT_GT(font->MeasureWidth("Crowd crowd", 40.0f), one.size.x * 1.8f);
    EXPECT_NEAR(font->MeasureWidth("Crowd", 80.0f), one.size.x * 2.0f, 0.5f);

    const GlyphLayout two = font->Layout("Wide line\nab", 40.0f, TextAlignment::Center);
    EXPECT_EQ(two.lines, 2);
    EXPECT_NEAR(two.size.y, 80.0f, 1e-4f);
    const float narrow = font->MeasureWidth("ab", 40.0f);
    // "a" of the second line starts half the difference in.
    const GlyphQuad& a = two.quads[8];
    // "Wide line" takes characters 0 to 8 and the newline is 9, so the "a" is 10. Its quad is
    // number 8 because the space and the newline make none.
    EXPECT_EQ(a.source, 10);
    // The left edge of the same glyph laid out alone cancels its side bearing, leaving only the
    // shift from centring.
    const float aLeftAlone = font->Layout("ab", 40.0f).quads[0].p0.x;
    EXPECT_NEAR(a.p0.x - aLeftAlone, (two.size.x - narrow) * 0.5f, 0.5f);
    EXPECT_GT(a.p0.y, 40.0f) << "the second line is below the first (y down)";
    for (const auto& q : two.quads) {
        EXPECT_GE(q.uv0.x, 0.0f);
        EXPECT_LE(q.uv1.x, 1.0f);
        EXPECT_LT(q.uv0.y, q.uv1.y);
    }
}

TEST(Font, UnknownCharactersAndBadUtf8DrawAsQuestionMarks) {
    auto font = Font::Default();
    const GlyphLayout known = font->Layout("?", 30.0f);
    const GlyphLayout odd = font->Layout("\xE2\x82\xAC\xFF", 30.0f);  // euro sign (not baked), stray byte
    ASSERT_EQ(odd.quads.size(), 2u);
    EXPECT_EQ(odd.quads[0].uv0, known.quads[0].uv0);
    EXPECT_TRUE(font->HasGlyph(U'\u00E9')) << "Latin-1 is baked";
}

TEST(Font, WithoutAFontFileTheStrokeFontStandsInWithOneError) {
    ScopedLogCapture log;
    const std::string saved = Font::searchFolder;
    Font::searchFolder = "/nonexistent/fonts";
    // Without this the font found earlier would be handed out again and the changed folder never
    // searched.
    Font::ForgetDefaults();
    auto font = Font::Default();
    auto again = Font::Default();
    Font::searchFolder = saved;
    Font::ForgetDefaults();
    EXPECT_TRUE(font->isFallback());
    EXPECT_EQ(font, again);
    EXPECT_EQ(log->Count(LogLevel::Error, "no TrueType font"), 1) << log->Dump();
    const GlyphLayout l = font->Layout("Hi", 24.0f);
    EXPECT_GT(l.quads.size(), 2u) << "strokes become quads";
    EXPECT_GT(l.size.x, 0.0f);
}

TEST(TextMesh, AnchorsTheBlockOnTheOriginAndRebuildsOnlyOnChange) {
    testing::World world;
    auto& text = world.Spawn("Label").Add<TextMesh>();
    text.text = "+10";
    text.characterSize = 2.0f;
    // The reference is read again after each later change, so mesh() has to be called first to
    // bring it up to date.
    const auto& m = text.mesh();
    const glm::vec3 centreMin = m->boundsMin(), centreMax = m->boundsMax();
    // The advance box is centred; the ink inside it may sit a little off by the side bearings.
    EXPECT_NEAR(centreMin.x, -centreMax.x, 0.03f * (centreMax.x - centreMin.x));
    EXPECT_LT(centreMax.y - centreMin.y, 2.0f);
    EXPECT_GT(centreMax.y - centreMin.y, 1.0f) << "glyphs of a 2 m line are over a metre tall";
    const auto version = m->version();
    text.mesh();
    EXPECT_EQ(m->version(), version);

    text.anchor = TextAnchor::LowerLeft;
    text.mesh();
    EXPECT_GT(m->version(), version);
    EXPECT_GE(m->boundsMin().x, -1e-3f);
    EXPECT_GE(m->boundsMin().y, -1e-3f);
    text.anchor = TextAnchor::UpperRight;
    text.mesh();
    EXPECT_LE(m->boundsMax().x, 1e-3f);
    EXPECT_LE(m->boundsMax().y, 1e-3f);
    text.text.clear();
    EXPECT_EQ(text.mesh()->indexCount(), 0);
}

}  // namespace
}  // namespace engine
