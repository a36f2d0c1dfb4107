/*
 * Evaluates the colour and alpha keys separately through one template, which sorts its own copy of
 * each list, so the two may differ in length, times and order.
 */
#include "engine/render/Gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// One channel group along the keys: `value(i)` of key i at `time(i)`.
template <class Key, class V, class Get>
V Along(std::vector<Key> keys, float t, GradientMode mode, V none, Get value) {
    if (keys.empty()) return none;
    // The stable sort keeps keys of equal time in listed order, which allows a hard step: with A
    // and then B at 0.5, t = 0.5 gives A and anything later blends on from B.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    if (t <= keys.front().time) return value(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& b = keys[i];
        if (t > b.time) continue;
        if (mode == GradientMode::Fixed) return value(b);
        const Key& a = keys[i - 1];
        const float span = b.time - a.time;
        const float f = span > 1e-6f ? (t - a.time) / span : 1.0f;
        return value(a) + (value(b) - value(a)) * f;
    }
    return value(keys.back());
}

}  // namespace

Gradient::Gradient()
    : colorKeys{{colors::white, 0.0f}, {colors::white, 1.0f}}, alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

Gradient::Gradient(std::vector<GradientColorKey> c, std::vector<GradientAlphaKey> a, GradientMode m)
    : colorKeys(std::move(c)), alphaKeys(std::move(a)), mode(m) {}

Color Gradient::Evaluate(float time) const {
    // NaN would pass through the clamp and spoil the blend, so it counts as 0.
    const float t = std::isnan(time) ? 0.0f : std::clamp(time, 0.0f, 1.0f);
    const glm::vec3 rgb = Along(colorKeys, t, mode, glm::vec3(1.0f),
                                [](const GradientColorKey& k) { return glm::vec3(k.color); });
    const float a = Along(alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return Color(rgb, a);
}

}  // namespace engine
