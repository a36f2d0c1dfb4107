// The UI pass on the CPU: draw lists become batches and triangles the same way for GL and the
// null renderer, radial fills cut the right share of their quad, and the frame counts UI draws.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/render/BuiltinSprites.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/UiAtlas.h"
#include "engine/render/UiFontCache.h"
#include "engine/render/UiGeometry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InstallUI.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Corners run lower left, upper left, upper right, lower right with y up, and the tests below
// index vertices in that order. The uv is in texture pixels, minimum in x and y, maximum in z and
// w; without a sprite it keeps DrawItem's default.
DrawItem QuadItem(Rect r, SpriteRef sprite = nullptr, bool clipped = false, Rect clip = {}) {
    DrawItem d;
    d.corners[0] = {r.xMin(), r.yMin()};
    d.corners[1] = {r.xMin(), r.yMax()};
    d.corners[2] = {r.xMax(), r.yMax()};
    d.corners[3] = {r.xMax(), r.yMin()};
    d.rect = r;
    d.sprite = std::move(sprite);
    // Reads d.sprite because the parameter has been moved from and is null by now.
    if (d.sprite) d.uv = {d.sprite->rect.min(), d.sprite->rect.max()};
    d.clipped = clipped;
    d.clipRect = clip;
    return d;
}

// A new sprite over the whole of a built-in picture. The id has to be one that Find knows, since
// the result is used unchecked. Callers may change the returned sprite, as no other test object
// shares it.
SpriteRef Builtin(const char* id) {
    auto s = std::make_shared<Sprite>();
    s->texture = id;
    auto t = BuiltinSprites::Find(id);
    s->rect = {0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())};
    return s;
}

// A picture the atlas cannot hold (it repeats), under an id of its own.
SpriteRef Repeating(const char* id) {
    auto t = Texture2D::Solid(Color(0.2f, 0.4f, 0.6f, 1.0f), 8);
    t->wrapMode = WrapMode::Repeat;
    // The library outlives the test, so whoever calls this unregisters the id at the end.
    TextureLibrary::Register(id, t);
    auto s = std::make_shared<Sprite>();
    s->texture = id;
    s->rect = {0, 0, 8, 8};
    return s;
}

// The rectangle starts 4 units below the baseline, is always 200 wide and as high as the font
// size; it is not measured from the text.
DrawItem TextItem(const char* text, float size, glm::vec2 baseline) {
    DrawItem d = QuadItem({baseline.x, baseline.y - 4.0f, 200, size});
    d.kind = DrawItem::Kind::Text;
    d.text = text;
    d.font = "DejaVuSans";
    d.fontSize = size;
    d.baseline = baseline;
    return d;
}

// The texel a texture coordinate (v up, 0..1) falls in, read from the CPU copy.
Color TexelAt(const Texture2D& t, glm::vec2 uv) {
    // The clamp matters at the far edge: on a picture 64 wide, u = 1 gives 64, which is pulled
    // back to the last column, 63.
    const int x =
        std::clamp(static_cast<int>(std::floor(uv.x * static_cast<float>(t.width()))), 0, t.width() - 1);
    const int yUp =
        std::clamp(static_cast<int>(std::floor(uv.y * static_cast<float>(t.height()))), 0, t.height() - 1);
    // GetPixel counts rows from the top while v runs up, so on a picture 64 high v = 0 reads row
    // 63.
    return t.GetPixel(x, t.height() - 1 - yUp);
}

