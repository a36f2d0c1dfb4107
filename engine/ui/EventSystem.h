#pragma once
// Routes the input layer's pointers to the UI, once a frame in the input phase.
//
// A press goes to the topmost raycast-target graphic under the pointer (canvas order, then
// hierarchy order; inactive objects, disabled graphics, groups that do not block raycasts and
// clipped-away parts are passed over), then up its parents to the nearest handler. For one press
// the events come in this order:
//   OnPointerDown
//   OnBeginDrag, OnDrag...  once the pointer has moved pixelDragThreshold from where it went
//                           down; the drag stays with that object even when the pointer leaves it
//   OnEndDrag               on release, if it was dragged
//   OnPointerUp             on release, to the object that took the press
//   OnPointerClick          on release over the same click handler, if it never went past the
//                           threshold
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/PointerEventData.h"

namespace engine {

class GameObject;
class Graphic;
struct PointerState;

class EventSystem {
public:
    static EventSystem* current() { return current_; }
    static void current(EventSystem* e) { current_ = e; }

    // Off: no pointer reaches the UI (presses in progress are dropped without events).
    bool enabled = true;
    float pixelDragThreshold = 10.0f;

    // Raycast targets under a screen point, the topmost first.
    std::vector<Graphic*> RaycastAll(glm::vec2 screen) const;
    GameObject* RaycastTop(glm::vec2 screen) const;
    // Whether the pointer (0 the mouse) is over a UI element that catches it.
    bool IsPointerOverGameObject(int pointerId = 0) const;
    bool IsPointOverGameObject(glm::vec2 screen) const { return RaycastTop(screen) != nullptr; }
    // The press a pointer is making right now, if any.
    const PointerEventData* pointerData(int pointerId) const;

    // One frame of pointer routing (the frame's input phase calls it).
    void Process();

private:
    void Press(PointerEventData& d);
    void Move(PointerEventData& d);
    void Release(PointerEventData& d);

    std::map<int, PointerEventData> presses_;
    static inline EventSystem* current_ = nullptr;
};

}  // namespace engine
