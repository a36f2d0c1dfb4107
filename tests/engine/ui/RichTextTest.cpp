// The rich-text parser: tags that style, and everything malformed shown as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"

namespace {

using engine::RichText;
using engine::StyledRun;
using engine::TextStyle;

// One run the parser should return. The defaults repeat the base style the test passes in, so a
// case spells out only what its tags change. Cases fill the fields by position, so their order
// matters.
struct Want {
    std::string text;
    glm::vec4 color{1.0f};
    float size = 14.0f;
    bool bold = false;
    bool italic = false;
};

TEST(RichText, ParsesTagsAndShowsMalformedOnesLiterally) {
    // Colours are compared exactly, so the half alpha is 128 / 255, the byte 80 of #FF000080, and
    // not a rounded 0.5.
    const glm::vec4 white(1.0f), red(1, 0, 0, 1), halfRed(1, 0, 0, 128.0f / 255.0f), green(0, 1, 0, 1);
    struct Case {
        const char* input;
        std::vector<Want> runs;
    };
    // A close counts only against the innermost open tag. In the crossed case the bold close meets
    // an open italic and stays text, the italic then closes, and the bold open, never matched, is
    // shown as written. Runs left without text are dropped.
    const Case cases[] = {
        {"plain text", {{"plain text"}}},
        {"a<b>b</b>c", {{"a"}, {"b", white, 14, true}, {"c"}}},
        {"<color=#FF000080>red</color>", {{"red", halfRed}}},
        {"<color=#00ff00>g</color>!", {{"g", green}, {"!"}}},
        {"<color=red>x</color>", {{"x", red}}},
        {"<size=20>big</size> small", {{"big", white, 20}, {" small"}}},
        {"<b><color=#ff0000>x</color>y</b>", {{"x", red, 14, true}, {"y", white, 14, true}}},
        {"<i><size=30><b>z</b></size></i>", {{"z", white, 30, true, true}}},
        {"<b>never closed", {{"<b>never closed"}}},
        {"</b>stray close", {{"</b>stray close"}}},
        {"<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>"}}},
        {"<color=#fff>short</color>", {{"<color=#fff>short</color>"}}},
        {"<size=abc>x</size>", {{"<size=abc>x</size>"}}},
        {"<size=-4>x</size>", {{"<size=-4>x</size>"}}},
        {"<unknown>x</unknown>", {{"<unknown>x</unknown>"}}},
        {"a < b > c", {{"a < b > c"}}},
        {"1 <<b>2</b>", {{"1 <"}, {"2", white, 14, true}}},
        {"<b><i>x</b></i>", {{"<b>"}, {"x</b>", white, 14, false, true}}},
        {"<b></b>", {}},
        {"", {}},
    };
    const TextStyle base;  // white, 14
    for (const Case& c : cases) {
        const std::vector<StyledRun> got = RichText::Parse(c.input, base);
        // Stops here on a wrong count, since the loop indexes the expected runs by the parser's
        // count.
        ASSERT_EQ(got.size(), c.runs.size()) << c.input;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Want& w = c.runs[i];
            EXPECT_EQ(got[i].text, w.text) << c.input << " run " << i;
            EXPECT_EQ(got[i].style.color, w.color) << c.input << " run " << i;
            EXPECT_EQ(got[i].style.size, w.size) << c.input << " run " << i;
            EXPECT_EQ(got[i].style.bold, w.bold) << c.input << " run " << i;
            EXPECT_EQ(got[i].style.italic, w.italic) << c.input << " run " << i;
        }
    }
}

TEST(RichText, StripLeavesTheVisibleText) {
    // The matched colour and size tags go, but the last bold tag has no close and so stays
    // visible.
    EXPECT_EQ(RichText::Strip("<color=#ffffffff>+<size=40>25</size></color> coins <b>"), "+25 coins <b>");
}

}  // namespace
