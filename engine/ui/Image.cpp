/*
 * Turns a sprite, or a plain colour when there is none, into quads and tells the layout what size
 * it would like. Drawing takes the element's rectangle, fits it to the sprite's proportions if
 * asked, and branches by type into one whole quad, up to nine cells or a partly filled quad. The
 * ratio of sprite pixels to canvas units links the two sides: it sets both the reported sizes and
 * the drawn thickness of sliced borders. No result is kept, so a change of sprite or canvas shows
 * up in the next call.
 */
#include "engine/ui/Image.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A sprite of 200 pixels per unit on a canvas with a reference of 100 gives 2, so 64 sprite pixels
// cover 32 canvas units. With no sprite or no canvas, 100 stands in for its value.
float Image::pixelsPerUnit() const {
    const float spritePpu = sprite_ ? sprite_->pixelsPerUnit : 100.0f;
    const Canvas* c = canvas();
    const float reference = c ? c->referencePixelsPerUnit : 100.0f;
    return reference > 0.0f ? spritePpu / reference : 1.0f;
}

glm::vec2 Image::nativeSize() const {
    if (!sprite_) return glm::vec2(0.0f);
    const float ppu = pixelsPerUnit();
    return ppu > 0.0f ? sprite_->rect.size() / ppu : glm::vec2(0.0f);
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform* rt = rectTransform();
    // With both anchors at one point the parent's size drops out of the rectangle, so sizeDelta
    // alone is the element's size.
    rt->anchorMax(rt->anchorMin());
    rt->sizeDelta(nativeSize());
}

float Image::preferredWidth() const {
    if (!sprite_) return 0.0f;
    // The left and right borders together are the least width that shows them unsqueezed: 10 and
    // 10 pixels at a ratio of 2 ask for 10 units.
    if (type_ == Type::Sliced) return (sprite_->border.x + sprite_->border.z) / pixelsPerUnit();
    return nativeSize().x;
}

float Image::preferredHeight() const {
    if (!sprite_) return 0.0f;
    if (type_ == Type::Sliced) return (sprite_->border.y + sprite_->border.w) / pixelsPerUnit();
    return nativeSize().y;
}

// Shrinks one side and never grows the other; the pivot decides where the spare room goes. A 2:1
// sprite in a 100 by 100 rectangle becomes 50 high, and a pivot.y of 0.5 moves it up by 25. Zero
// heights return early because both ratios divide by a height.
Rect Image::AspectFitted(const Rect& r) const {
    if (!sprite_ || sprite_->rect.height <= 0.0f || r.height <= 0.0f) return r;
    const float spriteRatio = sprite_->rect.width / sprite_->rect.height;
    const float rectRatio = r.width / r.height;
    const glm::vec2 pivot = rectTransform()->pivot();
    Rect out = r;
    if (spriteRatio > rectRatio) {
        out.height = r.width / spriteRatio;
        out.y += (r.height - out.height) * pivot.y;
    } else {
        out.width = r.height * spriteRatio;
        out.x += (r.width - out.width) * pivot.x;
    }
    return out;
}

void Image::PopulateDrawItems(const DrawContext& ctx, DrawList& out) const {
    const glm::vec4 color = DrawColor(ctx, this->color());
    const Rect r = rectTransform()->rect();
    // Sliced images ignore the setting: their borders hold their size and only the middle
    // stretches.
    const bool keepAspect = preserveAspect_ && type_ != Type::Sliced;
    const Rect area = keepAspect ? AspectFitted(r) : r;
    switch (type_) {
        case Type::Sliced:
            EmitSliced(ctx, r, color, out);
            return;
        case Type::Filled:
            EmitFilled(ctx, area, color, out);
            return;
        case Type::Simple:
            break;
    }
    const glm::vec4 uv =
        sprite_ ? glm::vec4(sprite_->rect.min(), sprite_->rect.max()) : glm::vec4(0, 0, 1, 1);
    EmitQuad(ctx, area, uv, sprite_, color, out);
}

