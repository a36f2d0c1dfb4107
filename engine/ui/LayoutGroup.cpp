/*
 * Measures a group's children and places them in a row or a column. Each child's sizes are
 * combined into the totals the group reports as a layout element, and the placing step weighs the
 * same totals against the room the group really has. Axis 0 is width and axis 1 is height
 * throughout; each is laid out by its own call. The children are gathered afresh each time, so
 * additions and reordering need no notice.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        auto* rt = t->gameObject()->GetComponent<RectTransform>();
        // A child left out here takes neither room nor spacing.
        if (rt && !LayoutUtility::IgnoresLayout(rt)) out.push_back(rt);
    }
    if (reverseArrangement) std::reverse(out.begin(), out.end());
    return out;
}

LayoutGroup::Sizes LayoutGroup::ChildSizes(const RectTransform* child, int axis) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    Sizes s;
    // An uncontrolled child reports its present size as both min and preferred, so the sums treat
    // it as unable to shrink.
    if (!control) {
        s.min = s.preferred = child->rect().size()[axis];
    } else {
        s.min = LayoutUtility::GetMinSize(child, axis);
        s.preferred = LayoutUtility::GetPreferredSize(child, axis);
        s.flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Force-expand only raises the share to 1; a child that asks for 3 still gets three times as
    // much as its neighbours.
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

LayoutGroup::Sizes LayoutGroup::Totals(int axis) const {
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    // True for widths in a column and heights in a row, where children lie side by side with the
    // axis and the largest counts instead of the sum.
    const bool across = vertical_ != (axis == 1);
    Sizes t{pad, pad, 0.0f};
    const auto kids = rectChildren();
    for (const RectTransform* child : kids) {
        const Sizes s = ChildSizes(child, axis);
        if (across) {
            t.min = std::max(t.min, s.min + pad);
            t.preferred = std::max(t.preferred, s.preferred + pad);
            t.flexible = std::max(t.flexible, s.flexible);
        } else {
            t.min += s.min + spacing;
            t.preferred += s.preferred + spacing;
            t.flexible += s.flexible;
        }
    }
    if (!across && !kids.empty()) {
        // The loop added a gap after every child, one too many: three children of 50 with spacing
        // 10 come to 180, then 170.
        t.min -= spacing;
        t.preferred -= spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

// Gives the distance from the left or top edge to the content. In a width of 200 with padding of
// 10 on both sides, content of 100 leaves 80 over; an alignment fraction of 0.5 starts it at 10 +
// 40 = 50.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const float available = RectTransform::Of(gameObject())->rect().size()[axis];
    const float surplus = available - (requiredWithoutPadding + pad);
    const float alignment = axis == 0 ? HorizontalFraction(childAlignment) : VerticalFraction(childAlignment);
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * alignment;
}

// Vertical positions are measured down from the top edge. The edge call always writes a size, so
// an uncontrolled child is given back its own. It also replaces the child's anchors on this axis.
void LayoutGroup::Place(RectTransform* child, int axis, float pos, float size, bool setSize) const {
    const float s = setSize ? size : child->rect().size()[axis];
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top,
                                         pos, s);
}

void LayoutGroup::SetChildrenAlongAxis(int axis) {
    const float size = RectTransform::Of(gameObject())->rect().size()[axis];
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = axis == 0 ? HorizontalFraction(childAlignment) : VerticalFraction(childAlignment);
    const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool across = vertical_ != (axis == 1);
    const auto kids = rectChildren();

    if (across) {
        const float inner = size - pad;
        for (RectTransform* child : kids) {
            const Sizes s = ChildSizes(child, axis);
            // The child gets the inner room, but no less than its min and, unless flexible, no
            // more than its preferred size. With 80 inside, a min of 20 and a preferred of 50, it
            // gets 50, or 80 if flexible. A min of 100 overflows.
            const float required =
                std::clamp(inner, s.min, std::max(s.min, s.flexible > 0.0f ? size : s.preferred));
            const float start = StartOffset(axis, required);
            if (control) {
                Place(child, axis, start, required, true);
            } else {
                const float offsetInCell = (required - child->rect().size()[axis]) * alignment;
                Place(child, axis, start + offsetInCell, 0.0f, false);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    const Sizes t = Totals(axis);
    float perFlexible = 0.0f;
    const float surplus = size - t.preferred;
    if (surplus > 0.0f) {
        // Nothing can absorb the surplus, so the whole line shifts by the alignment. The padding
        // is taken off because StartOffset adds it itself.
        if (t.flexible == 0.0f)
            pos = StartOffset(axis, t.preferred - pad);
        else
            perFlexible = surplus / t.flexible;
    }
    float minToPreferred = 0.0f;
    // How far children grow from min to preferred: totals of 100 and 200 in a size of 150 give
    // 0.5. The comparison also keeps equal totals from dividing by zero.
    if (t.min != t.preferred) minToPreferred = std::clamp((size - t.min) / (t.preferred - t.min), 0.0f, 1.0f);
    for (RectTransform* child : kids) {
        const Sizes s = ChildSizes(child, axis);
        const float childSize = s.min + (s.preferred - s.min) * minToPreferred + s.flexible * perFlexible;
        if (control) {
            Place(child, axis, pos, childSize, true);
        } else {
            // The child keeps its size and is aligned inside its cell, while pos still advances by
            // the full cell.
            const float offsetInCell = (childSize - child->rect().size()[axis]) * alignment;
            Place(child, axis, pos + offsetInCell, 0.0f, false);
        }
        pos += childSize + spacing;
    }
}

}  // namespace engine
