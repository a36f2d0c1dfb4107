#pragma once
// Colour helpers: alpha on a colour value, and colours as the hex and rich-text forms the texts
// use. Colours are straight RGBA floats in 0..1 (the engine's colour type).
#include <string>

#include <glm/glm.hpp>

namespace game {

class ColorExtend {
public:
    using Color = glm::vec4;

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