// Sums half the absolute cross product of each index triple, so winding does not matter. Triangles
// that overlap are counted twice, which makes an overlap show up as too large a share.
float Area(const UiGeometry& g) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const glm::vec2 a = g.vertices[g.indices[i]].position, b = g.vertices[g.indices[i + 1]].position,
                        c = g.vertices[g.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

TEST(UiGeometry, BatchesRunsOfOneTextureAndClipAndSplitsTheRest) {
    const SpriteRef rounded = Builtin("builtin/rounded"), circle = Builtin("builtin/circle");
    const SpriteRef tiles = Repeating("test/tiles");
    // A copy, so that widening its rectangle leaves the circle used in the other cases alone.
    auto past = std::make_shared<Sprite>(*circle);
    past->rect = {-16, 0, 160, 128};  // reaches past the picture's edges
    const Rect clipA{0, 0, 100, 100}, clipB{50, 50, 100, 100};
    struct Case {
        const char* what;
        DrawList items;
        int batches;
    };
    // Only neighbours in the list can share a batch. Going back to an earlier texture or clip
    // opens a new one, because joining the older batch would change what is drawn on top: atlas,
    // tiles, atlas is 3 and not 2.
    const Case cases[] = {
        {"plain quads share the white texel", {QuadItem({0, 0, 10, 10}), QuadItem({20, 0, 10, 10})}, 1},
        {"one sprite twice", {QuadItem({0, 0, 10, 10}, rounded), QuadItem({20, 0, 10, 10}, rounded)}, 1},
        {"built-in sprites and plain quads share the atlas",
         {QuadItem({0, 0, 10, 10}, rounded), QuadItem({0, 0, 10, 10}, circle), QuadItem({0, 0, 10, 10}),
          QuadItem({0, 0, 10, 10}, rounded)},
         1},
        {"an atlas sprite, a repeating picture of its own, the atlas again",
         {QuadItem({0, 0, 10, 10}, rounded), QuadItem({0, 0, 10, 10}, tiles),
          QuadItem({0, 0, 10, 10}, circle)},
         3},
        {"uvs past a sprite's edges keep its own clamped texture",
         {QuadItem({0, 0, 10, 10}, rounded), QuadItem({0, 0, 10, 10}, past),
          QuadItem({0, 0, 10, 10}, rounded)},
         3},
        {"same texture, clipped and not",
         {QuadItem({0, 0, 10, 10}), QuadItem({0, 0, 10, 10}, nullptr, true, clipA)},
         2},
        {"same texture, two clips",
         {QuadItem({0, 0, 10, 10}, nullptr, true, clipA), QuadItem({0, 0, 10, 10}, nullptr, true, clipA),
          QuadItem({0, 0, 10, 10}, nullptr, true, clipB)},
         2},
    };
    for (const Case& c : cases) {
        UiGeometry g;
        g.Build(c.items);
        EXPECT_EQ(static_cast<int>(g.batches.size()), c.batches) << c.what;
        EXPECT_EQ(g.items, static_cast<int>(c.items.size())) << c.what;
        // Every item here is a plain quad, so four items make 8 triangles however they are
        // batched.
        EXPECT_EQ(g.triangleCount(), 2 * static_cast<int>(c.items.size())) << c.what;
        // Walks the index buffer batch by batch: each has to start where the one before ended, and
        // the last has to end at the buffer's end, so no index is drawn twice or left out.
        std::uint32_t covered = 0;
        for (const UiBatch& b : g.batches) {
            EXPECT_EQ(b.firstIndex, covered) << c.what << ": batches are contiguous";
            covered += b.indexCount;
        }
        EXPECT_EQ(covered, g.indices.size()) << c.what;
    }
    // Takes the picture back out of the shared library so that later tests do not find it.
    TextureLibrary::Unregister("test/tiles");
}

TEST(UiGeometry, APictureOfItsOwnKeepsItsOwnUvsWhereverItComesInARun) {
    // After an atlas sprite (whose place is remembered for the next item) and first in a frame.
    const SpriteRef tiles = Repeating("test/tiles");
    for (const DrawList& list :
         {DrawList{QuadItem({0, 0, 10, 10}, Builtin("builtin/circle")), QuadItem({0, 0, 10, 10}, tiles)},
          DrawList{QuadItem({0, 0, 10, 10}, tiles)}}) {
        UiGeometry g;
        g.Build(list);
        ASSERT_EQ(g.batches.back().texture, TextureLibrary::Get("test/tiles"));
        // The repeating picture comes last in both lists, so its corners are the last four
        // vertices: from 4 in the first list, from 0 in the second.
        const std::size_t first = g.vertices.size() - 4;
        // Its rectangle is 0 to 8 on a picture 8 pixels wide, so the uvs run from 0 to 1. Atlas
        // coordinates would be offset and scaled by its place there.
        EXPECT_EQ(g.vertices[first].uv, glm::vec2(0, 0));
        EXPECT_EQ(g.vertices[first + 1].uv, glm::vec2(0, 1));
        EXPECT_EQ(g.vertices[first + 2].uv, glm::vec2(1, 1));
        EXPECT_EQ(g.vertices[first + 3].uv, glm::vec2(1, 0));
    }
    TextureLibrary::Unregister("test/tiles");
}

TEST(UiGeometry, ImagesAndTextsOfSeveralSizesAndStylesShareOneAtlasBatch) {
    DrawList list{QuadItem({0, 0, 100, 100}, Builtin("builtin/rounded")), TextItem("Play", 24.0f, {10, 40}),
                  QuadItem({0, 0, 30, 30}, Builtin("builtin/circle")), TextItem("Level 12", 48.0f, {10, 200}),
                  QuadItem({0, 0, 30, 30})};
    // A bold run has glyph pictures of its own; they have to land on the same atlas for the single
    // batch to hold.
    DrawItem bold = TextItem("Bold", 16.0f, {10, 300});
    bold.bold = true;
    list.push_back(bold);
    UiGeometry g;
    g.Build(list);
    ASSERT_EQ(g.batches.size(), 1u);
    EXPECT_EQ(g.batches[0].texture, UiAtlas::texture());
    EXPECT_EQ(g.items, 6);
    // Drawn in the list's order: every item's triangles follow the previous item's.
    EXPECT_EQ(g.vertices[0].position, glm::vec2(0, 0));
    EXPECT_EQ(g.vertices.back().color, bold.color);
}

TEST(UiGeometry, AtlasUvsReadTheSameTexelsAsThePicturesOwn) {
    // Every vertex of a sprite and of a text run: the atlas texel under its uv is the texel the
    // picture's own texture has under the uv it had before the atlas.
    struct Case {
        const char* what;
        DrawItem item;
    };
    // A rectangle away from the picture's corner shows errors in offset or scale that a whole
    // picture might hide.
    auto part = std::make_shared<Sprite>(*Builtin("builtin/rounded"));
    part->rect = {16, 8, 32, 16};
    const Case cases[] = {{"a whole circle", QuadItem({0, 0, 50, 50}, Builtin("builtin/circle"))},
                          {"part of the rounded panel", QuadItem({0, 0, 50, 50}, part)},
                          {"a text at 24", TextItem("Ag&%", 24.0f, {10, 40})},
                          {"a text at 12", TextItem("quiet", 12.0f, {10, 40})}};
    for (const Case& c : cases) {
        UiGeometry g;
        g.Build({c.item});
        // Stops here on failure, since the next line reads the first batch.
        ASSERT_EQ(g.batches.size(), 1u) << c.what;
        ASSERT_EQ(g.batches[0].texture, UiAtlas::texture()) << c.what;
        const Texture2D& atlas = *UiAtlas::texture();
        std::vector<glm::vec2> own;  // uvs on the picture's own texture, in vertex order
        std::shared_ptr<Texture2D> picture;
        if (c.item.kind == DrawItem::Kind::Text) {
            auto font = UiFontCache::Get(c.item.font, false, c.item.fontSize);
            picture = font->atlas();
            // Glyph uvs already run from 0 to 1 on the font's texture and are used as they are.
            // The order is the corner order of QuadItem, so own[i] belongs to vertex i.
            for (const GlyphQuad& q : font->Layout(c.item.text, c.item.fontSize).quads)
                own.insert(own.end(),
                           {{q.uv0.x, q.uv0.y}, {q.uv0.x, q.uv1.y}, {q.uv1.x, q.uv1.y}, {q.uv1.x, q.uv0.y}});
        } else {
            picture = BuiltinSprites::Find(c.item.sprite->texture);
            const glm::vec2 size(static_cast<float>(picture->width()), static_cast<float>(picture->height()));
            // A sprite's uv is in pixels, so both its corners are divided by the picture's size:
            // 16, 8, 48, 24 on 64 x 64 becomes 0.25, 0.125, 0.75, 0.375.
            const glm::vec4 uv = c.item.uv / glm::vec4(size, size);
            own = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
        }
        // The loop below indexes both lists with one counter, so their lengths have to agree
        // before it starts.
        ASSERT_EQ(own.size(), g.vertices.size()) << c.what;
        for (std::size_t i = 0; i < own.size(); ++i) {
            // Half a texel inwards from each corner towards the quad's middle, so the texel is
            // the one the corner's pixel shows, not its neighbour across the edge.
            const std::size_t first = i - i % 4;
            // The middle of the quad this vertex belongs to, once on each texture. For i = 6 first
            // is 4, and corners 4 to 7 are averaged with a quarter each.
            glm::vec2 mid(0.0f), atlasMid(0.0f);
            for (std::size_t k = first; k < first + 4; ++k) {
                mid += own[k] * 0.25f;
                atlasMid += g.vertices[k].uv * 0.25f;
            }
            const glm::vec2 ownTexel(1.0f / static_cast<float>(picture->width()),
                                     1.0f / static_cast<float>(picture->height()));
            // The sign gives a direction of +1 or -1 on each axis, whatever the quad's size. On a
            // picture 64 wide, a corner at u = 1 moves to 63.5 / 64 and reads column 63; one at u
            // = 0 moves to 0.5 / 64 and reads column 0.
            const glm::vec2 inward = glm::sign(mid - own[i]) * ownTexel * 0.5f;
            // The atlas has its own size, so half a texel there is another distance in uv and is
            // worked out separately.
            const glm::vec2 atlasInward = glm::sign(atlasMid - g.vertices[i].uv) *
                                          glm::vec2(1.0f / static_cast<float>(atlas.width()),
                                                    1.0f / static_cast<float>(atlas.height())) *
                                          0.5f;
            EXPECT_EQ(TexelAt(atlas, g.vertices[i].uv + atlasInward), TexelAt(*picture, own[i] + inward))
                << c.what << ", vertex " << i;
        }
    }
}

TEST(UiGeometry, SpriteUvsAreNormalisedAndTheScissorCoversTheClip) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = "builtin/rounded";
    sprite->rect = {16, 8, 32, 16};  // texture pixels of the 64 x 64 picture
    UiGeometry g;
    g.Build({QuadItem({10, 20, 30, 40}, sprite, true, Rect{10.4f, 20.6f, 29.2f, 39.0f})});
    ASSERT_EQ(g.vertices.size(), 4u);
    // On the atlas the sprite keeps its share of the picture: a quarter of the picture's
    // width from its left edge, an eighth of its height from its bottom, and so on.
    UiAtlas::Place place;
    ASSERT_TRUE(UiAtlas::Find(BuiltinSprites::Find("builtin/rounded"), place));
    EXPECT_EQ(g.vertices[0].uv, place.Map({0.25f, 0.125f}));
    // The opposite corner: (16 + 32) / 64 = 0.75 across and (8 + 16) / 64 = 0.375 up.
    EXPECT_EQ(g.vertices[2].uv, place.Map({0.75f, 0.375f}));
    const float atlasW = static_cast<float>(UiAtlas::kWidth);
    const float atlasH = static_cast<float>(UiAtlas::texture()->height());
    // Multiplying the uv span by the atlas size turns it back into pixels, which shows that the
    // picture is stored there unscaled.
    EXPECT_FLOAT_EQ((g.vertices[2].uv.x - g.vertices[0].uv.x) * atlasW, 32.0f)
        << "the sprite's 32 pixels across";
    EXPECT_FLOAT_EQ((g.vertices[2].uv.y - g.vertices[0].uv.y) * atlasH, 16.0f) << "and 16 up";
    // The clip is rounded outwards to whole pixels so that no partly covered pixel is lost. It
    // spans 10.4 to 39.6 and 20.6 to 59.6, which becomes 10 to 40 and 20 to 60, so 30 wide and 40
    // high.
    EXPECT_EQ(g.batches[0].scissor, glm::ivec4(10, 20, 30, 40));
    EXPECT_EQ(g.batches[0].texture, UiAtlas::texture());
}

TEST(UiGeometry, RadialFillsCoverTheirShareOfTheQuad) {
    struct Case {
        int method;  // Image::FillMethod
        int origin;
        bool clockwise;
        float amount;
        float expectedShare;
    };
    // Shares by geometry: Radial90 from a corner reaches the diagonal at 0.5; Radial180 from an
    // edge's middle reaches the opposite middle at 0.5, and its first 45 degrees (0.25) are an
    // eighth of the square; Radial360 from the centre turns through whole quarters.
    const Case cases[] = {
        {4, 0, true, 0.25f, 0.25f},   {4, 1, false, 0.5f, 0.5f}, {4, 2, true, 0.75f, 0.75f},
        {4, 3, true, 0.125f, 0.125f}, {4, 0, true, 1.0f, 1.0f},  {2, 0, true, 0.5f, 0.5f},
        {2, 2, false, 0.5f, 0.5f},    {3, 0, true, 0.5f, 0.5f},  {3, 1, false, 0.25f, 0.125f},
    };
    for (const Case& c : cases) {
        // Away from the origin, so a wedge built around (0, 0) instead of the quad's own centre or
        // corner fails the bounds below.
        DrawItem d = QuadItem({100, 200, 80, 80});
        d.kind = DrawItem::Kind::RadialFill;
        d.fillMethod = c.method;
        d.fillOrigin = c.origin;
        d.fillClockwise = c.clockwise;
        d.fillAmount = c.amount;
        UiGeometry g;
        g.Build({d});
        // The square holds 80 x 80 = 6400. For Radial360 an eighth of a turn is 45 degrees, from
        // the middle of a side to a corner: a triangle of 40 x 40 / 2 = 800, which is the expected
        // 0.125.
        EXPECT_NEAR(Area(g), 6400.0f * c.expectedShare, 1.0f)
            << "method " << c.method << " origin " << c.origin << " amount " << c.amount;
        // Area alone would not notice a wedge that sticks out on one side and falls short on
        // another, so each vertex also has to stay within the quad.
        for (const UiVertex& v : g.vertices) {
            EXPECT_GE(v.position.x, 100.0f - 1e-3f);
            EXPECT_LE(v.position.x, 180.0f + 1e-3f);
            EXPECT_GE(v.position.y, 200.0f - 1e-3f);
            EXPECT_LE(v.position.y, 280.0f + 1e-3f);
        }
    }
    // Clockwise from the bottom, a quarter lies left of the centre (turning from down towards left).
    DrawItem d = QuadItem({0, 0, 100, 100});
    // fillClockwise is left at DrawItem's default, and the check below relies on that default
    // being clockwise.
    d.kind = DrawItem::Kind::RadialFill;
    d.fillMethod = 4;
    d.fillOrigin = 0;
    d.fillAmount = 0.25f;
    UiGeometry g;
    g.Build({d});
    for (const UiVertex& v : g.vertices) {
        // Both limits together confine the wedge to the lower left quarter. Turning the other way
        // would fill the lower right one, with the same area.
        EXPECT_LE(v.position.x, 50.0f + 1e-3f);
        EXPECT_LE(v.position.y, 50.0f + 1e-3f);
    }
}

