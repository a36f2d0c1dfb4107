#include "game/gameplay/crowd/TouchScreenDepth.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/input/ScreenToWorld.h"

namespace game {

THRONG_ENUM(ScreenDepthConversion, FixedDistance, DepthIntercept, ScreenPixels);
THRONG_STRUCT(TouchScreenDepth, field("conversion", &TouchScreenDepth::conversion),
              field("layers", &TouchScreenDepth::layers), field("distance", &TouchScreenDepth::distance));

glm::vec3 TouchScreenDepth::Convert(glm::vec2 screen, const engine::ScreenToWorld* camera) const {
    if (conversion == Conversion::ScreenPixels) return glm::vec3(screen, distance);
    if (!camera) camera = engine::ScreenToWorld::main();
    if (!camera) return glm::vec3(screen, distance);
    if (conversion == Conversion::FixedDistance)
        return camera->ScreenToWorldPoint(glm::vec3(screen, distance));

    // Two points on the camera ray through the screen point give its direction.
    const glm::vec3 nearPoint = camera->ScreenToWorldPoint(glm::vec3(screen, 1.0f));
    const glm::vec3 farPoint = camera->ScreenToWorldPoint(glm::vec3(screen, 2.0f));
    const glm::vec3 dir = farPoint - nearPoint;
    // A ray parallel to the plane never meets it: keep the near point's x and y on the plane.
    if (std::abs(dir.z) < 1e-6f) return glm::vec3(nearPoint.x, nearPoint.y, distance);
    const float t = (distance - nearPoint.z) / dir.z;
    return nearPoint + dir * t;
}

}  // namespace game
