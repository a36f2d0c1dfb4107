#pragma once
// The UI's draw list turned into triangles in screen pixels, ready for one upload: quads, the
// pies of radial fills (cut here as triangle fans), and glyph quads of texts from the baked
// font atlases. Consecutive items that share a texture and a clip rectangle become one batch,
// one draw call. Built on the CPU the same way for the GL and the null renderer, so headless
// runs count the very draws a window would make.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UiAtlas.h"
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
    // `uv` is u0 v0 u1 v1 on the picture, 0..1; `place` puts it on the texture drawn with.
    void Quad(const DrawItem& item, glm::vec4 uv, const UiAtlas::Place& place);
    void Radial(const DrawItem& item, glm::vec4 uv, const UiAtlas::Place& place);
    void Glyphs(const DrawItem& item);
    // A run's glyphs laid out, kept from frame to frame while the run is drawn with the same
    // text, font and size: labels rarely change, and laying out is most of a text's cost.
    const GlyphLayout& LayoutOf(const std::shared_ptr<Font>& font, std::string_view text, float size);
    UiBatch& BatchFor(const std::shared_ptr<Texture2D>& texture, const DrawItem& item);
    // u0 v0 u1 v1 of the item on `texture`, 0..1.
    static glm::vec4 NormalisedUv(const DrawItem& item, const Texture2D& texture);

    struct LayoutKey {
        const Font* font;
        std::string text;
        float size;
    };
    // A run looked up by a view of its text: a label drawn again allocates nothing.
    struct LayoutKeyView {
        const Font* font;
        std::string_view text;
        float size;
    };
    struct LayoutKeyHash {
        using is_transparent = void;
        std::size_t operator()(const LayoutKeyView& k) const;
        std::size_t operator()(const LayoutKey& k) const {
            return (*this)(LayoutKeyView{k.font, k.text, k.size});
        }
    };
    struct LayoutKeyEqual {
        using is_transparent = void;
        static LayoutKeyView View(const LayoutKey& k) { return {k.font, k.text, k.size}; }
        static const LayoutKeyView& View(const LayoutKeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const LayoutKeyView x = View(a), y = View(b);
            return x.font == y.font && x.text == y.text && x.size == y.size;
        }
    };
    struct KeptLayout {
        std::shared_ptr<Font> font;  // held, so its address names no other font meanwhile
        GlyphLayout layout;
        std::uint32_t build = 0;  // the last Build that drew it
    };
    bool FindOnAtlas(const std::shared_ptr<Texture2D>& picture, UiAtlas::Place& place);
    struct LastPlace {
        const Texture2D* picture = nullptr;
        const Texture2D* atlas = nullptr;
        bool found = false;
        UiAtlas::Place place;
    } last_;
    using LayoutMap = std::unordered_map<LayoutKey, KeptLayout, LayoutKeyHash, LayoutKeyEqual>;
    LayoutMap layouts_;
    std::vector<LayoutMap::node_type> spareLayouts_;  // layouts no longer drawn, their storage kept
    std::uint32_t build_ = 0;
};

}  // namespace engine
