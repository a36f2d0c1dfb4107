#pragma once
// Lays text out in a rectangle: wraps words (breaking a word only when it is wider than the
// line), aligns each line and the block, drops the lines that do not fit when asked to, and with
// best fit picks the largest size at which everything fits without splitting a word. Positions
// come back in the rectangle's own space (y up), ready to be mapped to the screen.
#include <string>
#include <vector>

#include "engine/ui/FontMetrics.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

struct TextSettings {
    std::string font;
    TextStyle style;  // colour, size, bold, italic of untagged text
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool richText = true;
    bool wrap = true;       // false: lines run past the right edge
    bool truncate = false;  // true: lines below the bottom edge are dropped
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
};

struct PlacedRun {
    std::string text;
    TextStyle style;
    float x = 0.0f;  // left edge, rectangle space
    float width = 0.0f;
};

struct TextLine {
    std::vector<PlacedRun> runs;
    float width = 0.0f;   // trailing spaces left out
    float height = 0.0f;  // baseline to baseline, line spacing included
    float ascent = 0.0f;
    float descent = 0.0f;
    float baseline = 0.0f;  // rectangle space
};

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0.0f;     // the widest line
    float height = 0.0f;    // all kept lines
    float fontSize = 0.0f;  // the size used (best fit may pick another)
    bool truncated = false;
    bool splitWord = false;  // a word wider than the box had to be broken between letters
};

class TextGenerator {
public:
    static TextLayout Generate(const std::string& text, const TextSettings& settings, const Rect& rect,
                               const FontMetrics& metrics = FontMetrics::current());
    // The width of the widest line without wrapping; the height of all lines wrapped at `width`.
    static float PreferredWidth(const std::string& text, const TextSettings& settings,
                                const FontMetrics& metrics = FontMetrics::current());
    static float PreferredHeight(const std::string& text, const TextSettings& settings, float width,
                                 const FontMetrics& metrics = FontMetrics::current());

private:
    static TextLayout GenerateAtSize(const std::string& text, const TextSettings& settings, const Rect& rect,
                                     const FontMetrics& metrics);
};

}  // namespace engine
