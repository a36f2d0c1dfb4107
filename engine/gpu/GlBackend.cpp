/*
 * Reads frames back from OpenGL and supplies the GL renderer to the engine through the GpuBackend
 * interface. ReadScreen and ReadTarget share ReadBound, which reads from whichever framebuffer is
 * bound for reading; ReadTarget binds the target's own first, while ReadScreen leaves the binding
 * as it finds it. Both give an empty result when there is no context.
 */
#include "engine/gpu/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/gpu/GLRenderer.h"
#include "engine/gpu/GpuResource.h"
#include "engine/gpu/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"

namespace engine {

namespace {

// GL rows run bottom to top; ours top to bottom: read straight into the image and turn it over in
// place, with no second copy of the frame.
PixelImage ReadBound(int width, int height) {
    PixelImage img;
    img.width = width;
    img.height = height;
    const std::size_t row = static_cast<std::size_t>(img.width) * 4;
    img.rgba.resize(row * static_cast<std::size_t>(img.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // Swaps rows from the outside in, so with 3 rows, 0 and 2 trade places and the middle one
    // stays put.
    for (int top = 0, bottom = img.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(img.rgba.data() + static_cast<std::size_t>(top) * row,
                         img.rgba.data() + static_cast<std::size_t>(top + 1) * row,
                         img.rgba.data() + static_cast<std::size_t>(bottom) * row);
    return img;
}

}  // namespace

void GlBackend::Install() {
    // Static, so the pointer handed to GpuBackend stays valid and a repeated Install passes the
    // same object.
    static GlBackend gl;
    GpuBackend::Install(&gl);
}

bool GlBackend::hasContext() const { return GraphicsDevice::hasContext(); }

std::unique_ptr<RenderBackend> GlBackend::MakeRenderer() { return std::make_unique<GLRenderer>(); }

std::optional<PixelImage> GlBackend::ReadScreen(int width, int height) {
    if (!GraphicsDevice::hasContext()) return std::nullopt;
    return ReadBound(width, height);
}

// A target drawn in generation 1 no longer counts once the generation is 2, because its pixels
// went with the old context. A drawnGeneration_ of 0 never counts as drawn.
bool GlBackend::TargetDrawn(const RenderTexture& target) const {
    return GraphicsDevice::hasContext() && target.drawnGeneration_ != 0 &&
           target.drawnGeneration_ == GraphicsDevice::generation() && target.gpu &&
           target.gpu->context == GraphicsDevice::generation();
}

PixelImage GlBackend::ReadTarget(const RenderTexture& target) {
    if (!TargetDrawn(target)) return PixelImage{};
    GLint previous = 0;
    // The read binding is saved here and put back below, so a readback in the middle of a frame
    // does not redirect later reads.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.Framebuffer());
    PixelImage img = ReadBound(target.width(), target.height());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return img;
}

}  // namespace engine
