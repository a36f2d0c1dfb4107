#pragma once
// Text metrics read from the fonts the UI pass draws with, so a label lays out exactly as wide
// as its glyphs come out on the screen. The renderer installs them (InstallRenderer); the
// fonts are baked on the CPU, so headless runs measure the same.
#include "engine/ui/FontMetrics.h"

namespace engine {

class Font;

class FontAtlasMetrics final : public FontMetrics {
public:
    float Advance(const std::string& font, float size, bool bold, char32_t c) const override;
    float Ascent(const std::string& font, float size) const override;
    float Descent(const std::string& font, float size) const override;
    float LineHeight(const std::string& font, float size) const override;

private:
    const Font& FontFor(const std::string& name, bool bold, float size) const;
    // Layout asks glyph after glyph of one font: remember the last answer.
    mutable const Font* last_ = nullptr;
    mutable std::string lastName_;
    mutable bool lastBold_ = false;
    mutable float lastSize_ = -1.0f;
};

}  // namespace engine
