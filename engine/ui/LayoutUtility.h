#pragma once
// The sizes an object asks for, gathered from its layout elements (texts, images, groups,
// LayoutElement overrides): for each property the highest priority with an opinion wins, the
// largest value among equals. Preferred is never below min.
namespace engine {

class RectTransform;

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rt, int axis);
    static float GetPreferredSize(const RectTransform* rt, int axis);
    static float GetFlexibleSize(const RectTransform* rt, int axis);
    static float GetMinWidth(const RectTransform* rt) { return GetMinSize(rt, 0); }
    static float GetPreferredWidth(const RectTransform* rt) { return GetPreferredSize(rt, 0); }
    static float GetMinHeight(const RectTransform* rt) { return GetMinSize(rt, 1); }
    static float GetPreferredHeight(const RectTransform* rt) { return GetPreferredSize(rt, 1); }
    // Whether a layout group skips this object (inactive, or a LayoutElement says so).
    static bool IgnoresLayout(const RectTransform* rt);
};

}  // namespace engine
