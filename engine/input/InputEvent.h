#pragma once
// One raw input event as it waits for the next frame's input phase. Positions here are already
// in engine screen space (pixels, origin bottom-left, y up).
#include <glm/vec2.hpp>

#include "engine/input/Key.h"

namespace engine {

struct InputEvent {
    enum class Type {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        MouseButtonDown,
        MouseButtonUp,
        KeyDown,
        KeyUp
    };
    Type type = Type::PointerMove;
    int pointerId = 0;  // pointers; for mouse buttons, the button (1 right, 2 middle)
    glm::vec2 position{0.0f};
    Key key = Key::None;
    double time = -1.0;  // realtimeSinceStartup seconds; negative: stamped when applied
};

}  // namespace engine
