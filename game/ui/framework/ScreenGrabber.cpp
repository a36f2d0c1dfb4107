#include "game/ui/framework/ScreenGrabber.h"

#include <filesystem>
#include <system_error>

// The PNG encoder, compiled in here with internal linkage so it can never clash with another copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace game {

bool ScreenGrabber::Grab(Screenshot& out) {
    if (!grabber) return false;
    Screenshot shot;
    if (!grabber(shot) || shot.empty()) return false;
    out = std::move(shot);
    return true;
}

bool ScreenGrabber::WritePng(const Screenshot& shot, const std::string& path, std::string* error) {
    if (shot.empty() || shot.rgba.size() != static_cast<std::size_t>(shot.width) * shot.height * 4) {
        if (error) *error = "no screenshot to write";
        return false;
    }
    // Written beside the target and renamed over it, so a reader never sees half a file.
    const std::string temp = path + ".tmp";
    if (!stbi_write_png(temp.c_str(), shot.width, shot.height, 4, shot.rgba.data(), shot.width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace game
