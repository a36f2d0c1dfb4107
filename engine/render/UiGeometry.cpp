#include "engine/render/UiGeometry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/BuiltinSprites.h"
#include "engine/render/Font.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/UiAtlas.h"
#include "engine/render/UiFontCache.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kItalicSlant = 0.2f;  // x moved per pixel above the baseline

// Where a ray from `c` (unit-square coordinates) at `angle` radians leaves the square.
glm::vec2 Boundary(glm::vec2 c, float angle) {
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.0f - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    return glm::clamp(c + d * t, glm::vec2(0.0f), glm::vec2(1.0f));
}

// Radial fills: the pie's centre in the unit square and the angle (degrees) a clockwise fill
// starts at, for each origin; the fill sweeps `sweep` degrees when full.
struct Pie {
    glm::vec2 centre;
    float start;
    float sweep;
};
Pie PieFor(int method, int origin) {
    origin = std::clamp(origin, 0, 3);
    if (method == 2) {  // Radial90: BottomLeft, TopLeft, TopRight, BottomRight
        static const Pie pies[4] = {{{0, 0}, 90, 90}, {{0, 1}, 0, 90}, {{1, 1}, -90, 90}, {{1, 0}, 180, 90}};
        return pies[origin];
    }
    if (method == 3) {  // Radial180: Bottom, Left, Top, Right
        static const Pie pies[4] = {
            {{0.5f, 0}, 180, 180}, {{0, 0.5f}, 90, 180}, {{0.5f, 1}, 0, 180}, {{1, 0.5f}, -90, 180}};
        return pies[origin];
    }
    // Radial360: Bottom, Right, Top, Left
    static const Pie pies[4] = {
        {{0.5f, 0.5f}, -90, 360}, {{0.5f, 0.5f}, 0, 360}, {{0.5f, 0.5f}, 90, 360}, {{0.5f, 0.5f}, 180, 360}};
    return pies[origin];
}

bool Within01(glm::vec4 uv) {
    return std::min(uv.x, uv.z) >= 0.0f && std::max(uv.x, uv.z) <= 1.0f && std::min(uv.y, uv.w) >= 0.0f &&
           std::max(uv.y, uv.w) <= 1.0f;
}