void Image::EmitSliced(const DrawContext& ctx, const Rect& r, glm::vec4 color, DrawList& out) const {
    // Without borders the whole image is the centre cell, and it is drawn even when fillCenter_ is
    // off.
    if (!sprite_ || sprite_->border == glm::vec4(0.0f)) {
        const glm::vec4 uv =
            sprite_ ? glm::vec4(sprite_->rect.min(), sprite_->rect.max()) : glm::vec4(0, 0, 1, 1);
        EmitQuad(ctx, r, uv, sprite_, color, out);
        return;
    }
    const glm::vec4 px = sprite_->border;  // left, bottom, right, top
    glm::vec4 b = px / pixelsPerUnit();
    // A rectangle thinner than its borders squeezes them in proportion, as nine-slicing does.
    if (b.x + b.z > r.width && b.x + b.z > 0.0f) {
        // Only the drawn borders shrink; px stays as it is, so the uvs still span the whole
        // border. Borders of 30 and 10 in a width of 20 give k = 0.5, hence 15 and 5, and the
        // middle column is left with no width.
        const float k = r.width / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > r.height && b.y + b.w > 0.0f) {
        const float k = r.height / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    const Rect& s = sprite_->rect;
    // Positions and uvs are cut by four lines each way with matching indices, so cell i, j takes
    // its piece of the sprite from the same i, j. A 30 pixel sprite with borders of 10, drawn 100
    // wide at a ratio of 1, has lines at 0, 10, 90, 100 and uvs at 0, 10, 20, 30.
    const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    const float us[4] = {s.xMin(), s.xMin() + px.x, s.xMax() - px.z, s.xMax()};
    const float vs[4] = {s.yMin(), s.yMin() + px.y, s.yMax() - px.w, s.yMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter_) continue;
            const Rect cell = Rect::MinMax({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]});
            // A border of zero, or a middle squeezed to nothing, leaves an empty cell.
            if (cell.width <= 0.0f || cell.height <= 0.0f) continue;
            EmitQuad(ctx, cell, {us[i], vs[j], us[i + 1], vs[j + 1]}, sprite_, color, out);
        }
}

// Horizontal and vertical fills cut the quad and its uv by the same fraction, so the sprite is
// uncovered rather than squashed. Radial fills emit the full quad and leave the cut to the values
// stored on the item.
void Image::EmitFilled(const DrawContext& ctx, const Rect& r, glm::vec4 color, DrawList& out) const {
    if (fillAmount_ <= 0.0f) return;
    glm::vec4 uv = sprite_ ? glm::vec4(sprite_->rect.min(), sprite_->rect.max()) : glm::vec4(0, 0, 1, 1);
    Rect area = r;
    const float f = fillAmount_;
    if (fillMethod_ == FillMethod::Horizontal) {
        area.width = r.width * f;
        const float du = (uv.z - uv.x) * f;
        // Origin 1 holds the right edge still: a width of 100 at 0.25 draws from 75 to 100 with
        // the last quarter of the uv. Any other origin fills from the left.
        if (fillOrigin_ == 1) {
            area.x = r.xMax() - area.width;
            uv.x = uv.z - du;
        } else {
            uv.z = uv.x + du;
        }
        EmitQuad(ctx, area, uv, sprite_, color, out);
    } else if (fillMethod_ == FillMethod::Vertical) {
        area.height = r.height * f;
        const float dv = (uv.w - uv.y) * f;
        if (fillOrigin_ == 1) {
            area.y = r.yMax() - area.height;
            uv.y = uv.w - dv;
        } else {
            uv.w = uv.y + dv;
        }
        EmitQuad(ctx, area, uv, sprite_, color, out);
    } else {
        EmitQuad(ctx, area, uv, sprite_, color, out, DrawItem::Kind::RadialFill);
        // The settings go on the list's last item, so nothing may be appended between EmitQuad and
        // here.
        DrawItem& item = out.back();
        item.fillMethod = static_cast<int>(fillMethod_);
        item.fillAmount = f;
        item.fillOrigin = fillOrigin_;
        item.fillClockwise = fillClockwise_;
    }
}

}  // namespace engine
