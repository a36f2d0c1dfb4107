#pragma once
// One finger on the screen (the mouse's primary button counts as finger 0), from the frame it
// touches down to the frame it lifts. Fingers are pooled and never freed while the game runs, so
// a reference kept after the finger lifted reads `set == false` instead of dangling.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class ScreenToWorld;

class Finger {
public:
    int index = 0;                // the pointer id: 0 the mouse, 1.. touches
    bool set = false;             // touching the screen right now
    bool up = false;              // lifted this frame
    bool tap = false;             // lifted this frame, and it was a tap
    bool startedOverGui = false;  // went down over a UI element that takes pointer events
    float age = 0.0f;             // seconds since it went down (real time)
    double startTime = 0.0;       // realtimeSinceStartup when it went down
    // Engine screen space (pixels, y up).
    glm::vec2 startScreenPosition{0.0f};
    glm::vec2 lastScreenPosition{0.0f};  // where it was last frame
    glm::vec2 screenPosition{0.0f};

    glm::vec2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
    glm::vec2 SwipeScreenDelta() const { return screenPosition - startScreenPosition; }

    // The screen positions turned into world points `distance` in front of `camera` (the main
    // camera when null). Without any camera they come back as (x, y, distance) in pixels.
    glm::vec3 GetWorldPosition(float distance, const ScreenToWorld* camera = nullptr) const;
    glm::vec3 GetStartWorldPosition(float distance, const ScreenToWorld* camera = nullptr) const;
    glm::vec3 GetLastWorldPosition(float distance, const ScreenToWorld* camera = nullptr) const;
    glm::vec3 GetWorldDelta(float distance, const ScreenToWorld* camera = nullptr) const;
};

}  // namespace engine
