#pragma once
// Scene-wide looks: ambient light and linear fog by distance from the camera.
#include "engine/render/Color.h"

namespace engine {

class RenderSettings {
public:
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    static inline Color ambientLight{0.4f, 0.4f, 0.45f, 1.0f};

    static void Reset() {
        fog = false;
        fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
        fogStartDistance = 0.0f;
        fogEndDistance = 300.0f;
        ambientLight = {0.4f, 0.4f, 0.45f, 1.0f};
    }
};

}  // namespace engine
