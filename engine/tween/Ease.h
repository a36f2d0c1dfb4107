#pragma once
// Easing curves: how a tween's normalised time (0..1) becomes its progress (0 at the start
// value, 1 at the end value; Back and Elastic overshoot on purpose).
#include <cstdint>

#include "engine/core/EnumList.h"

namespace engine {

#define THRONG_EASES(X) \
    X(Linear)           \
    X(InSine)           \
    X(OutSine)          \
    X(InOutSine)        \
    X(InQuad)           \
    X(OutQuad)          \
    X(InOutQuad)        \
    X(InCubic)          \
    X(OutCubic)         \
    X(InOutCubic)       \
    X(InQuart)          \
    X(OutQuart)         \
    X(InOutQuart)       \
    X(InQuint)          \
    X(OutQuint)         \
    X(InOutQuint)       \
    X(InExpo)           \
    X(OutExpo)          \
    X(InOutExpo)        \
    X(InCirc)           \
    X(OutCirc)          \
    X(InOutCirc)        \
    X(InBack)           \
    X(OutBack)          \
    X(InOutBack)        \
    X(InElastic)        \
    X(OutElastic)       \
    X(InOutElastic)     \
    X(InBounce)         \
    X(OutBounce)        \
    X(InOutBounce)

enum class Ease : std::uint8_t { THRONG_EASES(THRONG_ENUM_MEMBER) };

// Every tween eases out quadratically unless told otherwise: it feels snappy and settles softly.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far the Back eases swing past their ends (about 10 %).
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Progress at normalised time t. t is clamped to [0, 1] and the ends are exact (0 and 1), so a
// finished tween lands exactly on its end value. `overshoot` only matters for the Back eases.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot);

// "OutQuad" and so on; for log lines and test messages.
const char* EaseName(Ease ease);

}  // namespace engine
