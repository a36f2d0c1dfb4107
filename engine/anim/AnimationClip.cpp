/*
 * Appends curve channels to a clip and samples them by normalised time.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>

namespace engine {

AnimationCurve& AnimationClip::Channel(const std::string& part, ClipProperty property) {
    // The next call may reallocate channels, so finish with the returned reference first.
    channels.push_back(ClipChannel{part, property, {}});
    return channels.back().curve;
}

float AnimationClip::Sample(const ClipChannel& channel, float t) const {
    if (loop) {
        t -= std::floor(t);
    } else {
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    return channel.curve.Evaluate(t * length);
}

}  // namespace engine
