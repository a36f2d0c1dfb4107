#pragma once
// The finger library the game's touch controls listen to. Each frame, after the raw events are
// applied, every finger gets, in this order:
//   OnFingerDown   the frame it touches down;
//   OnFingerUpdate every frame it is on the screen, the down and up frames included;
//   OnFingerUp     the frame it lifts (or is cancelled);
//   OnFingerTap    right after OnFingerUp, when it was down for at most tapThreshold seconds
//                  and never got farther than the swipe threshold from where it started.
// Fingers are handled in the order they went down.
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Delegate.h"
#include "engine/input/Finger.h"

namespace engine {

class TouchInput {
public:
    static inline Notification<Finger&> OnFingerDown;
    static inline Notification<Finger&> OnFingerUpdate;
    static inline Notification<Finger&> OnFingerUp;
    static inline Notification<Finger&> OnFingerTap;

    // Seconds a press may last and still be a tap.
    static inline float tapThreshold = 0.25f;
    // Pixels a tap may wander, measured on a 160 dpi screen; scaled by the screen's density.
    static inline float swipeThreshold = 25.0f;
    static float ScaledSwipeThreshold();

    // Fingers on the screen now (and those lifted this frame), in the order they went down.
    static const std::vector<Finger*>& fingers() { return active_; }
    // Set fingers, optionally without those that started over the UI.
    static std::vector<Finger*> GetFingers(bool ignoreStartedOverGui = false);
    static Finger* FindFinger(int index);

    // The UI says whether a screen point is over one of its elements (set by engine/ui).
    static inline std::function<bool(glm::vec2)> overGuiTest;

    // The frame loop's side: turns this frame's pointer states into finger notifications.
    static void Update();
    static void Reset();

private:
    static Finger* Acquire();

    static inline std::vector<std::unique_ptr<Finger>> pool_;
    static inline std::vector<Finger*> free_;
    static inline std::vector<Finger*> active_;
    // Kept between frames so that a frame with a finger held allocates nothing.
    static inline std::vector<Finger*> fresh_;
    static inline std::vector<Finger*> walk_;
};

}  // namespace engine
