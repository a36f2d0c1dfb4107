#pragma once
// A perspective camera. It looks along its transform's forward (+z) with its up (+y).
//
// Screen coordinates are pixels from the bottom-left of the screen (see Screen); a screen
// point's z is the distance in front of the camera along its forward axis. Viewport
// coordinates are the same normalised to 0..1 within the camera's rect.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/input/ScreenToWorld.h"
#include "engine/render/Color.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera final : public Component, public ScreenToWorld {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised x, y, width, height on the screen
    float depth = 0.0f;                      // cameras draw in increasing depth
    unsigned cullingMask = 0xFFFFFFFFu;      // layers this camera draws
    // Draws into this texture instead of the screen (rect and pixel sizes are then the
    // texture's); such cameras draw before the screen's, so the frame can show their picture.
    std::shared_ptr<RenderTexture> targetTexture;

    // The enabled camera tagged "MainCamera", else the first enabled camera that draws on the
    // screen; null if none.
    static Camera* main();
    static const std::vector<Camera*>& allCameras() { return RenderRegistry<Camera>::items(); }

    // Draws this camera once, now, into its target texture (or the screen), outside the frame's
    // own drawing; false when no renderer is installed.
    bool Render();

    // The camera's rect on the screen (or its target texture), in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    glm::vec4 pixelRect() const;
    float aspect() const;

    // OpenGL conventions: the view matrix looks down -z, clip depth -1..1.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const override;
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec3 ScreenToViewportPoint(glm::vec3 screen) const;
    glm::vec3 ViewportToScreenPoint(glm::vec3 viewport) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    // From the near plane through the screen point (x, y; z is ignored).
    Ray ScreenPointToRay(glm::vec3 screen) const;
    Ray ViewportPointToRay(glm::vec3 viewport) const;

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "Camera"; }

protected:
    // The input layer's screen-to-world follows the main camera.
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class>
    friend class RenderRegistry;
    int renderSlot_ = -1;
};

}  // namespace engine
