#pragma once
// A full-screen panel behind the in-game UI that reports the finger: pointer down, drag begin,
// drag and drag end, each with the screen position in pixels (z = 0). The crowd steering, the
// slicer and the core manager listen to these four notifications.
//
// The panel needs a graphic that catches the pointer (an Image, transparent is fine) on its
// object; the UI event system then sends it the presses that land on nothing in front of it.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/ui/EventHandlers.h"

namespace game {

class TouchPanelEventScript : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler {
public:
    static inline engine::Notification<glm::vec3> OnPointerDownHandle;
    static inline engine::Notification<glm::vec3> OnDragBeginHandle;
    static inline engine::Notification<glm::vec3> OnDragHandle;
    static inline engine::Notification<glm::vec3> OnDragEndHandle;

    // Where the pointer events arrive (from the UI event system).
    void PointerDown(const glm::vec2& screen) { OnPointerDownHandle.Invoke(glm::vec3(screen, 0.0f)); }
    void DragBegin(const glm::vec2& screen) { OnDragBeginHandle.Invoke(glm::vec3(screen, 0.0f)); }
    void Drag(const glm::vec2& screen) { OnDragHandle.Invoke(glm::vec3(screen, 0.0f)); }
    void DragEnd(const glm::vec2& screen) { OnDragEndHandle.Invoke(glm::vec3(screen, 0.0f)); }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TouchPanelEventScript"; }
};

}  // namespace game
