#pragma once
// A curve drawn by designers: keys of (time, value) with in and out slopes, evaluated as cubic
// Hermite segments. Tweens use it as a custom ease, the animator and the game use it as data.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/EnumList.h"

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key (value per unit of time)
    float outTangent = 0.0f;  // slope leaving the key
    // An infinite tangent holds the previous key's value up to the next key (a step).
};

// What the curve does before its first key and after its last; content names them so.
#define THRONG_CURVE_WRAPS(X) X(Clamp, 0) X(Loop, 1) X(PingPong, 2)

enum class CurveWrap { THRONG_CURVE_WRAPS(THRONG_ENUM_MEMBER) };

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends: starts and stops gently.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // The value at `time`. No keys gives 0, one key its value; outside the keys the wrap modes
    // apply (clamped by default).
    float Evaluate(float time) const;

    // Keeps the keys sorted by time; a key at the time of an existing one replaces it.
    // Returns the index of the key.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    void RemoveKey(int index);
    void Clear() { keys_.clear(); }

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_[static_cast<std::size_t>(index)]; }
    // Time of the first and last key (0 when empty).
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    CurveWrap preWrapMode = CurveWrap::Clamp;
    CurveWrap postWrapMode = CurveWrap::Clamp;

private:
    float Wrap(float time) const;
    std::vector<Keyframe> keys_;
};

// Curves travel in content as {"keys": [[time, value, in, out], ...]} with optional
// "preWrapMode"/"postWrapMode" ("Clamp", "Loop", "PingPong"), or as the bare list of keys.
template <>
struct FieldCodec<AnimationCurve> {
    static bool Read(const Json& j, AnimationCurve& out, ReadContext& ctx);
    static void Write(const AnimationCurve& v, Json& out, WriteContext& ctx);
    static std::string Label() { return "a curve"; }
};

}  // namespace engine
