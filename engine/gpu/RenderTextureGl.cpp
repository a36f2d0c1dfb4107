// The GL half of a render texture: its framebuffer, made in the context that draws into it.
#include <epoxy/gl.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/gpu/GpuResource.h"
#include "engine/gpu/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// Framebuffer sets this stamp back to 0 when it builds a new target, so a mark left by earlier
// contents does not carry over to fresh ones.
void RenderTexture::MarkDrawn() const { drawnGeneration_ = GraphicsDevice::generation(); }

// Builds the target on first use and again when the stored one belongs to another generation.
// Without a context it returns 0 and leaves colorTexture unwritten, so check the result before
// using the texture.
std::uint32_t RenderTexture::Framebuffer(std::uint32_t* colorTexture) const {
    if (!GraphicsDevice::hasContext()) return 0;
    auto& res = const_cast<RenderTexture*>(this)->gpu;
    if (!res || res->context != GraphicsDevice::generation()) {
        res = std::make_shared<GpuResource>();
        res->kind = GpuResource::Kind::RenderTarget;
        res->context = GraphicsDevice::generation();
        GLint previous = 0;
        // Building can happen in the middle of other drawing, so the framebuffer binding is saved
        // here and put back once the new target is cleared.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glGenTextures(1, &res->texture);
        glBindTexture(GL_TEXTURE_2D, res->texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width(), height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        const GLint filter = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        // GL's default minification filter expects mipmaps. Only level 0 is allocated, so without
        // this setting the texture would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &res->framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, res->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, res->texture, 0);
        if (depth_ > 0) {
            glGenRenderbuffers(1, &res->depthBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, res->depthBuffer);
            // A depth_ of 16 gets the 16-bit format, 17 to 24 the 24-bit one, and a larger value
            // such as 32 the floating-point one.
            const GLenum format = depth_ <= 16
                                      ? GL_DEPTH_COMPONENT16
                                      : (depth_ <= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT32F);
            glRenderbufferStorage(GL_RENDERBUFFER, format, width(), height());
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, res->depthBuffer);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("RenderTexture: the GPU refused a " + std::to_string(width()) + " x " +
                       std::to_string(height()) + " target");
        // A fresh target shows as transparent, not as whatever memory it got.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | (depth_ > 0 ? GL_DEPTH_BUFFER_BIT : 0));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        // The first context already has generation 1, so 0 matches no live context and reads as
        // not drawn yet.
        drawnGeneration_ = 0;
    }
    if (colorTexture) *colorTexture = res->texture;
    return res->framebuffer;
}

}  // namespace engine
