#pragma once
// The root of a screen-space UI. It covers the whole screen and scales its content so a layout
// made for the reference resolution (portrait 1080 x 1920) fits any screen: the scale is worked
// out between the width ratio and the height ratio (in log space), `matchWidthOrHeight` of the
// way from width (0) to height (1).
//
// Drawing order: canvases by sortingOrder (then hierarchy order), and inside a canvas hierarchy
// order, later siblings on top. A Canvas below another canvas adds nothing of its own: its
// objects draw with the canvas above.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/DrawItem.h"

namespace engine {

class RectTransform;

class Canvas final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;   // 0 width, 1 height
    float constantScaleFactor = 1.0f;  // for ConstantPixelSize
    float referencePixelsPerUnit = 100.0f;
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's size in canvas units (the screen divided by the scale).
    glm::vec2 size() const;
    glm::mat4 rootMatrix() const;
    bool isRootCanvas() const;
    RectTransform* rectTransform() const;

    // This canvas's draw items, back to front (the second form appends them to `out`).
    DrawList CollectDrawList() const;
    void CollectDrawList(DrawList& out) const;
    // Every root canvas's, in drawing order (the second form into `all`, reusing its storage).
    static DrawList CollectDrawLists();
    static void CollectDrawLists(DrawList& all);
    // Enabled root canvases on active objects, in drawing order (the first is at the back).
    static std::vector<Canvas*> RootCanvases();
    static void RootCanvases(std::vector<Canvas*>& out);
    // Lays out every canvas now (the frame does it once after LateUpdate).
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "Canvas"; }

private:
    friend class RectTransform;
    void ApplyRootTransform();
    static inline std::vector<Canvas*> enabled_;
};

}  // namespace engine
