#pragma once
// Lines its children up in a row (HorizontalLayoutGroup) or a column (VerticalLayoutGroup)
// inside its padding, `spacing` apart. Along the line, children it controls get their min size,
// then their preferred size as room allows, then a share of what is left by flexible size
// (force-expand counts every child as flexible); children it does not control keep their size
// and, with force-expand, are spread over the room. Across the line each child is sized (when
// controlled) and placed by childAlignment. As a layout element it asks for its padding plus
// its children's sizes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    bool isVertical() const { return vertical_; }
    // The children it lays out, in order.
    std::vector<RectTransform*> rectChildren() const;

    float minWidth() const override { return Totals(0).min; }
    float preferredWidth() const override { return Totals(0).preferred; }
    float flexibleWidth() const override { return Totals(0).flexible; }
    float minHeight() const override { return Totals(1).min; }
    float preferredHeight() const override { return Totals(1).preferred; }
    float flexibleHeight() const override { return Totals(1).flexible; }

    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }

    bool wantsFrameCalls() const override { return false; }

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    struct Sizes {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
    };
    Sizes ChildSizes(const RectTransform* child, int axis) const;
    Sizes Totals(int axis) const;
    float StartOffset(int axis, float requiredWithoutPadding) const;
    void SetChildrenAlongAxis(int axis);
    void Place(RectTransform* child, int axis, float pos, float size, bool setSize) const;

    bool vertical_;
};

}  // namespace engine
