// Text layout with the fallback metrics (a glyph is half an em, lines 1.2 em): wrapping,
// alignment, truncation, preferred sizes, best fit and what reaches the draw list.
#include <functional>
#include <memory>
#include "UiFixture.h"

#include "engine/ui/FontMetrics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"

namespace {

using uitest::UiFixture;

using engine::Rect;
using engine::TextAnchor;
using engine::TextGenerator;
using engine::TextSettings;

// Metrics twice as wide as the fallback's, to tell a layout made with them from one made without.
struct Wide : engine::FontMetrics {
    // A whole em for each glyph, against half an em in the fallback: at size 12 a glyph takes 12
    // instead of 6.
    float Advance(const std::string&, float size, bool, char32_t) const override { return size; }
    float Ascent(const std::string&, float size) const override { return size * 0.8f; }
    float Descent(const std::string&, float size) const override { return size * 0.2f; }
    // The same 1.2 em as the fallback, so it is the widths that tell the two layouts apart.
    float LineHeight(const std::string&, float size) const override { return size * 1.2f; }
};

// Settings the tests start from, returned by value so that each can alter its own copy. Wrapping
// is on unless a test turns it off.
TextSettings At20() {
    TextSettings s;
    s.style.size = 20.0f;  // glyphs 10 wide, lines 24 apart, 16 above the baseline
    return s;
}

// Joins the runs of each line, so a line in several styles compares as one plain string. A blank
// line gives an empty string and still counts.
std::vector<std::string> LineTexts(const engine::TextLayout& l) {
    std::vector<std::string> out;
    for (const auto& line : l.lines) {
        std::string t;
        for (const auto& r : line.runs) t += r.text;
        out.push_back(t);
    }
    return out;
}

TEST(TextLayout, WrapsAtWordsAndBreaksWordsLongerThanALine) {
    struct Case {
        const char* text;
        float width;
        bool wrap;
        std::vector<std::string> lines;
    };
    // With glyphs 10 wide, "hello world" needs 110: it fits in 115 but not in 105, where "world"
    // moves down and joins "foo" at 90. A width of 45 holds four whole glyphs, so the ten-letter
    // word splits 4, 4, 2. A blank line between newlines is kept, yet empty text has no lines at
    // all.
    const Case cases[] = {
        {"hello world foo", 115, true, {"hello world", "foo"}},
        {"hello world foo", 105, true, {"hello", "world foo"}},
        {"hello world foo", 50, false, {"hello world foo"}},
        {"abcdefghij", 45, true, {"abcd", "efgh", "ij"}},
        {"one\ntwo\n\nfour", 500, true, {"one", "two", "", "four"}},
        {"", 100, true, {}},
    };
    for (const Case& c : cases) {
        TextSettings s = At20();
        s.wrap = c.wrap;
        const auto layout = TextGenerator::Generate(c.text, s, Rect{0, 0, c.width, 1000});
        EXPECT_EQ(LineTexts(layout), c.lines) << c.text << " in " << c.width;
    }
    // The space at the break belongs to neither line: the first is 11 glyphs, 110 and not 120. Two
    // lines of 24 make the height 48.
    const auto l = TextGenerator::Generate("hello world foo", At20(), Rect{0, 0, 115, 1000});
    EXPECT_FLOAT_EQ(l.lines[0].width, 110.0f);
    EXPECT_FLOAT_EQ(l.lines[1].width, 30.0f);
    EXPECT_FLOAT_EQ(l.height, 48.0f);
}

TEST(TextLayout, AlignsLinesAndTheBlock) {
    struct Case {
        TextAnchor anchor;
        float x, baseline;  // of the single line "abcd" (40 wide, 24 tall) in a 200 x 100 box at (0, 0)
    };
    // The y axis points up and the baseline lies 16 below the block's top. Upper: 100 - 16 = 84.
    // Middle: the spare 76 is halved, so the top is at 62 and the baseline at 46. Lower: the top
    // is at 24, the baseline at 8. Across, the spare 160 goes 0, 80 or 160 to the left of the
    // text.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 84},     {TextAnchor::UpperCenter, 80, 84},
        {TextAnchor::MiddleCenter, 80, 46}, {TextAnchor::MiddleRight, 160, 46},
        {TextAnchor::LowerLeft, 0, 8},      {TextAnchor::LowerRight, 160, 8},
    };
    for (const Case& c : cases) {
        TextSettings s = At20();
        s.alignment = c.anchor;
        const auto l = TextGenerator::Generate("abcd", s, Rect{0, 0, 200, 100});
        ASSERT_EQ(l.lines.size(), 1u);
        EXPECT_FLOAT_EQ(l.lines[0].runs[0].x, c.x) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(l.lines[0].baseline, c.baseline) << static_cast<int>(c.anchor);
    }
}

