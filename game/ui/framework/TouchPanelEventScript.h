#pragma once
// A full-screen panel behind the in-game UI that reports the finger: pointer down, drag begin,
// drag and drag end, each with the screen position in pixels (z = 0). The crowd steering, the
// slicer and the core manager listen to these four notifications.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

namespace game {

class TouchPanelEventScript : public engine::Component {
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

    bool wantsFrameCalls() const override { return false; }
};

}  // namespace game
