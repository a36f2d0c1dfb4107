#pragma once
// A tween of one value read and written through a getter and a setter: float, vec2, vec3, vec4
// (colours) or quat (rotations, always the short way round).
#include <cmath>
#include <functional>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TweenCore.h"

namespace engine {

namespace detail {
inline float TweenLerp(float a, float b, float p) { return a + (b - a) * p; }
template <int N>
glm::vec<N, float> TweenLerp(const glm::vec<N, float>& a, const glm::vec<N, float>& b, float p) {
    return a + (b - a) * p;
}
// slerp picks the shorter arc; it also extrapolates for eases that overshoot.
inline glm::quat TweenLerp(const glm::quat& a, const glm::quat& b, float p) { return glm::slerp(a, b, p); }

inline float TweenOffset(float base, float by) { return base + by; }
template <int N>
glm::vec<N, float> TweenOffset(const glm::vec<N, float>& base, const glm::vec<N, float>& by) {
    return base + by;
}
// A relative rotation turns on from where the tween starts, about the local axes.
inline glm::quat TweenOffset(const glm::quat& base, const glm::quat& by) { return base * by; }

inline float TweenSnap(float v) { return std::round(v); }
template <int N>
glm::vec<N, float> TweenSnap(const glm::vec<N, float>& v) {
    return glm::round(v);
}
inline glm::quat TweenSnap(const glm::quat& q) { return q; }  // whole units mean nothing for a rotation
}  // namespace detail

template <class T>
class ValueTween final : public TweenCore {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter getter, Setter setter, T endValue, float duration)
        : TweenCore(duration),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          given_(endValue),
          start_(endValue),
          end_(endValue) {}

    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

protected:
    void Capture() override {
        if (getter_) start_ = getter_();
        end_ = relative() ? detail::TweenOffset(start_, given_) : given_;
    }
    void Apply(float p) override {
        if (!setter_) return;
        // The ends are set exactly, never as a float blend that lands a hair off.
        if (p == 1.0f) return setter_(end_);
        if (p == 0.0f) return setter_(start_);
        T v = detail::TweenLerp(start_, end_, p);
        setter_(snapping() ? detail::TweenSnap(v) : v);
    }
    bool MakeFrom(bool isRelative) override {
        if (!getter_ || !setter_) return false;
        end_ = getter_();
        start_ = isRelative ? detail::TweenOffset(end_, given_) : given_;
        setter_(start_);
        return true;
    }
    void ReleaseValue() override {
        getter_ = nullptr;
        setter_ = nullptr;
    }

private:
    Getter getter_;
    Setter setter_;
    T given_;
    T start_;
    T end_;
};

}  // namespace engine
