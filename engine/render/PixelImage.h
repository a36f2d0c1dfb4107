#pragma once
// Pixels in memory: RGBA8, top row first (as PNG files store them).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace engine {

struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // x from the left, y from the top.
    Color At(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return ColorFromBytes(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
    }
    bool WritePng(const std::string& path, std::string* error = nullptr) const;
};

}  // namespace engine
