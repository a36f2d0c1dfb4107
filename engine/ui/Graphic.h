#pragma once
// The base of everything a canvas draws (images, texts). A graphic fills its RectTransform's
// rectangle; its colour is multiplied by the alpha of the canvas groups above it and by the
// tint a Selectable gives it. With raycastTarget on, it catches the pointer (even when fully
// transparent: invisible blockers are a common trick).
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/ui/DrawItem.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    glm::vec4 color() const { return color_; }
    void color(glm::vec4 v) { color_ = v; }
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool v) { raycastTarget_ = v; }

    // Set by selectables (colour tint) and toggles (the check mark's fade); not the colour itself.
    glm::vec4 tint() const { return tint_; }
    void tint(glm::vec4 v) { tint_ = v; }
    float crossFadeAlpha() const { return crossFadeAlpha_; }
    void crossFadeAlpha(float v) { crossFadeAlpha_ = v; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // The canvas groups' alpha above (and on) this object.
    float inheritedAlpha() const;
    // What it draws with: colour x tint, alpha x cross-fade x the groups' alpha.
    glm::vec4 finalColor() const;
    // Screen pixels.
    Rect screenRect() const;

    // Whether a screen point falls on this graphic.
    virtual bool Raycast(glm::vec2 screen) const;
    // Appends this graphic's draw items (the walker passes the groups' alpha and the clip).
    virtual void PopulateDrawItems(const DrawContext& ctx, DrawList& out) const;
    // Preferred size in canvas units when it has one of its own (a sprite's size, a text's).
    virtual glm::vec2 nativeSize() const { return glm::vec2(0.0f); }

    void Awake() override;
    bool wantsFrameCalls() const override { return false; }

protected:
    // A quad over `local` (this object's space) with the given texture pixels.
    void EmitQuad(const DrawContext& ctx, const Rect& local, glm::vec4 uv, const SpriteRef& sprite,
                  glm::vec4 color, DrawList& out, DrawItem::Kind kind = DrawItem::Kind::Quad) const;
    glm::vec4 DrawColor(const DrawContext& ctx, glm::vec4 base) const;

private:
    glm::vec4 color_{1.0f};
    glm::vec4 tint_{1.0f};
    float crossFadeAlpha_ = 1.0f;
    bool raycastTarget_ = true;
};

}  // namespace engine
