#pragma once
// A font baked into a texture atlas with stb_truetype (ASCII and Latin-1), and text layout in
// pixels. Without any TrueType font on the machine the built-in stroke font of stb_easy_font
// stands in, so text still shows (plainly) and the game goes on.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// One glyph's rectangle: positions in pixels from the block's top-left with y down; texture
// coordinates with v up. `source` is the byte offset of its character in the text (rich text
// colours glyphs by it).
struct GlyphQuad {
    glm::vec2 p0, p1;
    glm::vec2 uv0, uv1;
    int source = 0;
};

struct GlyphLayout {
    std::vector<GlyphQuad> quads;
    glm::vec2 size{0.0f};  // of the block, in pixels
    int lines = 0;
};

class Font {
public:
    // Bakes the TrueType file at `pixelHeight`; null with `error` naming the file on failure.
    static std::shared_ptr<Font> Load(const std::string& path, float pixelHeight = 48.0f,
                                      std::string* error = nullptr);
    // DejaVu Sans from the system fonts (bold when asked), else the stroke-font fallback, with
    // one clear error in the log the first time.
    static std::shared_ptr<Font> Default(bool bold = false);
    static std::shared_ptr<Font> Fallback();
    // Where Default() looks; tests point it elsewhere to see the fallback.
    static inline std::string searchFolder = "/usr/share/fonts/truetype/dejavu";
    static void ForgetDefaults();

    bool isFallback() const { return fallback_; }
    const std::string& name() const { return name_; }
    float pixelHeight() const { return pixelHeight_; }
    // Distance between baselines at the baked size, in pixels.
    float lineHeight() const { return lineHeight_; }
    const std::shared_ptr<Texture2D>& atlas() const { return atlas_; }
    // The top-left part of the atlas (pixels) that holds every glyph with its padding; the
    // rest is empty.
    glm::ivec2 atlasCoverage() const { return coverage_; }
    // Unlit, alpha blended, double sided, sampling the atlas; shared by every text of the font.
    const std::shared_ptr<Material>& material() const { return material_; }

    // Lays out UTF-8 text with lines `size` pixels apart (times lineSpacing); '\n' breaks lines.
    GlyphLayout Layout(std::string_view text, float size, TextAlignment alignment = TextAlignment::Left,
                       float lineSpacing = 1.0f) const;
    // The same into `out`, whose storage is reused.
    void Layout(std::string_view text, float size, GlyphLayout& out,
                TextAlignment alignment = TextAlignment::Left, float lineSpacing = 1.0f) const;
    float MeasureWidth(std::string_view text, float size) const;
    // How far the pen moves past one character with lines `size` pixels apart (what Layout adds).
    float Advance(char32_t c, float size) const;
    // Baseline below the top of a line, and the rest of the line below it, at `size`.
    float Ascent(float size) const { return ascent_ * size / lineHeight_; }
    float Descent(float size) const { return (lineHeight_ - ascent_) * size / lineHeight_; }
    bool HasGlyph(char32_t c) const;

private:
    struct Glyph {
        glm::vec2 p0{0.0f}, p1{0.0f};  // from the pen on the baseline, pixels at the baked size, y down
        glm::vec2 uv0{0.0f}, uv1{0.0f};
        float advance = 0.0f;
        bool present = false;
    };
    const Glyph* Find(char32_t c) const;
    void MakeMaterial();

    bool fallback_ = false;
    std::string name_;
    float pixelHeight_ = 48.0f;
    float ascent_ = 0.0f;
    float lineHeight_ = 48.0f;
    std::vector<Glyph> glyphs_;  // code points 0..255
    std::shared_ptr<Texture2D> atlas_;
    glm::ivec2 coverage_{1};
    std::shared_ptr<Material> material_;
};

}  // namespace engine