// One item of each kind that can come out without triangles: a radial fill of amount 0 and a text
// with no characters. Neither may count as an item, and a batch begun for them may not stay behind
// as an empty draw.
TEST(UiGeometry, EmptyFillsAndTextsLeaveNoBatchBehind) {
    DrawItem empty = QuadItem({0, 0, 10, 10});
    empty.kind = DrawItem::Kind::RadialFill;
    empty.fillAmount = 0.0f;
    DrawItem blank = QuadItem({0, 0, 10, 10});
    blank.kind = DrawItem::Kind::Text;
    blank.text = "";
    blank.fontSize = 20.0f;
    UiGeometry g;
    g.Build({empty, blank});
    EXPECT_TRUE(g.batches.empty());
    EXPECT_EQ(g.items, 0);
}

TEST(UiGeometry, TextRunsBecomeGlyphQuadsOnTheBaselineInTheirColour) {
    DrawItem d = QuadItem({40, 100, 200, 30});
    d.kind = DrawItem::Kind::Text;
    d.text = "Hi!";
    d.font = "DejaVuSans";
    d.fontSize = 24.0f;
    d.baseline = {40.0f, 106.0f};
    d.color = {1.0f, 0.5f, 0.0f, 1.0f};
    UiGeometry g;
    g.Build({d});
    ASSERT_EQ(g.batches.size(), 1u);
    // Each glyph is one quad of two triangles, and the text has no space that would go without.
    EXPECT_EQ(g.triangleCount(), 6);  // three glyphs with ink
    // Each starts beyond the expected range on its far side, so the first vertex replaces it.
    float top = 0.0f, bottom = 1e9f, left = 1e9f;
    for (const UiVertex& v : g.vertices) {
        EXPECT_EQ(v.color, d.color);
        top = std::max(top, v.position.y);
        bottom = std::min(bottom, v.position.y);
        left = std::min(left, v.position.x);
    }
    // Half the font size of 24 above the baseline at 106; text set from the rectangle's lower edge
    // at 100 would sit lower.
    EXPECT_GT(top, 106.0f + 12.0f) << "capitals rise well above the baseline";
    EXPECT_GE(bottom, 106.0f - 2.0f) << "none of these glyphs hangs below it";
    // The pen starts at the baseline's x of 40, and the H may begin up to 4 units later because of
    // its side bearing.
    EXPECT_GE(left, 40.0f);
    EXPECT_LT(left, 44.0f);
}

