#pragma once
// Bends game time for dramatic moments. Runs on the real clock so it does not slow itself down.
#include <functional>

namespace game {

class SlowMotion {
public:
    // Tweens the time scale from `from` (the current scale when `from` < 0, read when the delay
    // ends) to `to` over `seconds` real seconds with a cubic ease-out.
    static void To(float from, float to, float seconds, float delay, std::function<void()> done);
};

}  // namespace game
