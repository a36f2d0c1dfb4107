#pragma once
// How a finger's screen position becomes a world point for the drag marker. The depth
// intercept follows the camera ray through the screen point to the world plane z = distance;
// a fixed distance takes the point that far in front of the camera; screen pixels keep the
// finger's own pixel, where markers drawn on a screen canvas must go (a screen canvas's
// objects sit in screen pixels).
#include <glm/glm.hpp>

namespace engine {
class ScreenToWorld;
}

namespace game {

enum class ScreenDepthConversion { FixedDistance = 0, DepthIntercept = 1, ScreenPixels = 2 };

struct TouchScreenDepth {
    using Conversion = ScreenDepthConversion;
    static constexpr int kDefaultRaycastLayers = ~(1 << 2);  // everything but "Ignore Raycast"

    Conversion conversion = Conversion::DepthIntercept;
    int layers = kDefaultRaycastLayers;  // for conversions that hit colliders; the two here do not
    float distance = 0.0f;

    // `camera` null: the main camera. With no camera at all the point stays in pixels (x, y)
    // at `distance`, as the finger library gives it.
    glm::vec3 Convert(glm::vec2 screen, const engine::ScreenToWorld* camera = nullptr) const;
};

}  // namespace game