TEST(TextLayout, TruncatesLinesBelowTheBoxAndSizesRunsByTheirTags) {
    TextSettings s = At20();
    s.truncate = true;
    // Three lines need 72 and the box has 50, so only two whole lines (48) stay. With truncation
    // off the third runs out below the box.
    auto l = TextGenerator::Generate("a\nb\nc", s, Rect{0, 0, 100, 50});
    EXPECT_EQ(LineTexts(l), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(l.truncated);
    s.truncate = false;
    EXPECT_EQ(TextGenerator::Generate("a\nb\nc", s, Rect{0, 0, 100, 50}).lines.size(), 3u);

    // The big run is 40 x 1.2 = 48 tall, and its one glyph is 20 wide.
    l = TextGenerator::Generate("x<size=40>Y</size>z", At20(), Rect{0, 0, 500, 500});
    ASSERT_EQ(l.lines.size(), 1u);
    ASSERT_EQ(l.lines[0].runs.size(), 3u);
    EXPECT_FLOAT_EQ(l.lines[0].runs[2].x, 30.0f) << "10 + 20 for the big Y";
    EXPECT_FLOAT_EQ(l.lines[0].height, 48.0f) << "the tallest run sets the line";
    // With rich text off the tags are ordinary characters and must appear in the line.
    s.richText = false;
    EXPECT_EQ(LineTexts(TextGenerator::Generate("<b>x</b>", s, Rect{0, 0, 500, 500}))[0], "<b>x</b>");
}

TEST(TextLayout, BestFitPicksTheLargestSizeThatFits) {
    // Best fit searches from minSize to maxSize; the style's own 20 is no upper limit, as the
    // results 25 and 40 show.
    TextSettings s = At20();
    s.bestFit = true;
    s.minSize = 10;
    s.maxSize = 40;
    // "abcd" is 2 em wide and 1.2 em tall: the height limits it to 25 in a 100 x 30 box.
    EXPECT_FLOAT_EQ(TextGenerator::Generate("abcd", s, Rect{0, 0, 100, 30}).fontSize, 25.0f);
    // The word is 2 em wide, so a width of 30 allows 15. A larger size would fit the height only
    // by breaking the word.
    EXPECT_FLOAT_EQ(TextGenerator::Generate("abcd", s, Rect{0, 0, 30, 300}).fontSize, 15.0f)
        << "a taller box does not let it split the word over lines";
    // Fitting a width of 10 would take size 5, so the minimum wins and the word no longer fits on
    // one line.
    EXPECT_FLOAT_EQ(TextGenerator::Generate("abcd", s, Rect{0, 0, 10, 300}).fontSize, 10.0f)
        << "never below the minimum";
    EXPECT_FLOAT_EQ(TextGenerator::Generate("abcd", s, Rect{0, 0, 1000, 1000}).fontSize, 40.0f);
}

TEST_F(UiFixture, TextReportsPreferredSizesAndDrawsRunsInScreenPixels) {
    // Half the fixture's 1080 x 1920, so draw items come out at half their canvas size while the
    // label's own sizes stay in canvas units.
    engine::Screen::SetSize(540, 960);  // half scale
    auto& g = Box("Label", {0, 0}, {115, 100});
    auto& text = g.Add<engine::Text>();
    text.fontSize(20);
    text.text("hello world <color=#ff0000>foo</color>");
    // The width without wrapping: 15 visible glyphs of 10. The colour tags take no room.
    EXPECT_FLOAT_EQ(text.preferredWidth(), 150.0f);
    EXPECT_FLOAT_EQ(text.preferredHeight(), 48.0f) << "wrapped at its 115 width";
    world.Step(1);
    const auto list = canvas->CollectDrawList();
    // One item for each run: the first line, then the red word on the second. The space where the
    // line wrapped is not drawn.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, engine::DrawItem::Kind::Text);
    EXPECT_EQ(list[0].text, "hello world");
    EXPECT_EQ(list[1].text, "foo");
    EXPECT_EQ(list[1].color, glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(list[1].fontSize, 10.0f) << "20 canvas units at half scale";
    // The box's top-left is at (270 - 28.75, 480 + 25); the second baseline is 24 + 16 below it.
    EXPECT_TRUE(uitest::Near(list[1].baseline, {270.0f - 28.75f, 480.0f + 25.0f - 20.0f}));
}

// A label keeps its layout between frames; whatever changes what it would look like must show
// on the next read, exactly as a fresh layout.
TEST_F(UiFixture, AKeptLayoutFollowsEveryChangeOfTextSettingsBoxAndFont) {
    // Narrow enough that the first text wraps, so changes of text, size and wrap mode can show in
    // the lines.
    auto& g = Box("Label", {0, 0}, {115, 100});
    auto& text = g.Add<engine::Text>();
    text.fontSize(20);
    text.text("hello world foo");
    auto* rect = g.GetComponent<engine::RectTransform>();

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on each other: the box, for instance, changes while the text is already
    // aligned lower right, so a stale layout would show in its positions. The metrics are
    // installed for everyone, not for this label, so the last step must put the fallback back for
    // the tests that follow.
    const Step steps[] = {
        {"nothing", [] {}},
        {"the text", [&] { text.text("a much longer line of words"); }},
        {"the size", [&] { text.fontSize(12); }},
        {"the colour", [&] { text.color(glm::vec4(0, 1, 0, 1)); }},
        {"the style", [&] { text.fontStyle(engine::FontStyle::Bold); }},
        {"the alignment", [&] { text.alignment(TextAnchor::LowerRight); }},
        {"the wrap", [&] { text.horizontalOverflow(engine::HorizontalWrapMode::Overflow); }},
        {"the box",
         [&] {
             // This goes through the rect transform and not the label, so the kept layout has to
             // follow a change made outside it.
             rect->sizeDelta({300, 40});
         }},
        {"the font metrics", [&] { engine::FontMetrics::Install(std::make_shared<Wide>()); }},
        {"the font metrics back", [&] { engine::FontMetrics::Install(nullptr); }},
    };
    for (const Step& s : steps) {
        (void)text.layout();
        // The read just before ensures that a layout is already kept when the change comes.
        s.change();
        // Built from the label's current text, settings and box, so the expected result follows
        // each step without numbers written out here.
        const engine::TextLayout fresh = TextGenerator::Generate(text.text(), text.settings(), rect->rect());
        const engine::TextLayout& kept = text.layout();
        EXPECT_EQ(LineTexts(kept), LineTexts(fresh)) << s.what;
        ASSERT_EQ(kept.lines.size(), fresh.lines.size()) << s.what;
        // Changing only the colour or alignment can leave the line texts equal, so positions and
        // styles are compared as well.
        for (std::size_t i = 0; i < kept.lines.size(); ++i) {
            EXPECT_FLOAT_EQ(kept.lines[i].baseline, fresh.lines[i].baseline) << s.what;
            for (std::size_t r = 0; r < kept.lines[i].runs.size(); ++r) {
                EXPECT_FLOAT_EQ(kept.lines[i].runs[r].x, fresh.lines[i].runs[r].x) << s.what;
                EXPECT_EQ(kept.lines[i].runs[r].style, fresh.lines[i].runs[r].style) << s.what;
            }
        }
        EXPECT_FLOAT_EQ(kept.fontSize, fresh.fontSize) << s.what;
    }
}

}  // namespace
