#pragma once
// The UI's draw list turned into triangles in screen pixels, ready for one upload: quads, the
// pies of radial fills (cut here as triangle fans), and glyph quads of texts from the baked
// font atlases. Consecutive items that share a texture and a clip rectangle become one batch,
// one draw call. Built on the CPU the same way for the GL and the null renderer, so headless
// runs count the very draws a window would make.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/DrawItem.h"

namespace engine {

struct UiVertex {
    glm::vec2 position;  // screen pixels, origin bottom-left
    glm::vec2 uv;        // 0..1, v up
    glm::vec4 color;
};

struct UiBatch {
    std::shared_ptr<Texture2D> texture;
    bool clipped = false;
    glm::ivec4 scissor{0};  // x, y, width, height in pixels, when clipped
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class UiGeometry {
public:
    void Build(const DrawList& items);
    void Clear();

    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;
    int items = 0;  // draw items that produced triangles

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    // The texture a sprite's texture id names: a built-in, else the TextureLibrary's.
    static std::shared_ptr<Texture2D> ResolveTexture(const std::string& id);

private:
    void Quad(const DrawItem& item, const Texture2D& texture);
    void Radial(const DrawItem& item, const Texture2D& texture);
    void Glyphs(const DrawItem& item);
    GlyphLayout glyphs_;  // the run being laid out, its storage kept between runs
    UiBatch& BatchFor(const std::shared_ptr<Texture2D>& texture, const DrawItem& item);
    // u0 v0 u1 v1 of the item on `texture`, 0..1.
    static glm::vec4 NormalisedUv(const DrawItem& item, const Texture2D& texture);
};

}  // namespace engine
