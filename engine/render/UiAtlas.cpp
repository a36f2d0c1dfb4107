/*
 * Packs pictures into one texture whose pixels are kept in CPU memory, and works out the scale and
 * offset that lead to each. A lookup goes by the picture's address: a miss reserves a rectangle on
 * a shelf, copies the pixels in and records the entry, while a hit copies again only if the
 * picture's version changed. Each copy widens one range of dirty rows, which the renderer collects
 * and so resets. The white block goes in before any other picture, at construction and after a
 * clear.
 */
#include "engine/render/UiAtlas.h"

#include <algorithm>
#include <cstring>

#include <glm/common.hpp>

namespace engine {

namespace {

constexpr int kRim = 1;  // pixels copied from a picture's edges around it

// White everywhere, clear: what a glyph atlas is between its glyphs.
std::shared_ptr<Texture2D> Blank(int height) {
    auto t = std::make_shared<Texture2D>(UiAtlas::kWidth, height);
    auto& px = t->pixels();
    // Bytes 3, 7, 11 and so on are the alphas; the colour bytes stay as the constructor left them.
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 0;
    t->name("UI Atlas");
    t->wrapMode = WrapMode::Clamp;
    t->filterMode = FilterMode::Bilinear;
    return t;
}

}  // namespace

UiAtlas& UiAtlas::instance() {
    static UiAtlas atlas;
    return atlas;
}

UiAtlas::UiAtlas() : texture_(Blank(kFirstHeight)) { PutWhite(); }

void UiAtlas::PutWhite() {
    // Two texels and their rim, so a plain quad's coordinate is nowhere near anything else.
    int x = 0, y = 0;
    // With no shelves yet the 4 by 4 block lands at 0,0, so it cannot fail and the white texels
    // start at 1,1.
    Allocate(2 + 2 * kRim, 2 + 2 * kRim, x, y);
    white_ = Entry{};
    white_.x = x + kRim;
    white_.y = y + kRim;
    white_.width = white_.height = 2;
    white_.covered = {2, 2};
    const auto solid = Texture2D::Solid(colors::white, 2);
    Copy(*solid, white_.covered, white_.x, white_.y);
}

UiAtlas::Place UiAtlas::White() { return instance().PlaceOf(instance().white_); }

const std::shared_ptr<Texture2D>& UiAtlas::texture() { return instance().texture_; }

void UiAtlas::Clear() {
    UiAtlas& a = instance();
    a.texture_ = Blank(kFirstHeight);
    a.places_.clear();
    a.shelves_.clear();
    a.bottom_ = 0;
    a.dirtyFirst_ = a.dirtyEnd_ = 0;
    // Comes last: it takes the first shelf and marks its rows dirty, which the resets above would
    // wipe out.
    a.PutWhite();
}

bool UiAtlas::TakeDirtyRows(int& first, int& end) {
    UiAtlas& a = instance();
    if (a.dirtyEnd_ <= a.dirtyFirst_) return false;
    first = a.dirtyFirst_;
    end = a.dirtyEnd_;
    a.dirtyFirst_ = a.dirtyEnd_ = 0;
    return true;
}

bool UiAtlas::Allocate(int width, int height, int& x, int& y) {
    if (width > kWidth) return false;
    // The lowest shelf it fits without wasting more than half the shelf's height.
    for (Shelf& s : shelves_) {
        // On a shelf 32 high, a height of 16 to 32 fits; 15 is turned away, since 30 is below 32.
        if (height <= s.height && height * 2 >= s.height && s.used + width <= kWidth) {
            x = s.used;
            y = s.y;
            s.used += width;
            return true;
        }
    }
    // Refused before anything changes. Past this check, doubling from 512 stops at 4096 at the
    // latest.
    if (bottom_ + height > kMaxHeight) return false;
    if (bottom_ + height > texture_->height()) {
        int h = texture_->height();
        while (h < bottom_ + height) h *= 2;
        // A taller texture: the rows so far keep their place (they are counted from the top).
        auto grown = Blank(h);
        std::memcpy(grown->pixels().data(), texture_->pixels().data(), texture_->pixels().size());
        texture_ = std::move(grown);
        dirtyFirst_ = dirtyEnd_ = 0;  // a new texture is uploaded whole
    }
    shelves_.push_back({bottom_, height, width});
    x = 0;
    y = bottom_;
    bottom_ += height;
    return true;
}

void UiAtlas::Copy(const Texture2D& picture, glm::ivec2 covered, int x, int y) {
    const int w = covered.x, h = covered.y;
    const auto& src = picture.pixels();
    auto& dst = texture_->pixels();
    const std::size_t srcRow = static_cast<std::size_t>(picture.width()) * 4;
    const std::size_t dstRow = static_cast<std::size_t>(kWidth) * 4;
    for (int row = -kRim; row < h + kRim; ++row) {
        // Rows -1 and h read the picture's first and last rows; with the side pixels below, this
        // fills the rim's corners too.
        const int from = std::clamp(row, 0, h - 1);
        const std::uint8_t* in = src.data() + static_cast<std::size_t>(from) * srcRow;
        std::uint8_t* out =
            dst.data() + static_cast<std::size_t>(y + row) * dstRow + static_cast<std::size_t>(x) * 4;
        std::memcpy(out, in, static_cast<std::size_t>(w) * 4);
        for (int k = 1; k <= kRim; ++k) {
            std::memcpy(out - 4 * k, in, 4);
            std::memcpy(out + static_cast<std::size_t>(w - 1 + k) * 4,
                        in + static_cast<std::size_t>(w - 1) * 4, 4);
        }
    }
    const int first = y - kRim, end = y + h + kRim;
    // One range covers all copies, gaps included: rows 0 to 4 and then 100 to 120 give 0 to 120.
    if (dirtyEnd_ <= dirtyFirst_) {
        dirtyFirst_ = first;
        dirtyEnd_ = end;
    } else {
        dirtyFirst_ = std::min(dirtyFirst_, first);
        dirtyEnd_ = std::max(dirtyEnd_, end);
    }
    texture_->Apply();
}

UiAtlas::Place UiAtlas::PlaceOf(const Entry& e) const {
    // The picture's own v runs up from its bottom row; the atlas's from the atlas's bottom row.
    const float W = static_cast<float>(kWidth), H = static_cast<float>(texture_->height());
    Place p;
    p.scale = {static_cast<float>(e.width) / W, static_cast<float>(e.height) / H};
    // Measured from the bottom: a picture 32 high at y 1 gives 479/512, and 991/1024 once the
    // atlas has doubled, so a place worked out before growth no longer fits.
    p.offset = {static_cast<float>(e.x) / W, static_cast<float>(texture_->height() - e.y - e.height) / H};
    return p;
}

bool UiAtlas::Find(const std::shared_ptr<Texture2D>& picture, Place& place) {
    return picture && Find(picture, {picture->width(), picture->height()}, place);
}

bool UiAtlas::Find(const std::shared_ptr<Texture2D>& picture, glm::ivec2 covered, Place& place) {
    if (!picture) return false;
    UiAtlas& a = instance();
    auto it = a.places_.find(picture.get());
    // An expired weak pointer locks to null and so differs too. The old rectangle stays taken
    // until a clear.
    if (it != a.places_.end() && it->second.picture.lock() != picture) {
        a.places_.erase(it);  // a picture gone, and a new one at its address
        it = a.places_.end();
    }
    if (it == a.places_.end()) {
        if (picture == Texture2D::white()) {  // one colour: the white place reads the same anywhere
            place = White();
            return true;
        }
        if (picture->isRenderTarget() || picture->pixels().empty() || picture->wrapMode != WrapMode::Clamp ||
            picture->filterMode != FilterMode::Bilinear)
            return false;
        // At least one pixel each way, as Copy clamps its rows to h - 1.
        covered = glm::clamp(covered, glm::ivec2(1), glm::ivec2(picture->width(), picture->height()));
        int x = 0, y = 0;
        if (!a.Allocate(covered.x + 2 * kRim, covered.y + 2 * kRim, x, y)) return false;
        Entry e;
        e.picture = picture;
        e.version = picture->version();
        e.x = x + kRim;
        e.y = y + kRim;
        // The full size, even when less was copied, because texture coordinates span the whole
        // picture.
        e.width = picture->width();
        e.height = picture->height();
        e.covered = covered;
        a.Copy(*picture, covered, e.x, e.y);
        it = a.places_.emplace(picture.get(), e).first;
    } else if (it->second.version != picture->version()) {
        it->second.version = picture->version();
        a.Copy(*picture, it->second.covered, it->second.x, it->second.y);
    }
    place = a.PlaceOf(it->second);
    return true;
}

}  // namespace engine
