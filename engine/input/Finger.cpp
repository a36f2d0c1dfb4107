/*
 * Turns a finger's stored screen positions into world points through one shared helper, so the
 * current, start and last variants differ only in the field they pass.
 */
#include "engine/input/Finger.h"

#include "engine/input/ScreenToWorld.h"

namespace engine {

namespace {
glm::vec3 ToWorld(glm::vec2 screen, float distance, const ScreenToWorld* camera) {
    if (!camera) camera = ScreenToWorld::main();
    const glm::vec3 p(screen, distance);
    return camera ? camera->ScreenToWorldPoint(p) : p;
}
}  // namespace

glm::vec3 Finger::GetWorldPosition(float distance, const ScreenToWorld* camera) const {
    return ToWorld(screenPosition, distance, camera);
}
glm::vec3 Finger::GetStartWorldPosition(float distance, const ScreenToWorld* camera) const {
    return ToWorld(startScreenPosition, distance, camera);
}
glm::vec3 Finger::GetLastWorldPosition(float distance, const ScreenToWorld* camera) const {
    return ToWorld(lastScreenPosition, distance, camera);
}
// Both points go through the camera as it is now, so camera movement since last frame does not
// show up in the delta.
glm::vec3 Finger::GetWorldDelta(float distance, const ScreenToWorld* camera) const {
    return GetWorldPosition(distance, camera) - GetLastWorldPosition(distance, camera);
}

}  // namespace engine
