/*
 * Turns normalised time into eased progress with one switch over the curve kinds. The time limits
 * are settled before the switch, so the formulas only ever see t strictly between 0 and 1. Power
 * curves go through three shared helpers, and bounce is written once in its out form, with the in
 * and in-out forms made by mirroring and halving it. The functions keep no state, so equal
 * arguments give equal results.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;

float OutBounce(float t) {
    // Four parabolic hops, each lower than the last.
    constexpr float n = 7.5625f;
    // The hops meet at 1/d, 2/d and 2.5/d, about 0.364, 0.727 and 0.909. Since n is d squared, the
    // first parabola reaches exactly 1 at t = 1/d.
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // Shifts t so that 0 is the middle of the hop. At either edge t is then 0.5/d away, so n *
        // t * t adds 0.25 to the 0.75 floor and the hop meets its neighbours at 1. The later hops
        // use narrower widths and higher floors to the same effect.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Pow(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// The in/out/in-out family of a power curve.
float PowIn(float t, int n) { return Pow(t, n); }
float PowOut(float t, int n) { return 1.0f - Pow(1.0f - t, n); }
float PowInOut(float t, int n) {
    // Both halves give 0.5 at t = 0.5, so there is no jump. With n = 2, t = 0.25 gives 0.125 and t
    // = 0.75 gives 0.875.
    return t < 0.5f ? Pow(2.0f, n - 1) * Pow(t, n) : 1.0f - Pow(-2.0f * t + 2.0f, n) / 2.0f;
}
}  // namespace

float EvaluateEase(Ease ease, float t, float overshoot) {
    // The early returns make the ends exact where a formula is not: InExpo at 0 would give 2^-10,
    // about 0.001, instead of 0.
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    const float c1 = overshoot;
    const float c2 = overshoot * 1.525f;
    // Keeping c3 one above c1 makes InBack end at c3 - c1 = 1 for any overshoot.
    const float c3 = c1 + 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return PowIn(t, 2);
        case Ease::OutQuad:
            return PowOut(t, 2);
        case Ease::InOutQuad:
            return PowInOut(t, 2);
        case Ease::InCubic:
            return PowIn(t, 3);
        case Ease::OutCubic:
            return PowOut(t, 3);
        case Ease::InOutCubic:
            return PowInOut(t, 3);
        case Ease::InQuart:
            return PowIn(t, 4);
        case Ease::OutQuart:
            return PowOut(t, 4);
        case Ease::InOutQuart:
            return PowInOut(t, 4);
        case Ease::InQuint:
            return PowIn(t, 5);
        case Ease::OutQuint:
            return PowOut(t, 5);
        case Ease::InOutQuint:
            return PowInOut(t, 5);
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
        case Ease::InBack:
            // With the default overshoot, t = 0.5 gives about -0.088, so the value first backs
            // away from the start.
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) return (4.0f * t * t * ((c2 + 1.0f) * 2.0f * t - c2)) / 2.0f;
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) / 2.0f;
        }
        case Ease::InElastic: {
            constexpr float c4 = 2.0f * kPi / 3.0f;
            // At t = 1 the sine's argument is -pi/2, so the minus sign in front brings the result
            // to 1.
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
        }
        case Ease::OutElastic: {
            constexpr float c4 = 2.0f * kPi / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
        }
        case Ease::InOutElastic: {
            constexpr float c5 = 2.0f * kPi / 4.5f;
            const float s = std::sin((20.0f * t - 11.125f) * c5);
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) / 2.0f
                            : (std::pow(2.0f, -20.0f * t + 10.0f) * s) / 2.0f + 1.0f;
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height, meeting at 0.5.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the enum's list, which then plays as linear.
    return t;
}

// Built from the same list as the enum. A curve added to that list also needs its own case above,
// or it plays as linear.
THRONG_ENUM_NAMES(Ease, THRONG_EASES, const char* EaseName, "Unknown")

}  // namespace engine
