#pragma once
// A picture on a texture: which texture, where on it, its nine-slice borders and how many of its
// pixels make one unit. Images share sprites through SpriteRef; a null SpriteRef draws a plain
// coloured quad.
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Rect.h"

namespace engine {

struct Sprite {
    std::string name;
    std::string texture;     // a content path or an id the renderer knows
    Rect rect;               // in texture pixels, origin at the texture's bottom-left
    glm::vec4 border{0.0f};  // left, bottom, right, top, in texture pixels
    float pixelsPerUnit = 100.0f;
    glm::vec2 pivot{0.5f,
                    0.5f};  // 0..1 across the rect from its bottom-left: where a sprite renderer holds it
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine
