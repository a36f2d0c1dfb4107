#pragma once
// A rectangle of a texture with a pivot, as UI images and world sprites use it.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Texture2D.h"

namespace engine {

class Sprite {
public:
    // `rect` in pixels from the texture's bottom-left; `pivot` normalised within the rect.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, glm::vec4 rect,
                                          glm::vec2 pivot = glm::vec2(0.5f), float pixelsPerUnit = 100.0f);
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    glm::vec4 rect() const { return rect_; }  // x, y, width, height in pixels
    glm::vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units (pixels / pixelsPerUnit).
    glm::vec2 size() const { return glm::vec2(rect_.z, rect_.w) / pixelsPerUnit_; }
    // Texture coordinates of the rect: min u, min v, max u, max v (v up from the bottom).
    glm::vec4 uvRect() const;
    // Border for sliced drawing (left, bottom, right, top) in pixels.
    glm::vec4 border{0.0f};
    std::string name = "Sprite";

private:
    std::shared_ptr<Texture2D> texture_;
    glm::vec4 rect_{0.0f};
    glm::vec2 pivot_{0.5f};
    float pixelsPerUnit_ = 100.0f;
};

}  // namespace engine
