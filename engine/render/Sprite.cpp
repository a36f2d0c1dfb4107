/*
 * Builds sprites from a texture and a pixel rectangle, and converts that rectangle to texture
 * coordinates on request.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, glm::vec4 rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    // A zero or negative scale falls back to 100, as size() divides by it.
    s->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    if (s->texture_) s->name = s->texture_->name();
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
    // Measured before the texture is moved away below; without a texture the rect is 1 by 1.
    const glm::vec4 rect(0.0f, 0.0f, texture ? static_cast<float>(texture->width()) : 1.0f,
                         texture ? static_cast<float>(texture->height()) : 1.0f);
    return Create(std::move(texture), rect);
}

// On a 64 by 64 texture, the rect (16, 0, 32, 32) gives (0.25, 0, 0.75, 0.5). The upper ends are
// capped at 1, so a rect running past the texture stops at its edge.
glm::vec4 Sprite::uvRect() const {
    const float w = texture_ ? static_cast<float>(texture_->width()) : 1.0f;
    const float h = texture_ ? static_cast<float>(texture_->height()) : 1.0f;
    return {rect_.x / w, rect_.y / h, std::min((rect_.x + rect_.z) / w, 1.0f),
            std::min((rect_.y + rect_.w) / h, 1.0f)};
}

}  // namespace engine
