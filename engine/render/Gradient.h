#pragma once
// A colour that changes along 0..1: colour keys give r, g, b and alpha keys give a, each
// blended between its neighbouring keys (or, in Fixed mode, held at the next key's value).
// Before the first key a channel keeps that key's value, after the last the last key's.
#include <vector>

#include "engine/render/Color.h"

namespace engine {

enum class GradientMode { Blend, Fixed };

struct GradientColorKey {
    Color color = colors::white;  // its alpha is not used
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

class Gradient {
public:
    // White and opaque from end to end.
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;

    // The colour at `time` (clamped to 0..1); keys may be listed in any order.
    Color Evaluate(float time) const;
};

}  // namespace engine
