#pragma once
// The game's way into tweens: make one, or find and end them by target or id. Everything goes
// to the current TweenManager.
//
//   Tween::To([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 0.5f).SetId("Music");
//   Tween::Kill("Music", /*complete=*/true);
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TweenHandle.h"

namespace engine {

class Tween {
public:
    // From the getter's value when the tween starts (after its delay) to `endValue`.
    static TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                          float duration);
    static TweenHandle To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                          glm::vec2 endValue, float duration);
    static TweenHandle To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                          glm::vec3 endValue, float duration);
    static TweenHandle To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                          glm::vec4 endValue, float duration);
    // Rotations take the shorter way round.
    static TweenHandle To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
                          glm::quat endValue, float duration);

    // A number that belongs to nobody, handed to `onValue` on every step (counters, time scale).
    static TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue);

    // Calls `fn` after `seconds` of game time (or real time when `unscaled`). The call is the
    // handle's OnComplete: Kill(complete=true) makes it now, Kill() cancels it.
    static TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool unscaled = false);

    // Ends the tweens of a target or id; see TweenManager. Return how many ended.
    static int Kill(const TweenKey& targetOrId, bool complete = false);
    static int Complete(const TweenKey& targetOrId, bool withCallbacks = true);
    static int KillAll(bool complete = false);
    static bool IsTweening(const TweenKey& targetOrId);
};

}  // namespace engine
