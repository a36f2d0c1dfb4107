/*
 * Turns a TrueType file into a glyph atlas with metrics, and turns UTF-8 text into positioned,
 * textured quads. Load rasterises two character ranges into one coverage bitmap and records each
 * glyph's box, texture coordinates and advance; Layout walks the text with a pen over those
 * records and then aligns the finished lines. When no font file can be used, Default supplies a
 * stroke font that has no glyph table, so Layout, Advance and HasGlyph each branch on fallback_.
 * The default fonts are shared through one slot per weight until ForgetDefaults empties them.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <stb_rect_pack.h>
#include <stb_truetype.h>
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 512;

// Decodes one UTF-8 sequence at `i`; malformed bytes read as '?'.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    // The index must be inside the text; at least one byte is consumed, so a loop over the text
    // always moves on.
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return U'?';
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 continuation bytes. For
    // C3 A9 this leaves 3, and (3 << 6) | 0x29 gives 0xE9.
    char32_t c = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so decoding resumes with it and a
        // following newline or letter survives.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return U'?';
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

// Returns a reference so that Default can fill the slot and ForgetDefaults can clear it.
std::shared_ptr<Font>& DefaultSlot(bool bold) {
    static std::shared_ptr<Font> regular, boldFont;
    return bold ? boldFont : regular;
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::string& path, float pixelHeight, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (error) *error = path + ": " + why;
        return nullptr;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open the font file");
    // stb_truetype keeps pointers into this buffer, so it has to outlive the use of info and the
    // packing below.
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        return fail("not a TrueType font");

    std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight, 0);
    stbtt_pack_context pack;
    // One texel of padding separates the glyphs, so that filtering at a glyph's edge does not pick
    // up its neighbour.
    if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasWidth, kAtlasHeight, 0, 1, nullptr))
        return fail("cannot start packing the atlas");
    stbtt_PackSetOversampling(&pack, 1, 1);
    // Code points 32 to 126 and 160 to 255; the control characters between them get no glyph.
    std::vector<stbtt_packedchar> ascii(95), latin(96);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = pixelHeight;
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = ascii.data();
    ranges[1].font_size = pixelHeight;
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = latin.data();
    const int packed = stbtt_PackFontRanges(&pack, data.data(), 0, ranges, 2);
    stbtt_PackEnd(&pack);
    if (!packed) return fail("the glyphs do not fit the atlas at this size");

    auto font = std::make_shared<Font>();
    font->name_ = std::filesystem::path(path).stem().string();
    font->pixelHeight_ = pixelHeight;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    font->ascent_ = static_cast<float>(ascent) * scale;
    // The font's descent is negative, so subtracting it adds to the height.
    font->lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
    // Indexed directly by code point, which lets Find do a bounds check and one lookup.
    font->glyphs_.assign(256, Glyph{});
    auto take = [&](const std::vector<stbtt_packedchar>& chars, int first) {
        for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
            // Starting the pen at zero for each glyph makes the quad relative to the pen on the
            // baseline, and leaves the glyph's advance in x.
            float x = 0.0f, y = 0.0f;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(chars.data(), kAtlasWidth, kAtlasHeight, i, &x, &y, &q, 0);
            Glyph& g = font->glyphs_[static_cast<std::size_t>(first + i)];
            g.p0 = {q.x0, q.y0};
            g.p1 = {q.x1, q.y1};
            // The atlas is stored top row first; the GPU copy has v going up.
            g.uv0 = {q.s0, 1.0f - q.t1};
            g.uv1 = {q.s1, 1.0f - q.t0};
            g.advance = x;
            g.present = true;
        }
    };
    take(ascii, 32);
    take(latin, 160);
    // Grows coverage_ to the lower right corner of the used atlas area plus one texel, with y
    // counted from the top row as packed; the clamp after it keeps that inside the atlas.
    for (const auto* chars : {&ascii, &latin})
        for (const stbtt_packedchar& c : *chars)
            font->coverage_ = glm::max(font->coverage_, glm::ivec2(c.x1 + 1, c.y1 + 1));
    font->coverage_ = glm::min(font->coverage_, glm::ivec2(kAtlasWidth, kAtlasHeight));

    font->atlas_ = std::make_shared<Texture2D>(kAtlasWidth, kAtlasHeight);
    auto& px = font->atlas_->pixels();
    for (std::size_t i = 0; i < coverage.size(); ++i)
        px[i * 4 + 3] = coverage[i];  // white, coverage in alpha
    font->atlas_->name(font->name_ + " Atlas");
    font->atlas_->wrapMode = WrapMode::Clamp;
    font->MakeMaterial();
    return font;
}

std::shared_ptr<Font> Font::Fallback() {
    auto font = std::make_shared<Font>();
    font->fallback_ = true;
    font->name_ = "Fallback";
    // stb_easy_font draws 12 px lines; its strokes become solid quads on a white texel.
    font->pixelHeight_ = 12.0f;
    font->ascent_ = 9.0f;
    font->lineHeight_ = 12.0f;
    font->atlas_ = Texture2D::white();
    font->MakeMaterial();
    return font;
}

// The slot is filled even when loading fails, so the error is logged once and not on every call,
// until ForgetDefaults.
std::shared_ptr<Font> Font::Default(bool bold) {
    auto& slot = DefaultSlot(bold);
    if (slot) return slot;
    const std::filesystem::path file =
        std::filesystem::path(searchFolder) / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    std::string error;
    slot = Load(file.string(), 48.0f, &error);
    if (!slot) {
        Log::Error(
            "Font: no TrueType font (" + error +
            "); drawing text with the built-in stroke font. Install fonts-dejavu-core for proper text.");
        slot = Fallback();
    }
    return slot;
}

// Drops only the shared references; a font still held elsewhere lives on, and the next Default
// call reads searchFolder afresh.
void Font::ForgetDefaults() {
    DefaultSlot(false).reset();
    DefaultSlot(true).reset();
}

// Needs name_ and atlas_ to be set already. Blending is required because the glyph shapes exist
// only in the atlas's alpha.
void Font::MakeMaterial() {
    material_ = Material::Create(name_ + " Text");
    material_->mainTexture = atlas_;
    material_->lit = false;
    material_->fog = false;
    material_->doubleSided = true;
    material_->blend = BlendMode::AlphaBlend;
}

const Font::Glyph* Font::Find(char32_t c) const {
    if (c < glyphs_.size() && glyphs_[c].present) return &glyphs_[c];
    return nullptr;
}

bool Font::HasGlyph(char32_t c) const {
    // The stroke font has an empty glyph table, so the answer comes from its printable ASCII
    // range.
    if (fallback_) return c >= 32 && c < 127;
    return Find(c) != nullptr;
}

GlyphLayout Font::Layout(std::string_view text, float size, TextAlignment alignment,
                         float lineSpacing) const {
    GlyphLayout out;
    Layout(text, size, out, alignment, lineSpacing);
    return out;
}

// Places all lines flush left first and shifts them afterwards, since centring and right alignment
// need the widest line. Coordinates start at the top left with y going down.
void Font::Layout(std::string_view text, float size, GlyphLayout& out, TextAlignment alignment,
                  float lineSpacing) const {
    out.quads.clear();
    // The size is the height of a line, not of a letter: the stroke font at size 24 has a scale of
    // 2 and its first baseline at 18.
    const float scale = size / lineHeight_;
    const float lineStep = size * lineSpacing;
    // Kept between calls: the UI lays out its texts every frame.
    thread_local std::vector<std::size_t> lineStarts;  // first quad of each line
    thread_local std::vector<float> lineWidths;
    lineStarts.assign(1, 0);
    lineWidths.clear();
    float pen = 0.0f;
    float baseline = ascent_ * scale;
    auto endLine = [&] {
        lineWidths.push_back(pen);
        pen = 0.0f;
        baseline += lineStep;
        lineStarts.push_back(out.quads.size());
    };
    std::size_t i = 0;
    while (i < text.size()) {
        // Byte offset of the character in the text, taken before decoding advances i.
        const int source = static_cast<int>(i);
        char32_t c = NextCodePoint(text, i);
        if (c == U'\n') {
            endLine();
            continue;
        }
        if (c == U'\r') continue;
        if (c == U'\t') c = U' ';
        if (fallback_) {
            char one[2] = {static_cast<char>(c >= 32 && c < 127 ? c : '?'), 0};
            // Up to 4 vertices of 16 bytes per stroke; a glyph has few strokes.
            float buffer[64 * 4 * 4];
            // The return value counts quads. Each has 4 vertices of 4 floats, hence the stride of
            // 16 below.
            const int quads = stb_easy_font_print(0.0f, 0.0f, one, nullptr, buffer, sizeof(buffer));
            for (int q = 0; q < quads; ++q) {
                const float* v0 = buffer + q * 16;      // x, y, z, colour per vertex
                const float* v2 = buffer + q * 16 + 8;  // the opposite corner
                GlyphQuad g;
                // The stroke font measures y from the top of the line, so the ascent is taken off
                // the baseline again.
                g.p0 = glm::vec2(pen + v0[0] * scale, baseline - ascent_ * scale + v0[1] * scale);
                g.p1 = glm::vec2(pen + v2[0] * scale, baseline - ascent_ * scale + v2[1] * scale);
                // Both corners sample the middle of the white texture, which makes the quad solid.
                g.uv0 = g.uv1 = glm::vec2(0.5f);
                g.source = source;
                out.quads.push_back(g);
            }
            pen += static_cast<float>(stb_easy_font_width(one)) * scale;
            continue;
        }
        const Glyph* g = Find(c);
        // Characters the font lacks are shown as a question mark; if that is absent too, they take
        // no space.
        if (!g) g = Find(U'?');
        if (!g) continue;
        // Glyphs with an empty box, such as the space, add no quad but still move the pen.
        if (g->p1.x > g->p0.x) {
            GlyphQuad q;
            q.p0 = glm::vec2(pen, baseline) + g->p0 * scale;
            q.p1 = glm::vec2(pen, baseline) + g->p1 * scale;
            q.uv0 = g->uv0;
            q.uv1 = g->uv1;
            q.source = source;
            out.quads.push_back(q);
        }
        pen += g->advance * scale;
    }
    // Closes the last line, which has no newline to do it. Empty text therefore counts as one line
    // of width 0, and max_element has an element to find.
    lineWidths.push_back(pen);
    out.lines = static_cast<int>(lineWidths.size());
    const float width = *std::max_element(lineWidths.begin(), lineWidths.end());
    for (std::size_t line = 0; line < lineWidths.size(); ++line) {
        const float shift = alignment == TextAlignment::Left     ? 0.0f
                            : alignment == TextAlignment::Center ? (width - lineWidths[line]) * 0.5f
                                                                 : width - lineWidths[line];
        const std::size_t end = line + 1 < lineStarts.size() ? lineStarts[line + 1] : out.quads.size();
        for (std::size_t q = lineStarts[line]; q < end; ++q) {
            out.quads[q].p0.x += shift;
            out.quads[q].p1.x += shift;
        }
    }
    // Three lines at size 20 and spacing 1.2 are 20 + 2 * 24 = 68 high; spacing counts only
    // between lines.
    out.size = glm::vec2(width, size + lineStep * static_cast<float>(out.lines - 1));
}

float Font::MeasureWidth(std::string_view text, float size) const { return Layout(text, size).size.x; }

// Repeats Layout's substitutions for tabs and absent glyphs, so the advances of a line's
// characters add up to the width Layout gives it. Keep the two in step.
float Font::Advance(char32_t c, float size) const {
    if (c == U'\n' || c == U'\r') return 0.0f;
    if (c == U'\t') c = U' ';
    const float scale = size / lineHeight_;
    if (fallback_) {
        char one[2] = {static_cast<char>(c >= 32 && c < 127 ? c : '?'), 0};
        return static_cast<float>(stb_easy_font_width(one)) * scale;
    }
    const Glyph* g = Find(c);
    if (!g) g = Find(U'?');
    return g ? g->advance * scale : 0.0f;
}

}  // namespace engine
