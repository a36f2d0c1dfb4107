/*
 * Supplies what drawable elements share: the final colour, the hit test and the building of quads.
 * Geometry comes from the RectTransform, while alpha and clipping arrive in the DrawContext, so
 * drawing does not climb the hierarchy for them; finalColor does, for callers outside a draw pass.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() { RectTransform::Of(gameObject()); }

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const { return rectTransform()->canvas(); }

float Graphic::inheritedAlpha() const { return CanvasGroup::AlphaOf(gameObject()); }

glm::vec4 Graphic::finalColor() const {
    DrawContext ctx;
    ctx.alpha = inheritedAlpha();
    return DrawColor(ctx, color_);
}

glm::vec4 Graphic::DrawColor(const DrawContext& ctx, glm::vec4 base) const {
    glm::vec4 c = base * tint_;
    // Only alpha takes the fades. An opaque colour and tint with cross-fade 0.5 under groups at
    // 0.8 come out at 0.4.
    c.a *= crossFadeAlpha_ * ctx.alpha;
    return c;
}

Rect Graphic::screenRect() const { return rectTransform()->screenRect(); }

bool Graphic::Raycast(glm::vec2 screen) const { return rectTransform()->ContainsScreenPoint(screen); }

void Graphic::PopulateDrawItems(const DrawContext& ctx, DrawList& out) const {
    const Rect r = rectTransform()->rect();
    EmitQuad(ctx, r, {0.0f, 0.0f, 1.0f, 1.0f}, nullptr, DrawColor(ctx, color_), out);
}

void Graphic::EmitQuad(const DrawContext& ctx, const Rect& local, glm::vec4 uv, const SpriteRef& sprite,
                       glm::vec4 color, DrawList& out, DrawItem::Kind kind) const {
    DrawItem item;
    item.kind = kind;
    item.graphic = this;
    // Same corner order as DrawItem::corners: bottom-left, top-left, top-right, bottom-right.
    const glm::vec2 local2[4] = {{local.xMin(), local.yMin()},
                                 {local.xMin(), local.yMax()},
                                 {local.xMax(), local.yMax()},
                                 {local.xMax(), local.yMin()}};
    glm::vec2 lo(0.0f), hi(0.0f);
    for (int i = 0; i < 4; ++i) {
        item.corners[i] = glm::vec2(ctx.localToScreen * glm::vec4(local2[i], 0.0f, 1.0f));
        // The first corner seeds both bounds; starting from zero would stretch a quad spanning 100
        // to 200 into 0 to 200.
        lo = i == 0 ? item.corners[i] : glm::min(lo, item.corners[i]);
        hi = i == 0 ? item.corners[i] : glm::max(hi, item.corners[i]);
    }
    // For a rotated quad this box is larger than the quad itself.
    item.rect = Rect::MinMax(lo, hi);
    item.color = color;
    item.sprite = sprite;
    item.uv = uv;
    item.clipped = ctx.clipped;
    item.clipRect = ctx.clipRect;
    out.push_back(std::move(item));
}

}  // namespace engine
