#include "engine/render/RenderTexture.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/GpuResource.h"
#include "engine/render/GraphicsDevice.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depth)
    : Texture2D(width, height, GpuOnly{}), depth_(std::max(depth, 0)) {
    renderTarget_ = true;
    name("RenderTexture");
    wrapMode = WrapMode::Clamp;
}

bool RenderTexture::drawn() const {
    return GraphicsDevice::hasContext() && drawnGeneration_ != 0 &&
           drawnGeneration_ == GraphicsDevice::generation() && gpu &&
           gpu->context == GraphicsDevice::generation();
}

void RenderTexture::MarkDrawn() const { drawnGeneration_ = GraphicsDevice::generation(); }

std::uint32_t RenderTexture::Framebuffer(std::uint32_t* colorTexture) const {
    if (!GraphicsDevice::hasContext()) return 0;
    auto& res = const_cast<RenderTexture*>(this)->gpu;
    if (!res || res->context != GraphicsDevice::generation()) {
        res = std::make_shared<GpuResource>();
        res->kind = GpuResource::Kind::RenderTarget;
        res->context = GraphicsDevice::generation();
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glGenTextures(1, &res->texture);
        glBindTexture(GL_TEXTURE_2D, res->texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width(), height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        const GLint filter = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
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
        drawnGeneration_ = 0;
    }
    if (colorTexture) *colorTexture = res->texture;
    return res->framebuffer;
}

PixelImage RenderTexture::ReadPixels() const {
    PixelImage img;
    if (!drawn()) return img;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Framebuffer());
    img.width = width();
    img.height = height();
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) *
                                  4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL rows run bottom to top; ours top to bottom.
    img.rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(img.height - 1 - y) * row, row,
                    img.rgba.data() + static_cast<std::size_t>(y) * row);
    return img;
}

std::shared_ptr<Texture2D> RenderTexture::ToTexture2D() const {
    PixelImage img = ReadPixels();
    if (img.empty()) return nullptr;
    auto t = std::make_shared<Texture2D>(img.width, img.height);
    t->pixels() = std::move(img.rgba);
    t->Apply();
    t->name(name());
    return t;
}

}  // namespace engine
