/*
 * Sets up a texture that has no CPU pixels and passes questions about its contents to the current
 * GPU backend. With no backend, drawn() is false and ReadPixels gives an empty image, which
 * ToTexture2D turns into null.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/render/GpuBackend.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depth)
    : Texture2D(width, height, GpuOnly{}), depth_(std::max(depth, 0)) {
    renderTarget_ = true;
    name("RenderTexture");
    wrapMode = WrapMode::Clamp;
}

bool RenderTexture::drawn() const {
    GpuBackend* backend = GpuBackend::current();
    return backend && backend->TargetDrawn(*this);
}

PixelImage RenderTexture::ReadPixels() const {
    GpuBackend* backend = GpuBackend::current();
    return backend ? backend->ReadTarget(*this) : PixelImage{};
}

std::shared_ptr<Texture2D> RenderTexture::ToTexture2D() const {
    PixelImage img = ReadPixels();
    if (img.empty()) return nullptr;
    auto t = std::make_shared<Texture2D>(img.width, img.height);
    // Replaces the white pixels the constructor filled in; Apply then raises the version so the
    // GPU copy is refreshed.
    t->pixels() = std::move(img.rgba);
    t->Apply();
    t->name(name());
    return t;
}

}  // namespace engine
