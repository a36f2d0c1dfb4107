#pragma once
// Screenshots of what the GL renderer drew. Files are written once the frame being drawn is
// complete, as engines do; in a headless run without GL there is nothing to capture and the
// request says so in the log.
#include <optional>
#include <string>
#include <vector>

#include "engine/render/PixelImage.h"

namespace engine {

class ScreenCapture {
public:
    // Writes the next complete frame to a PNG file.
    static void CaptureToFile(const std::string& path);
    // The frame drawn so far this frame (call after drawing: in an end-of-frame routine or
    // right after rendering); nothing without a GL context.
    static std::optional<PixelImage> CaptureToImage();
    // Keeps a copy of every finished frame (for --screenshot of the last one).
    static void keepLastFrame(bool keep) { keepLast_ = keep; }
    static const PixelImage& lastFrame() { return last_; }

    // Called by the renderer after each frame; `drawn` is false for the null renderer.
    static void FrameFinished(bool drawn);
    static int pendingCount() { return static_cast<int>(pending_.size()); }

private:
    static inline std::vector<std::string> pending_;
    static inline bool keepLast_ = false;
    static inline PixelImage last_;
};

}  // namespace engine
