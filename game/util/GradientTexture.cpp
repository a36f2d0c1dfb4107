/*
 * Bakes a gradient into a strip texture one pixel high.
 */
#include "game/util/GradientTexture.h"

#include <algorithm>

#include "engine/content/Registry.h"

namespace game {

THRONG_ASSET(GradientTexture, field("gradient", &GradientTexture::gradient),
             field("width", &GradientTexture::width), field("texture", &GradientTexture::texture));

const std::shared_ptr<engine::Texture2D>& GradientTexture::Bake() {
    const int w = std::max(width, 1);
    // A strip that still fits is refilled in place, so whoever holds it sees the new colours;
    // otherwise a new texture is made and older holders keep the old one.
    if (!texture || texture->width() != w || texture->height() != 1 || texture->isRenderTarget()) {
        texture = std::make_shared<engine::Texture2D>(w, 1);
        texture->name("Gradient");
        // A strip is sampled across, never tiled.
        texture->wrapMode = engine::WrapMode::Clamp;
    }
    for (int x = 0; x < w; ++x) {
        // Dividing by w - 1 puts both ends of the gradient on the strip; a single pixel takes t =
        // 0, which avoids 0 / 0.
        const float t = w > 1 ? static_cast<float>(x) / static_cast<float>(w - 1) : 0.0f;
        texture->SetPixel(x, 0, gradient.Evaluate(t));
    }
    texture->Apply();
    return texture;
}

}  // namespace game