// Runs whole frames: a world with the UI and the renderer installed and one canvas for the
// elements. GoogleTest builds the fixture anew for each test, so elements do not carry over.
// Screen is global, though, which is why its size is set before anything is installed and reset in
// TearDown.
class UiFrame : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        InstallUI(world);
        InstallRenderer(world);
        GameObject& root = world.Spawn("Canvas");
        RectTransform::Of(&root);
        root.Add<Canvas>();
        canvas = &root;
    }
    void TearDown() override { Screen::Reset(); }
    // Spawns a child of the canvas and returns it for the caller to add a component. The world
    // owns the object, so the reference is good only as long as the world keeps it.
    GameObject& Element(const char* name, glm::vec2 at, glm::vec2 size) {
        GameObject& g = world.Spawn(name, *canvas);
        RectTransform* rt = RectTransform::Of(&g);
        rt->anchoredPosition(at);
        rt->sizeDelta(size);
        return g;
    }
    testing::World world;
    // Points at an object owned by the world; set in SetUp and not freed here.
    GameObject* canvas = nullptr;
};

TEST_F(UiFrame, TheNullRendererCountsUiDrawsAndTheirTriangles) {
    auto& panel = Element("Panel", {0, 0}, {600, 400}).Add<Image>();
    auto sliced = std::make_shared<Sprite>(*Builtin("builtin/rounded"));
    // The border is what splits the panel into nine slices once its type is Sliced, and the item
    // count below depends on it.
    sliced->border = glm::vec4(BuiltinSprites::kRoundedBorder);
    panel.sprite(sliced);
    panel.type(Image::Type::Sliced);
    Element("Dot", {0, 300}, {80, 80}).Add<Image>().sprite(Builtin("builtin/circle"));
    auto& label = Element("Label", {0, -300}, {600, 100}).Add<Text>();
    label.text("Hello");
    label.fontSize(48);
    world.Step(2);
    const RenderStats& s = RenderStats::last();
    EXPECT_STREQ(RenderSystem::Current()->lastRenderer(), "null");
    // Nine slices of the panel, the dot and the text: all on the UI atlas, one draw.
    EXPECT_EQ(s.uiDrawCalls, 1);
    EXPECT_EQ(s.uiItems, 9 + 1 + 1);
    // Two triangles for each of nine slices, two for the dot and two for each of the five letters
    // of "Hello": 18 + 2 + 10 = 30.
    EXPECT_EQ(s.uiTriangles, 9 * 2 + 2 + 5 * 2);
    EXPECT_EQ(s.drawCalls, s.uiDrawCalls) << "no camera: the UI is all there is";

    panel.gameObject()->SetActive(false);
    world.Step(1);
    EXPECT_EQ(RenderStats::last().uiDrawCalls, 1);
    // Hiding the panel takes its nine slices away; the dot and the label remain, still in one
    // draw.
    EXPECT_EQ(RenderStats::last().uiItems, 2);
}

TEST_F(UiFrame, UiCanBeLeftOutOfTheFrame) {
    // There has to be something to draw, or the count of 0 would say nothing about the option.
    Element("Panel", {0, 0}, {100, 100}).Add<Image>();
    RenderSystem::Current()->options().ui = false;
    world.Step(1);
    EXPECT_EQ(RenderStats::last().uiDrawCalls, 0);
}

}  // namespace
}  // namespace engine
