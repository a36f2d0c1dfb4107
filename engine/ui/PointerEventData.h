#pragma once
// One pointer's press as the UI sees it, passed to every pointer handler. Positions are engine
// screen space (pixels, origin bottom-left, y up). Pointer ids are the input layer's: 0 is the
// mouse, 1.. are touches.
#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

class PointerEventData {
public:
    int pointerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // since last frame
    glm::vec2 pressPosition{0.0f};
    double pressTime = 0.0;
    // The topmost raycast target under the pointer when it went down, and now.
    Handle<GameObject> rawPointerPress;
    Handle<GameObject> pointerCurrentRaycast;
    // The objects that took the press (down handler, or else click handler), the click and the drag.
    Handle<GameObject> pointerPress;
    Handle<GameObject> pointerClick;
    Handle<GameObject> pointerDrag;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;  // a drag handler may turn it off in OnPointerDown

    GameObject* pressedObject() const { return pointerPress.get(); }
};

}  // namespace engine
