#pragma once
// What drawing needs of a GPU beyond the passes themselves: whether a context is current, a
// renderer that draws into it, and pixels read back from the screen or a render target. The GL
// backend installs itself when the window backend makes its context; until then (headless,
// the tests) there is none, the render system counts with the null renderer and nothing can be
// read back.
#include <memory>
#include <optional>

#include "engine/render/PixelImage.h"

namespace engine {

class RenderBackend;
class RenderTexture;

class GpuBackend {
public:
    virtual ~GpuBackend() = default;

    static GpuBackend* current() { return current_; }
    static void Install(GpuBackend* gpu) { current_ = gpu; }

    virtual bool hasContext() const = 0;
    // A renderer of its own for one render system; it keeps its GPU objects until it goes.
    virtual std::unique_ptr<RenderBackend> MakeRenderer() = 0;
    // The frame drawn so far on the screen's surface of this size, top row first.
    virtual std::optional<PixelImage> ReadScreen(int width, int height) = 0;
    // Whether a camera has drawn into the target in the current context, and what it drew.
    virtual bool TargetDrawn(const RenderTexture& target) const = 0;
    virtual PixelImage ReadTarget(const RenderTexture& target) = 0;

private:
    static inline GpuBackend* current_ = nullptr;
};

}  // namespace engine
