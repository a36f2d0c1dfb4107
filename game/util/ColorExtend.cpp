/*
 * Reads and writes colours on renderers and materials, and turns colours into hex text. Work on a
 * mesh renderer goes either to its shared material or to its own instance, which decides whether
 * other objects change with it. In the text half, ConvertStringColor wraps what ConverterColor
 * returns, and ConverterColor turns an exception from ToByte into a log line and a fixed colour.
 */
#include "game/util/ColorExtend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"

namespace game {

namespace {

constexpr const char* kFallbackColor = "#BE0A00";

// A channel as a byte: clamped to 0..1, then to the nearest step (halves to even).
int ToByte(float channel) {
    // Has to come before the clamp, which lets NaN through; converting NaN to an int is undefined
    // behaviour.
    if (std::isnan(channel)) throw std::invalid_argument("a colour channel is not a number");
    // A channel of 0.5 gives 127.5, which goes to the even neighbour 128, hex 80.
    return static_cast<int>(std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

ColorExtend::Color ColorExtend::GetColor(const engine::SpriteRenderer& renderer) { return renderer.color; }

ColorExtend::Color ColorExtend::SetColor(engine::SpriteRenderer& renderer, Color color) {
    renderer.color = color;
    return color;
}

ColorExtend::Color ColorExtend::SetAlpha(engine::SpriteRenderer& renderer, float alpha) {
    renderer.color.a = alpha;
    return renderer.color;
}

ColorExtend::Color ColorExtend::GetColor(const engine::Material& material) { return material.color; }

ColorExtend::Color ColorExtend::SetColor(engine::Material& material, Color color) {
    material.color = color;
    return color;
}

ColorExtend::Color ColorExtend::SetAlpha(engine::Material& material, float alpha) {
    material.color.a = alpha;
    return material.color;
}

ColorExtend::Color ColorExtend::SetColor(engine::MeshRenderer& renderer, Color color) {
    if (const auto& shared = renderer.sharedMaterial()) shared->color = color;
    return color;
}

ColorExtend::Color ColorExtend::SetAlpha(engine::MeshRenderer& renderer, float alpha) {
    return SetAlpha(renderer.material(), alpha);
}

ColorExtend::Color ColorExtend::DOColor(engine::MeshRenderer& renderer, const engine::Gradient& gradient,
                                        float duration, float from, float to) {
    engine::Material& own = renderer.material();
    const Color start = gradient.Evaluate(from);
    own.color = start;
    // The gradient is copied: the caller's may be gone long before the tween ends.
    engine::Handle<engine::MeshRenderer> target(&renderer);
    // The tween holds a handle, not the reference, so a step that runs after the renderer is gone
    // does nothing.
    engine::Tween::Value(from, to, duration, [target, gradient](float t) {
        if (target) target->material().color = gradient.Evaluate(t);
    }).SetTarget(&renderer);
    return start;
}

ColorExtend::Color ColorExtend::SetAlpha(Color color, int alpha) {
    // The argument's type picks the scale: SetAlpha(c, 1) gives 1/255, nearly invisible, while
    // SetAlpha(c, 1.0f) gives an opaque colour.
    color.a = alpha < 0 ? 1.0f : static_cast<float>(alpha) / 255.0f;
    return color;
}

ColorExtend::Color ColorExtend::SetAlpha(Color color, float alpha) {
    // Only negative values are replaced; an alpha above 1 passes through unclamped.
    color.a = alpha < 0 ? 1.0f : alpha;
    return color;
}

std::string ColorExtend::ConverterColor(Color color, int alpha) {
    try {
        // The argument replaces the colour's own alpha. A value such as 300 becomes about 1.18
        // here, and ToByte clamps it to FF.
        color.a = static_cast<float>(alpha) / 255.0f;
        char text[16];
        // ToByte keeps each channel within 0..255, so it takes exactly two digits: (1, 0.5, 0)
        // with alpha 255 gives FF8000FF.
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X", ToByte(color.r), ToByte(color.g),
                      ToByte(color.b), ToByte(color.a));
        return text;
    } catch (const std::exception& e) {
        // No stack trace to add here; the message says which colour went wrong.
        engine::Log::Error(std::string("RGBConverter: ") + e.what() + "\nat ColorExtend::ConverterColor");
        return kFallbackColor;
    }
}

std::string ColorExtend::ConvertStringColor(const std::string& text, Color color) {
    // Passing 255 makes the text opaque whatever alpha the colour carries.
    std::string hex = ConverterColor(color, 255);
    // The fallback already carries its "#"; a second one would break the tag.
    if (!hex.empty() && hex.front() == '#') hex.erase(0, 1);
    return "<color=#" + hex + ">" + text + "</color>";
}

}  // namespace game
