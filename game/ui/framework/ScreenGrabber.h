#pragma once
// The screen as pixels, for the in-game screenshot, and PNG files of it. What the renderer drew
// is read through `grabber`, which the application installs when it has a renderer that can read
// its frame back; headless there is none, and a grab says so by returning false.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    bool empty() const { return width <= 0 || height <= 0; }
};

class ScreenGrabber {
public:
    // Reads what was drawn this frame (called at the end of the frame); false when it cannot.
    static inline std::function<bool(Screenshot& out)> grabber;

    static bool Grab(Screenshot& out);
    // Writes `shot` as a PNG file, replacing any file there.
    static bool WritePng(const Screenshot& shot, const std::string& path, std::string* error);
};

}  // namespace game
