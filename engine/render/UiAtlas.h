#pragma once
// One texture for everything the UI draws most: the white texel of plain quads, the built-in
// sprites and the glyphs of every baked UI font. Images and texts of a canvas then share one
// texture, so the UI pass draws them in one call instead of one call per texture change.
//
// A picture is copied in once, on first use, with a one-pixel rim copied from its own edges:
// bilinear sampling at a picture's border then reads what the picture's own clamped edges gave
// when it had a texture of its own. Places are whole pixels and the atlas's sides powers of two,
// so the texture coordinates of built-in sprites and glyphs map onto it exactly.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture2D.h"

namespace engine {

class UiAtlas {
public:
    static constexpr int kWidth = 2048;
    static constexpr int kFirstHeight = 512;
    static constexpr int kMaxHeight = 4096;

    // Where a picture sits: its 0..1 texture coordinates (v up) times `scale` plus `offset` are
    // coordinates on the atlas.
    struct Place {
        glm::vec2 scale{1.0f};
        glm::vec2 offset{0.0f};
        glm::vec2 Map(glm::vec2 uv) const { return offset + uv * scale; }
    };

    // The atlas and where `picture` sits on it, adding the picture on first use. False when the
    // picture cannot go in (a texture drawn by a camera, a repeating or point-sampled one, one
    // without CPU pixels, or the atlas is full); it is then drawn with its own texture.
    static bool Find(const std::shared_ptr<Texture2D>& picture, Place& place);
    // Where `covered` pixels (from the top-left) of `picture` suffice: the rest is never sampled.
    static bool Find(const std::shared_ptr<Texture2D>& picture, glm::ivec2 covered, Place& place);
    // Where the white texel of plain quads sits (any uv of it reads white).
    static Place White();
    static const std::shared_ptr<Texture2D>& texture();
    // Whether `texture` is the atlas.
    static bool Is(const Texture2D* texture) { return texture && texture == instance().texture_.get(); }
    // Rows changed since the renderer last took them (top-left origin, [first, end)); the
    // renderer uploads only those when the size stayed the same.
    static bool TakeDirtyRows(int& first, int& end);
    // Rows from the top that hold any picture; the rows below are never sampled.
    static int usedRows() { return instance().bottom_; }
    static int pictureCount() { return static_cast<int>(instance().places_.size()); }
    // Starts over with an empty atlas (fonts baked again after a cache clear, tests).
    static void Clear();

private:
    struct Entry {
        std::weak_ptr<Texture2D> picture;
        std::uint32_t version = 0;
        int x = 0, y = 0;           // where the picture's top-left pixel sits, atlas pixels from the top-left
        int width = 0, height = 0;  // the whole picture's size
        glm::ivec2 covered{0};      // the part of it copied in
    };
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    static UiAtlas& instance();
    UiAtlas();
    bool Allocate(int width, int height, int& x, int& y);
    void Copy(const Texture2D& picture, glm::ivec2 covered, int x, int y);
    Place PlaceOf(const Entry& e) const;

    void PutWhite();

    std::shared_ptr<Texture2D> texture_;
    Entry white_;
    std::map<const Texture2D*, Entry> places_;
    std::vector<Shelf> shelves_;
    int bottom_ = 0;  // first row below every shelf
    int dirtyFirst_ = 0, dirtyEnd_ = 0;
};

}  // namespace engine
