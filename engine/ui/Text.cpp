/*
 * Lays a string out in its rectangle and emits a text draw item for each placed run. layout()
 * keeps its last result together with the inputs that produced it, and generates again only when
 * one of them differs. PopulateDrawItems reads that layout and takes it from canvas units to
 * screen pixels.
 */
#include "engine/ui/Text.h"

#include <glm/geometric.hpp>

#include "engine/ui/RectTransform.h"

namespace engine {

TextSettings Text::settings() const {
    TextSettings s;
    s.font = font_;
    s.style.color = color();
    s.style.size = static_cast<float>(fontSize_);
    s.style.bold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
    s.style.italic = fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldAndItalic;
    s.alignment = alignment_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
    s.truncate = verticalOverflow_ == VerticalWrapMode::Truncate;
    s.bestFit = bestFit_;
    s.minSize = minSize_;
    s.maxSize = maxSize_;
    return s;
}

namespace {
// Has to cover every field that settings() fills in; one left out here would let a change to it go
// on showing the old layout. Colour counts too, since the runs carry their style.
bool SameSettings(const TextSettings& a, const TextSettings& b) {
    return a.font == b.font && a.style == b.style && a.alignment == b.alignment &&
           a.lineSpacing == b.lineSpacing && a.richText == b.richText && a.wrap == b.wrap &&
           a.truncate == b.truncate && a.bestFit == b.bestFit && a.minSize == b.minSize &&
           a.maxSize == b.maxSize;
}
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

// The reference points into kept_, so a later call that regenerates overwrites what it refers to.
const TextLayout& Text::layout() const {
    TextSettings now = settings();
    const Rect rect = rectTransform()->rect();
    const unsigned metrics = FontMetrics::generation();
    if (kept_.valid && kept_.metrics == metrics && SameRect(kept_.rect, rect) && kept_.text == text_ &&
        SameSettings(kept_.settings, now))
        return kept_.layout;
    kept_.layout = TextGenerator::Generate(text_, now, rect);
    kept_.text = text_;
    // Moved from only now, because Generate above still needed it.
    kept_.settings = std::move(now);
    kept_.rect = rect;
    kept_.metrics = metrics;
    kept_.valid = true;
    return kept_.layout;
}

float Text::preferredWidth() const { return TextGenerator::PreferredWidth(text_, settings()); }

// Measured against the rectangle's current width, so set the width before reading this.
float Text::preferredHeight() const {
    return TextGenerator::PreferredHeight(text_, settings(), rectTransform()->rect().width);
}

void Text::PopulateDrawItems(const DrawContext& ctx, DrawList& out) const {
    const TextLayout& l = layout();
    // One canvas unit of font size is this many screen pixels (the element's own scale included).
    const float pixelScale = glm::length(glm::vec3(ctx.localToScreen[0]));
    for (const TextLine& line : l.lines)
        for (const PlacedRun& run : line.runs) {
            // The box hangs on the baseline with y up: baseline 10, descent 3 and ascent 12 span 7
            // to 22.
            const Rect box = Rect::MinMax({run.x, line.baseline - line.descent},
                                          {run.x + run.width, line.baseline + line.ascent});
            EmitQuad(ctx, box, {0.0f, 0.0f, 1.0f, 1.0f}, nullptr, DrawColor(ctx, run.style.color), out,
                     DrawItem::Kind::Text);
            // Fetched straight after EmitQuad, while the item for this run is still the last one.
            DrawItem& item = out.back();
            item.text = run.text;
            item.font = font_;
            item.fontSize = run.style.size * pixelScale;
            item.bold = run.style.bold;
            item.italic = run.style.italic;
            item.baseline = glm::vec2(ctx.localToScreen * glm::vec4(run.x, line.baseline, 0.0f, 1.0f));
        }
}

}  // namespace engine
