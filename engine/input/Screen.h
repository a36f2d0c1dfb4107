#pragma once
// The size of the drawable area in pixels and its density. The window backend sets it when
// the window opens or is resized; tests set it to try other phones. Portrait 1080 x 1920 at
// 160 dpi until someone says otherwise.

namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
    static constexpr float kDefaultDpi = 160.0f;

    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static float aspect() {
        return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f;
    }

    // Sizes below one pixel are taken as one: nothing divides by a zero screen.
    static void SetSize(int width, int height);
    // A density of 0 or less means "unknown" and reads back as the default.
    static void dpi(float v) { dpi_ = v > 0.0f ? v : kDefaultDpi; }
    static void Reset();

private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
    static inline float dpi_ = kDefaultDpi;
};

}  // namespace engine
