/*
 * Converts points between screen pixels, the camera's normalised viewport and the world, and
 * builds the matching view and projection matrices. Screen conversions go through the viewport
 * form, and everything in pixels derives from pixelRect. Enabling or disabling a camera updates
 * the shared registry and then chooses again which camera serves the input layer's screen-to-world
 * conversion.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// A tagged camera wins at once, even if it draws into a texture; the untagged fallback must draw
// on the screen. Objects being destroyed are passed over although they may still be registered.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : RenderRegistry<Camera>::items()) {
        if (c->destroying() || c->gameObject()->destroying()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first && !c->targetTexture) first = c;
    }
    return first;
}

// Registration comes first so that main() can already pick this camera.
void Camera::OnEnable() {
    RenderRegistry<Camera>::Add(this);
    ScreenToWorld::main(Camera::main());
}

// Removal comes first, or main() could hand the input layer the camera that is going away. The
// result is null when no camera qualifies.
void Camera::OnDisable() {
    RenderRegistry<Camera>::Remove(this);
    ScreenToWorld::main(Camera::main());
}

bool Camera::Render() {
    RenderSystem* system = RenderSystem::Current();
    if (!system) return false;
    system->RenderCamera(*this);
    return true;
}

glm::vec4 Camera::pixelRect() const {
    const float w = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
    const float h = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
    return {rect.x * w, rect.y * h, rect.z * w, rect.w * h};
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().z)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().w)); }
// A rect without height gives 1, which avoids a division by zero.
float Camera::aspect() const {
    const glm::vec4 r = pixelRect();
    return r.w > 0.0f ? r.z / r.w : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Our world looks along +z; GL's eye space looks along -z, so flip z after the inverse pose.
    const Transform* t = transform();
    // Only position and rotation enter the pose, so scaling the object does not distort the view.
    // A point 5 units ahead has z 5 after the inverse and -5 after the flip.
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::ScreenToViewportPoint(glm::vec3 s) const {
    const glm::vec4 r = pixelRect();
    return {(s.x - r.x) / r.z, (s.y - r.y) / r.w, s.z};
}

glm::vec3 Camera::ViewportToScreenPoint(glm::vec3 v) const {
    const glm::vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 v) const {
    // A point at depth z in front of the camera spans tan(fov/2) * z above and below the axis.
    const float halfH = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Viewport 0..1 becomes -1..1 around the axis. With a 60 degree field of view and depth 10,
    // the top edge (v.y = 1) lies about 5.77 above the axis.
    const float x = (v.x * 2.0f - 1.0f) * halfH * aspect() * v.z;
    const float y = (v.y * 2.0f - 1.0f) * halfH * v.z;
    const Transform* t = transform();
    return t->position() + t->rotation() * glm::vec3(x, y, v.z);
}

// Undoes ViewportToWorldPoint by dividing by depth. Points behind the camera keep a negative z,
// which callers can test, since their x and y come out mirrored.
glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    const Transform* t = transform();
    const glm::vec3 local = glm::inverse(t->rotation()) * (world - t->position());
    const float halfH = std::tan(glm::radians(fieldOfView) * 0.5f);
    // In the camera's own plane the division has no usable result, so the viewport's centre stands
    // in.
    if (std::abs(local.z) < 1e-7f) return {0.5f, 0.5f, local.z};
    return {0.5f + 0.5f * local.x / (local.z * halfH * aspect()), 0.5f + 0.5f * local.y / (local.z * halfH),
            local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}
glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// The ray starts on the near plane and points away from the eye, so nearClipPlane must not be zero
// or there is no direction.
Ray Camera::ViewportPointToRay(glm::vec3 v) const {
    const glm::vec3 onNear = ViewportToWorldPoint(glm::vec3(v.x, v.y, nearClipPlane));
    return Ray(onNear, onNear - transform()->position());
}

Ray Camera::ScreenPointToRay(glm::vec3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
