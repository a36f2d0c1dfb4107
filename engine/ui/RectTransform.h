#pragma once
// The 2D layout of a UI object, kept beside its Transform on the same game object.
//
// The layout lives here (anchors, pivot, anchored position, size delta) and the Transform keeps
// the rest of the pose (rotation, localScale, z). The two stay one: whenever the layout changes,
// the Transform's localPosition is written from it (anchor point in the parent's rect plus the
// anchored position); whenever something moves the Transform directly (a tween of
// localPosition), the next read of the anchored position takes that move in. So tweens of
// anchoredPosition, of localPosition and of localScale all move the element, and rect() gives
// the current width and height.
//
// Units are canvas units: the canvas at the top scales them to screen pixels, so world space
// under a canvas is engine screen space (pixels, origin bottom-left, y up).
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class GameObject;

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    // The object's RectTransform, added if it has none.
    static RectTransform* Of(GameObject* g);

    glm::vec2 anchorMin() const { return anchorMin_; }
    void anchorMin(glm::vec2 v);
    glm::vec2 anchorMax() const { return anchorMax_; }
    void anchorMax(glm::vec2 v);
    glm::vec2 pivot() const { return pivot_; }
    void pivot(glm::vec2 v);
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(glm::vec2 v);
    glm::vec2 anchoredPosition() const;
    void anchoredPosition(glm::vec2 v);
    glm::vec3 anchoredPosition3D() const;
    void anchoredPosition3D(glm::vec3 v);
    // The lower-left and upper-right corners relative to their anchors.
    glm::vec2 offsetMin() const;
    void offsetMin(glm::vec2 v);
    glm::vec2 offsetMax() const;
    void offsetMax(glm::vec2 v);

    // The rectangle in this object's own space, relative to the pivot.
    Rect rect() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the element to one edge of its parent, `inset` from it, `size` long.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Fills the parent: anchors at its corners, no offsets.
    void Stretch();

    // Bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(glm::vec3 (&corners)[4]) const;
    // In world space, which under a canvas is engine screen space.
    void GetWorldCorners(glm::vec3 (&corners)[4]) const;
    // The screen-pixel bounds of the world corners.
    Rect screenRect() const;
    // This element's own space to world space, worked out from the layout as it is now.
    glm::mat4 localToWorld() const;
    // False when the element has no area to map onto (scaled to zero).
    bool ScreenPointToLocalPoint(glm::vec2 screen, glm::vec2& local) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

    RectTransform* parentRect() const;
    // The root canvas above (or on) this object, if any.
    Canvas* canvas() const;

    // Writes the layout into the Transform (this element only / with every RectTransform below).
    void Apply();
    void ApplySubtree();

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "RectTransform"; }
    void Awake() override { Apply(); }

private:
    friend class Canvas;
    void Bind() const;
    void Pull() const;
    glm::vec2 AnchorReference() const;
    // The same from the parent's rectangle, given.
    glm::vec2 ReferenceIn(const Rect& parent) const;
    Rect RectIn(glm::vec2 parentSize) const;
    void ApplySubtreeWithin(const Rect& parent);
    Canvas* drivingCanvas() const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    mutable glm::vec2 anchored_{0.0f};
    mutable float z_ = 0.0f;
    mutable glm::vec3 lastWritten_{0.0f};
    mutable bool bound_ = false;
    Canvas* canvas_ = nullptr;  // set by a Canvas on this object
};

}  // namespace engine