glm::ivec4 Scissor(const Rect& r) {
    const int x0 = static_cast<int>(std::floor(r.xMin())), y0 = static_cast<int>(std::floor(r.yMin()));
    const int x1 = static_cast<int>(std::ceil(r.xMax())), y1 = static_cast<int>(std::ceil(r.yMax()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

std::shared_ptr<Texture2D> UiGeometry::ResolveTexture(const std::string& id) {
    if (auto builtin = BuiltinSprites::Find(id)) return builtin;
    return TextureLibrary::Get(id);
}

void UiGeometry::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    items = 0;
}

glm::vec4 UiGeometry::NormalisedUv(const DrawItem& item, const Texture2D& texture) {
    if (!item.sprite) return item.uv;  // a plain quad: the white texel, whatever the uvs
    const glm::vec2 size(static_cast<float>(std::max(texture.width(), 1)),
                         static_cast<float>(std::max(texture.height(), 1)));
    return {item.uv.x / size.x, item.uv.y / size.y, item.uv.z / size.x, item.uv.w / size.y};
}

UiBatch& UiGeometry::BatchFor(const std::shared_ptr<Texture2D>& texture, const DrawItem& item) {
    const glm::ivec4 scissor = item.clipped ? Scissor(item.clipRect) : glm::ivec4(0);
    if (!batches.empty()) {
        UiBatch& last = batches.back();
        if (last.texture == texture && last.clipped == item.clipped &&
            (!item.clipped || last.scissor == scissor))
            return last;
    }
    UiBatch b;
    b.texture = texture;
    b.clipped = item.clipped;
    b.scissor = scissor;
    b.firstIndex = static_cast<std::uint32_t>(indices.size());
    batches.push_back(std::move(b));
    return batches.back();
}

std::size_t UiGeometry::LayoutKeyHash::operator()(const LayoutKeyView& k) const {
    return std::hash<std::string_view>()(k.text) ^ (std::hash<const void*>()(k.font) * 31u) ^
           (std::hash<float>()(k.size) * 131u);
}

const GlyphLayout& UiGeometry::LayoutOf(const std::shared_ptr<Font>& font, std::string_view text,
                                        float size) {
    auto it = layouts_.find(LayoutKeyView{font.get(), text, size});
    if (it == layouts_.end()) {
        if (spareLayouts_.empty()) {
            it = layouts_.try_emplace(LayoutKey{font.get(), std::string(text), size}).first;
        } else {
            // The smallest one with room for this text (a glyph per byte at most), so that neither its
            // key nor its glyph list grows and the roomy ones stay for long texts; failing that the
            // roomiest. Taking just the last one let a short label's storage go to a long text, which
            // then grew in the middle of play.
            constexpr std::size_t kNone = ~std::size_t{0};
            std::size_t fit = kNone, fitRoom = kNone, roomiest = 0, most = 0;
            for (std::size_t i = 0; i < spareLayouts_.size(); ++i) {
                const auto& spare = spareLayouts_[i];
                const std::size_t room =
                    std::min(spare.key().text.capacity(), spare.mapped().layout.quads.capacity());
                if (room >= text.size() && room < fitRoom) {
                    fit = i;
                    fitRoom = room;
                }
                if (room >= most) {
                    roomiest = i;
                    most = room;
                }
            }
            const std::size_t pick = fit != kNone ? fit : roomiest;
            auto node = std::move(spareLayouts_[pick]);
            if (pick + 1 != spareLayouts_.size()) spareLayouts_[pick] = std::move(spareLayouts_.back());
            spareLayouts_.pop_back();
            node.key().font = font.get();
            node.key().text.assign(text);
            node.key().size = size;
            it = layouts_.insert(std::move(node)).position;
        }
        it->second.font = font;
        font->Layout(text, size, it->second.layout);
    }
    it->second.build = build_;
    return it->second.layout;
}

bool UiGeometry::FindOnAtlas(const std::shared_ptr<Texture2D>& picture, UiAtlas::Place& place) {
    // Runs of one sprite are the common case: remember the last answer while the atlas stays.
    if (picture.get() != last_.picture || UiAtlas::texture().get() != last_.atlas) {
        last_.place = UiAtlas::Place{};
        last_.found = UiAtlas::Find(picture, last_.place);
        if (!last_.found) last_.place = UiAtlas::Place{};  // its own texture, as it is
        last_.picture = picture.get();
        last_.atlas = UiAtlas::texture().get();
    }
    place = last_.place;
    return last_.found;
}

void UiGeometry::Build(const DrawList& list) {
    Clear();
    ++build_;
    last_ = {};  // a picture of the last frame may be gone, and another at its address
    for (const DrawItem& item : list) {
        const std::size_t before = indices.size();
        if (item.kind == DrawItem::Kind::Text) {
            Glyphs(item);
        } else {
            std::shared_ptr<Texture2D> texture = item.sprite ? ResolveTexture(item.sprite->texture) : nullptr;
            const bool missing = !texture;
            if (missing) texture = Texture2D::white();
            DrawItem plain;
            const DrawItem* use = &item;
            if (missing && item.sprite) {  // a lost picture shows as its colour, not as garbage uvs
                plain = item;
                plain.sprite = nullptr;
                plain.uv = {0, 0, 1, 1};
                use = &plain;
            }
            // On the atlas when the picture is there, so a canvas's images and texts share one
            // texture; a picture it cannot hold, or uvs reaching past the picture's edges (which
            // its own clamped texture repeats), keep the picture's own texture.
            glm::vec4 uv = NormalisedUv(*use, *texture);
            UiAtlas::Place place;
            if (!use->sprite) {
                place = UiAtlas::White();
                uv = glm::vec4(0.5f);
                texture = UiAtlas::texture();
            } else if (Within01(uv) && FindOnAtlas(texture, place)) {
                texture = UiAtlas::texture();
            }
            UiBatch& batch = BatchFor(texture, item);
            if (item.kind == DrawItem::Kind::RadialFill)
                Radial(*use, uv, place);
            else
                Quad(*use, uv, place);
            batch.indexCount += static_cast<std::uint32_t>(indices.size() - before);
        }
        if (indices.size() > before) ++items;
        // An item that made nothing must not leave an empty batch behind.
        if (!batches.empty() && batches.back().indexCount == 0) batches.pop_back();
    }
    // Layouts of texts no longer drawn are set aside, their storage kept for the next new text (a
    // counter or a timer changes its text every frame); the rest are kept for the next frame.
    // Room for every layout at once, so a popup closing does not grow the spare list mid-play.
    spareLayouts_.reserve(spareLayouts_.size() + layouts_.size());
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        auto next = std::next(it);
        if (it->second.build != build_) {
            spareLayouts_.push_back(layouts_.extract(it));
            spareLayouts_.back().mapped().font.reset();
        }
        it = next;
    }
}

void UiGeometry::Quad(const DrawItem& item, glm::vec4 uv, const UiAtlas::Place& place) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
    for (int i = 0; i < 4; ++i) vertices.push_back({item.corners[i], place.Map(uvs[i]), item.color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiGeometry::Radial(const DrawItem& item, glm::vec4 uv, const UiAtlas::Place& place) {
    const float amount = std::clamp(item.fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    if (amount >= 1.0f) return Quad(item, uv, place);
    const Pie pie = PieFor(item.fillMethod, item.fillOrigin);
    // Clockwise fills turn the angle down from the start; counter-clockwise ones fill the same
    // pie from its other edge.
    const float from = item.fillClockwise ? pie.start : pie.start - pie.sweep;
    const float to = item.fillClockwise ? pie.start - pie.sweep * amount : from + pie.sweep * amount;
    const float lo = std::min(from, to), hi = std::max(from, to);
    // Points along the square's edge: the two ends and every corner in between, so straight
    // edges stay straight.
    std::vector<float> angles{lo};
    for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) {
        const glm::vec2 d = corner - pie.centre;
        if (glm::length(d) < 1e-6f) continue;  // the pie's own corner
        float a = std::atan2(d.y, d.x) * 180.0f / kPi;
        while (a < lo) a += 360.0f;
        while (a - 360.0f > lo) a -= 360.0f;
        if (a > lo && a < hi) angles.push_back(a);
    }
    std::sort(angles.begin() + 1, angles.end());
    angles.push_back(hi);

    const glm::vec2 bl = item.corners[0], right = item.corners[3] - bl, up = item.corners[1] - bl;
    auto vertex = [&](glm::vec2 st) {
        const glm::vec2 p = bl + right * st.x + up * st.y;
        const glm::vec2 t(uv.x + (uv.z - uv.x) * st.x, uv.y + (uv.w - uv.y) * st.y);
        vertices.push_back({p, place.Map(t), item.color});
    };
    const auto centre = static_cast<std::uint32_t>(vertices.size());
    vertex(pie.centre);
    for (float a : angles) vertex(Boundary(pie.centre, a * kPi / 180.0f));
    for (std::uint32_t i = 0; i + 1 < angles.size(); ++i)
        indices.insert(indices.end(), {centre, centre + 1 + i, centre + 2 + i});
}

void UiGeometry::Glyphs(const DrawItem& item) {
    if (item.text.empty() || item.fontSize <= 0.0f) return;
    const std::shared_ptr<Font>& font = UiFontCache::Get(item.font, item.bold, item.fontSize);
    const float size = item.fontSize;
    const GlyphLayout& layout = LayoutOf(font, item.text, size);
    if (layout.quads.empty()) return;
    UiAtlas::Place place;
    const bool atlased = UiAtlas::Find(font->atlas(), font->atlasCoverage(), place);
    UiBatch& batch = BatchFor(atlased ? UiAtlas::texture() : font->atlas(), item);
    const std::size_t before = indices.size();

    // The run's own axes (a rotated or mirrored element turns its text with it).
    glm::vec2 xAxis = item.corners[3] - item.corners[0], yAxis = item.corners[1] - item.corners[0];
    xAxis = glm::length(xAxis) > 1e-4f ? glm::normalize(xAxis) : glm::vec2(1, 0);
    yAxis = glm::length(yAxis) > 1e-4f ? glm::normalize(yAxis) : glm::vec2(0, 1);
    // On whole pixels, so glyphs keep the crisp edges they were baked with.
    const bool upright = xAxis == glm::vec2(1, 0) && yAxis == glm::vec2(0, 1);
    const glm::vec2 origin = upright ? glm::round(item.baseline) : item.baseline;
    const float ascent = font->Ascent(size);
    const float slant = item.italic ? kItalicSlant : 0.0f;
    auto at = [&](float x, float yDown) {
        const float above = ascent - yDown;  // height over the baseline
        return origin + xAxis * (x + above * slant) + yAxis * above;
    };
    for (const GlyphQuad& q : layout.quads) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        // p0 is the top-left (y down); uv0 is the bottom-left of the atlas cell (v up).
        vertices.push_back({at(q.p0.x, q.p1.y), place.Map({q.uv0.x, q.uv0.y}), item.color});
        vertices.push_back({at(q.p0.x, q.p0.y), place.Map({q.uv0.x, q.uv1.y}), item.color});
        vertices.push_back({at(q.p1.x, q.p0.y), place.Map({q.uv1.x, q.uv1.y}), item.color});
        vertices.push_back({at(q.p1.x, q.p1.y), place.Map({q.uv1.x, q.uv0.y}), item.color});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    batch.indexCount += static_cast<std::uint32_t>(indices.size() - before);
}

}  // namespace engine
