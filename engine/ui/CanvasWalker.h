#pragma once
// Walks a canvas's active objects in drawing order (parents before children, earlier siblings
// first), carrying what the groups and masks above each object say. Drawing and raycasting
// share it, so what the pointer hits is what the player sees on top.
#include <functional>

#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class GameObject;
class RectTransform;

struct ElementState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clipRect;
};

class CanvasWalker {
public:
    using Visit = std::function<void(GameObject&, RectTransform&, const ElementState&)>;
    static void Walk(const Canvas& canvas, const Visit& visit);

private:
    static void WalkObject(GameObject& g, ElementState state, const Visit& visit);
};

}  // namespace engine
