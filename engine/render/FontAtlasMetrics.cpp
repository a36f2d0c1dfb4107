/*
 * Answers advance, ascent and descent by scaling the cached font baked for the requested size, and
 * remembers the last font picked so a run of glyphs skips the cache.
 */
#include "engine/render/FontAtlasMetrics.h"

#include "engine/render/Font.h"
#include "engine/render/UiFontCache.h"

namespace engine {

const Font& FontAtlasMetrics::FontFor(const std::string& name, bool bold, float size) const {
    const float bake = UiFontCache::BakeSizeFor(size);
    // Compares bake sizes, so sizes sharing one bake reuse the pointer, which does not own the
    // font.
    if (!last_ || bold != lastBold_ || bake != lastSize_ || name != lastName_) {
        last_ = UiFontCache::Get(name, bold, size).get();
        lastName_ = name;
        lastBold_ = bold;
        lastSize_ = bake;
    }
    return *last_;
}

float FontAtlasMetrics::Advance(const std::string& font, float size, bool bold, char32_t c) const {
    return FontFor(font, bold, size).Advance(c, size);
}

float FontAtlasMetrics::Ascent(const std::string& font, float size) const {
    return FontFor(font, false, size).Ascent(size);
}

float FontAtlasMetrics::Descent(const std::string& font, float size) const {
    return FontFor(font, false, size).Descent(size);
}

// Ascent and Descent at one size add up to that size, whatever the font.
float FontAtlasMetrics::LineHeight(const std::string&, float size) const { return size; }

}  // namespace engine
