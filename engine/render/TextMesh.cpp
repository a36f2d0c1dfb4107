/*
 * Lays text out as glyph quads in one mesh, which is kept until the text, font, sizes, anchor or
 * alignment change. Colour is not among the compared values, so tinting or fading a text costs no
 * rebuild.
 */
#include "engine/render/TextMesh.h"

namespace engine {

const std::shared_ptr<Font>& TextMesh::drawFont() {
    // The default is stored in the public field, so from then on it counts as the chosen font.
    if (!font) font = Font::Default();
    return font;
}

const std::shared_ptr<Mesh>& TextMesh::mesh() {
    // Fonts are compared by address. builtFont_ starts as null, which makes the first call build.
    const Font* f = drawFont().get();
    if (f == builtFont_ && text == builtText_ && characterSize == builtSize_ &&
        lineSpacing == builtSpacing_ && anchor == builtAnchor_ && alignment == builtAlignment_)
        return mesh_;
    builtFont_ = f;
    builtText_ = text;
    builtSize_ = characterSize;
    builtSpacing_ = lineSpacing;
    builtAnchor_ = anchor;
    builtAlignment_ = alignment;

    // Lay out in pixels at the font's own size, then scale to metres (y flips to go up).
    const GlyphLayout layout = f->Layout(text, f->lineHeight(), alignment, lineSpacing);
    const float toMetres = characterSize / f->lineHeight();
    // The anchor's number is read as a cell of a 3 by 3 grid, row by row: 5 gives column 2 and row
    // 1, so fx is 1 and fy 0.5, the middle of the right edge. Reordering TextAnchor would break
    // this.
    const int a = static_cast<int>(anchor);
    const float fx = static_cast<float>(a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    const float fy = static_cast<float>(a / 3) * 0.5f;  // 0 upper, 0.5 middle, 1 lower
    const glm::vec2 origin(layout.size.x * fx, layout.size.y * fy);

    Mesh& m = *mesh_;
    m.vertices.clear();
    m.normals.clear();
    m.uv.clear();
    m.colors.clear();
    m.triangles.clear();
    for (const GlyphQuad& q : layout.quads) {
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        const float x0 = (q.p0.x - origin.x) * toMetres, x1 = (q.p1.x - origin.x) * toMetres;
        // Layout y grows downwards, so subtracting from the origin flips it. With a 20 pixel line,
        // characterSize 0.5 and a middle anchor, the top at 0 becomes 0.25 and the bottom at 20
        // becomes -0.25.
        const float yTop = (origin.y - q.p0.y) * toMetres, yBottom = (origin.y - q.p1.y) * toMetres;
        // Corners bottom-left, top-left, top-right, bottom-right: faces -z like Mesh::CreateQuad.
        m.vertices.insert(m.vertices.end(),
                          {{x0, yBottom, 0}, {x0, yTop, 0}, {x1, yTop, 0}, {x1, yBottom, 0}});
        m.uv.insert(m.uv.end(),
                    {{q.uv0.x, q.uv0.y}, {q.uv0.x, q.uv1.y}, {q.uv1.x, q.uv1.y}, {q.uv1.x, q.uv0.y}});
        for (int k = 0; k < 4; ++k) m.normals.emplace_back(0.0f, 0.0f, -1.0f);
        m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.MarkChanged();
    return mesh_;
}

}  // namespace engine
