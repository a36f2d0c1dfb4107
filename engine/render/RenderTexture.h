#pragma once
// A texture the GPU draws into. A camera whose targetTexture it is renders there instead of on
// the screen, before the screen's cameras, so anything that samples it in the same frame (a UI
// image, a material) shows this frame's picture. Its pixels live on the GPU only; ReadPixels
// copies them back through the GPU backend. Without a GL context nothing is drawn and nothing
// can be read.
#include <cstdint>
#include <memory>

#include "engine/render/PixelImage.h"
#include "engine/render/Texture2D.h"

namespace engine {

class RenderTexture final : public Texture2D {
public:
    // `depth`: bits of the depth buffer (0 for none; 16, 24 or 32).
    RenderTexture(int width, int height, int depth = 24);
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depth = 24) {
        return std::make_shared<RenderTexture>(width, height, depth);
    }

    int depth() const { return depth_; }
    // Whether a camera has drawn into it in the current GL context.
    bool drawn() const;

    // What was last drawn, top row first; empty without a GL context or before any drawing.
    PixelImage ReadPixels() const;
    // The same into a new CPU texture of this size (null when there is nothing to read).
    std::shared_ptr<Texture2D> ToTexture2D() const;

    // GL only, defined with the GL backend: makes (or finds, for this context) the framebuffer
    // and returns its name, with the colour texture in `colorTexture`. Called by the renderer.
    std::uint32_t Framebuffer(std::uint32_t* colorTexture = nullptr) const;
    void MarkDrawn() const;

private:
    friend class GlBackend;  // reads back what it drew, in the context it drew it in
    int depth_;
    mutable std::uint64_t drawnGeneration_ = 0;
};

}  // namespace engine
