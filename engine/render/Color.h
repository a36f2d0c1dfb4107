#pragma once
// Colours are straight RGBA floats in 0..1, as designers pick them.
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

using Color = glm::vec4;

namespace colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color blue{0, 0, 1, 1};
inline constexpr Color gray{0.5f, 0.5f, 0.5f, 1};
}  // namespace colors

// 0..255 per channel, for colours written down as bytes (#RRGGBB in content).
inline Color ColorFromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

}  // namespace engine
