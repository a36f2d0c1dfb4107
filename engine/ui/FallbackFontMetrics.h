#pragma once
// Metrics without a font: every glyph half an em wide, 0.8 em above the baseline, 0.2 em below,
// lines 1.2 em apart. Crude but exact, which is what headless layout and its tests want.
#include "engine/ui/FontMetrics.h"

namespace engine {

class FallbackFontMetrics final : public FontMetrics {
public:
    static constexpr float kAdvance = 0.5f;
    static constexpr float kAscent = 0.8f;
    static constexpr float kDescent = 0.2f;
    static constexpr float kLineHeight = 1.2f;

    float Advance(const std::string&, float size, bool, char32_t c) const override {
        return c == U'\n' ? 0.0f : kAdvance * size;
    }
    float Ascent(const std::string&, float size) const override { return kAscent * size; }
    float Descent(const std::string&, float size) const override { return kDescent * size; }
    float LineHeight(const std::string&, float size) const override { return kLineHeight * size; }
};

}  // namespace engine
