/*
 * Holds an image as four bytes per pixel, filled from a file, with one colour or pixel by pixel.
 * Writing pixels does not touch the version; the caller raises it with Apply once the changes are
 * done. A texture made with GpuOnly has an empty pixel array, which GetPixel and SetPixel check
 * for before indexing.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <filesystem>

#include <stb_image.h>

namespace engine {

namespace {
// Rounds to the nearest byte instead of cutting off: 0.5 becomes 127.5, then 128 after the added
// half. Values outside 0 to 1 are clamped first.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// Sizes below 1 become 1, and every pixel starts opaque white. The array's size uses the clamped
// members, so width_ and height_ must stay declared before pixels_.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255) {}

Texture2D::Texture2D(int width, int height, GpuOnly)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Texture2D> {
        if (error) *error = path + ": " + why;
        return nullptr;
    };
    if (!std::filesystem::is_regular_file(path)) return fail("no such image file");
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb_image expand grey or RGB files to RGBA, so the copy below
    // can count on four bytes per pixel.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return fail(std::string("cannot decode the image (") + stbi_failure_reason() + ")");
    auto t = std::make_shared<Texture2D>(w, h);
    std::copy(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, t->pixels_.begin());
    stbi_image_free(data);
    t->name_ = std::filesystem::path(path).stem().string();
    return t;
}

std::shared_ptr<Texture2D> Texture2D::Solid(Color color, int size) {
    auto t = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < t->height_; ++y)
        for (int x = 0; x < t->width_; ++x) t->SetPixel(x, y, color);
    t->name_ = "Solid";
    return t;
}

// One texture shared by all callers, made on first use; writing to it would change it for
// everyone.
const std::shared_ptr<Texture2D>& Texture2D::white() {
    static const std::shared_ptr<Texture2D> white = Solid(colors::white);
    return white;
}

// Coordinates outside the image read the nearest edge pixel, while SetPixel ignores them. In a 4
// pixel wide image, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
Color Texture2D::GetPixel(int x, int y) const {
    if (pixels_.empty()) return colors::clear;
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return ColorFromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
}

}  // namespace engine
