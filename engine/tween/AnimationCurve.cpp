/*
 * Keeps keyframes sorted by time, with no two at the same time, and evaluates them as a piecewise
 * cubic. The constructors and factories all insert through AddKey, and Evaluate relies on that
 * order to find a segment by binary search and to divide by its length. Evaluate first folds the
 * time into the key range with Wrap, then blends the two keys around it.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const auto& k : keys) AddKey(k);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const auto& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With equal times the slope falls back to 0 instead of dividing by zero, and AddKey then
    // leaves just the second key.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve{Keyframe{t0, v0, 0.0f, slope}, Keyframe{t1, v1, slope, 0.0f}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{Keyframe{t0, v0, 0.0f, 0.0f}, Keyframe{t1, v1, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve{Keyframe{t0, value, 0.0f, 0.0f}, Keyframe{t1, value, 0.0f, 0.0f}};
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keys_.insert(it, key);
    }
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Wrap(float time) const {
    const float a = startTime();
    const float b = endTime();
    const float span = b - a;
    // A zero span would make the fmod calls below return NaN.
    if (span <= 0.0f) return a;
    const bool before = time < a;
    if (!before && time <= b) return time;
    const CurveWrap mode = before ? preWrapMode : postWrapMode;
    switch (mode) {
        case CurveWrap::Clamp:
            return before ? a : b;
        case CurveWrap::Loop: {
            // fmod keeps the sign of its first argument, so times before the start need one span
            // added: keys at 1 and 3, time 0.5 gives -0.5, then 1.5, and returns 2.5.
            float u = std::fmod(time - a, span);
            if (u < 0.0f) u += span;
            return a + u;
        }
        case CurveWrap::PingPong: {
            // One period is there and back: keys at 0 and 2, time 3 gives u = 3 and returns 4 - 3
            // = 1.
            float u = std::fmod(time - a, 2.0f * span);
            if (u < 0.0f) u += 2.0f * span;
            return a + (u <= span ? u : 2.0f * span - u);
        }
    }
    return time;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    time = Wrap(time);
    // Past these two returns the time lies strictly between the first and last key, so both hi and
    // hi - 1 exist below.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;

    // The segment whose end key is the first one after `time`.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *hi;
    const Keyframe& k0 = *(hi - 1);
    const float dt = k1.time - k0.time;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per unit of time while s runs from 0 to 1, hence the factor dt.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
