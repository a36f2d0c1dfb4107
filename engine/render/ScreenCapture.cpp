/*
 * Queues screenshot paths and serves them when the renderer reports a finished frame. One read of
 * the screen supplies every queued file and, if asked for, the kept last frame.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/render/GpuBackend.h"

namespace engine {

void ScreenCapture::CaptureToFile(const std::string& path) { pending_.push_back(path); }

std::optional<PixelImage> ScreenCapture::CaptureToImage() {
    GpuBackend* backend = GpuBackend::current();
    if (!backend || !backend->hasContext()) return std::nullopt;
    return backend->ReadScreen(Screen::width(), Screen::height());
}

void ScreenCapture::FrameFinished(bool drawn) {
    if (!drawn) {
        for (const auto& path : pending_)
            Log::Error("ScreenCapture: nothing is drawn without a GL context; no screenshot written to " +
                       path);
        pending_.clear();
        return;
    }
    // Reading the screen back is skipped when nobody wants the picture.
    if (pending_.empty() && !keepLast_) return;
    std::optional<PixelImage> img = CaptureToImage();
    // A failed read leaves the queue as it is, so the requests wait for the next finished frame. A
    // failed write is logged and its path dropped with the rest.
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
