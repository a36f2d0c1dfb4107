#pragma once
// A sprite (or a plain colour) over the element's rectangle: stretched (Simple), nine-sliced
// with its borders kept at their size (Sliced), or only partly drawn (Filled: a bar filling
// horizontally or vertically from one side, or a pie filling around the centre).
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1;
    // Radial360 Bottom 0, Right 1, Top 2, Left 3.

    const SpriteRef& sprite() const { return sprite_; }
    void sprite(SpriteRef s) { sprite_ = std::move(s); }
    Type type() const { return type_; }
    void type(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void fillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void fillOrigin(int v) { fillOrigin_ = v; }
    float fillAmount() const { return fillAmount_; }
    void fillAmount(float v) { fillAmount_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
    bool fillClockwise() const { return fillClockwise_; }
    void fillClockwise(bool v) { fillClockwise_ = v; }
    bool fillCenter() const { return fillCenter_; }
    void fillCenter(bool v) { fillCenter_ = v; }
    bool preserveAspect() const { return preserveAspect_; }
    void preserveAspect(bool v) { preserveAspect_ = v; }

    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;
    // Sizes the element to its sprite.
    void SetNativeSize();
    glm::vec2 nativeSize() const override;

    // Layout: a sliced image wants its borders, the others their sprite.
    float preferredWidth() const override;
    float preferredHeight() const override;

    void PopulateDrawItems(const DrawContext& ctx, DrawList& out) const override;
    std::string typeName() const override { return "Image"; }

private:
    Rect AspectFitted(const Rect& r) const;
    void EmitSliced(const DrawContext& ctx, const Rect& r, glm::vec4 color, DrawList& out) const;
    void EmitFilled(const DrawContext& ctx, const Rect& r, glm::vec4 color, DrawList& out) const;

    SpriteRef sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    bool fillCenter_ = true;
    bool preserveAspect_ = false;
};

}  // namespace engine
