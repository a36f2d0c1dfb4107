#include "engine/render/ScreenCapture.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

void ScreenCapture::CaptureToFile(const std::string& path) { pending_.push_back(path); }

std::optional<PixelImage> ScreenCapture::CaptureToImage() {
    if (!GraphicsDevice::hasContext()) return std::nullopt;
    PixelImage img;
    img.width = Screen::width();
    img.height = Screen::height();
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) *
                                  4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL reads bottom row first.
    img.rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(img.height - 1 - y) * row, row,
                    img.rgba.data() + static_cast<std::size_t>(y) * row);
    return img;
}

void ScreenCapture::FrameFinished(bool drawn) {
    if (!drawn) {
        for (const auto& path : pending_)
            Log::Error("ScreenCapture: nothing is drawn without a GL context; no screenshot written to " +
                       path);
        pending_.clear();
        return;
    }
    if (pending_.empty() && !keepLast_) return;
    std::optional<PixelImage> img = CaptureToImage();
    if (!img) return;
    for (const auto& path : pending_) {
        std::string error;
        if (img->WritePng(path, &error))
            Log::Info("ScreenCapture: wrote " + path);
        else
            Log::Error("ScreenCapture: " + error);
    }
    pending_.clear();
    if (keepLast_) last_ = std::move(*img);
}

}  // namespace engine
