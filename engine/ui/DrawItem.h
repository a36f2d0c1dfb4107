#pragma once
// What the UI asks the renderer to draw, in order, back to front. Everything is already in
// screen pixels (engine screen space: origin bottom-left, y up), colours are final (canvas-group
// alpha included), and each item says whether it is clipped and to what.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Rect.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Graphic;

struct DrawItem {
    enum class Kind {
        Quad,        // a textured (or, without a sprite, plain) quad
        RadialFill,  // a quad drawn only over a pie of fillAmount turns (the renderer cuts it)
        Text,        // one run of text of one style, starting at `baseline`
    };
    Kind kind = Kind::Quad;
    const Graphic* graphic = nullptr;  // who asked for it; valid for the frame
    glm::vec2 corners[4]{};            // bottom-left, top-left, top-right, bottom-right
    Rect rect;                         // the bounds of the corners
    glm::vec4 color{1.0f};
    SpriteRef sprite;                      // null: plain colour (quads) or the font's own atlas (text)
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0 v0 u1 v1 in texture pixels of the sprite's texture
    bool clipped = false;
    Rect clipRect;  // screen pixels; only when clipped

    // RadialFill: the same meaning as on Image.
    int fillMethod = 0;  // Image::FillMethod
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;

    // Text.
    std::string_view text;  // UTF-8, no tags; the text's own storage, valid for the frame
    std::string font;
    float fontSize = 0.0f;  // pixels on the screen
    bool bold = false;
    bool italic = false;
    glm::vec2 baseline{0.0f};  // where the run's first glyph sits on its baseline
};

using DrawList = std::vector<DrawItem>;

// What a graphic needs to turn itself into draw items.
struct DrawContext {
    glm::mat4 localToScreen{1.0f};
    float alpha = 1.0f;  // canvas groups above, multiplied
    bool clipped = false;
    Rect clipRect;
    float canvasScale = 1.0f;               // screen pixels per canvas unit
    float referencePixelsPerUnit = 100.0f;  // the canvas's
};

}  // namespace engine
