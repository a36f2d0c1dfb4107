#pragma once
// Colour helpers: colour and alpha on sprite renderers, materials and mesh renderers, a gradient
// tween, alpha on a colour value, and
// colours as the hex and rich-text forms the texts use. Colours are straight RGBA floats in 0..1
// (the engine's colour type). Each setter returns the colour it set.
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Gradient;
class Material;
class MeshRenderer;
class SpriteRenderer;
}  // namespace engine

namespace game {

class ColorExtend {
public:
    using Color = glm::vec4;

    static Color GetColor(const engine::SpriteRenderer& renderer);
    static Color SetColor(engine::SpriteRenderer& renderer, Color color);
    // Keeps r, g, b.
    static Color SetAlpha(engine::SpriteRenderer& renderer, float alpha);

    static Color GetColor(const engine::Material& material);
    static Color SetColor(engine::Material& material, Color color);
    // Keeps r, g, b.
    static Color SetAlpha(engine::Material& material, float alpha);
    // On the renderer's shared material (every renderer that shares it changes); a renderer
    // without a material is left alone.
    static Color SetColor(engine::MeshRenderer& renderer, Color color);
    // On the renderer's own material instance, made on first use, so only this renderer fades.
    static Color SetAlpha(engine::MeshRenderer& renderer, float alpha);

    // Walks the renderer's own material instance through `gradient`, from `from` to `to` over
    // `duration` seconds of game time: the colour is the gradient's at `from` at once, then at
    // each step's value. The tween's target is the renderer (kill it through the renderer).
    // Returns the starting colour.
    static Color DOColor(engine::MeshRenderer& renderer, const engine::Gradient& gradient, float duration,
                         float from, float to);

    // (r, g, b, alpha / 255); a negative alpha means opaque.
    static Color SetAlpha(Color color, int alpha);
    // (r, g, b, alpha); a negative alpha means opaque.
    static Color SetAlpha(Color color, float alpha);

    // "RRGGBBAA" (no "#"), with the alpha taken as alpha / 255. A colour that cannot be written
    // (a channel that is not a number) logs the error and gives "#BE0A00".
    static std::string ConverterColor(Color color, int alpha);
    // "<color=#RRGGBBFF>text</color>".
    static std::string ConvertStringColor(const std::string& text, Color color);
};

}  // namespace game
