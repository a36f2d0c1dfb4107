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
#include "engine/render/UiGeometry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InstallUI.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

DrawItem QuadItem(Rect r, SpriteRef sprite = nullptr, bool clipped = false, Rect clip = {}) {
    DrawItem d;
    d.corners[0] = {r.xMin(), r.yMin()};
    d.corners[1] = {r.xMin(), r.yMax()};
    d.corners[2] = {r.xMax(), r.yMax()};
    d.corners[3] = {r.xMax(), r.yMin()};
    d.rect = r;
    d.sprite = std::move(sprite);
    if (d.sprite) d.uv = {d.sprite->rect.min(), d.sprite->rect.max()};
    d.clipped = clipped;
    d.clipRect = clip;
    return d;
}

SpriteRef Builtin(const char* id) {
    auto s = std::make_shared<Sprite>();
    s->texture = id;
    auto t = BuiltinSprites::Find(id);
    s->rect = {0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())};
    return s;
}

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
    const Rect clipA{0, 0, 100, 100}, clipB{50, 50, 100, 100};
    struct Case {
        const char* what;
        DrawList items;
        int batches;
    };
    const Case cases[] = {
        {"plain quads share the white texel", {QuadItem({0, 0, 10, 10}), QuadItem({20, 0, 10, 10})}, 1},
        {"one sprite twice", {QuadItem({0, 0, 10, 10}, rounded), QuadItem({20, 0, 10, 10}, rounded)}, 1},
        {"sprite, other sprite, sprite again",
         {QuadItem({0, 0, 10, 10}, rounded), QuadItem({0, 0, 10, 10}, circle), QuadItem({0, 0, 10, 10}, rounded)},
         3},
        {"same texture, clipped and not", {QuadItem({0, 0, 10, 10}), QuadItem({0, 0, 10, 10}, nullptr, true, clipA)}, 2},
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
        EXPECT_EQ(g.triangleCount(), 2 * static_cast<int>(c.items.size())) << c.what;
        std::uint32_t covered = 0;
        for (const UiBatch& b : g.batches) {
            EXPECT_EQ(b.firstIndex, covered) << c.what << ": batches are contiguous";
            covered += b.indexCount;
        }
        EXPECT_EQ(covered, g.indices.size()) << c.what;
    }
}

TEST(UiGeometry, SpriteUvsAreNormalisedAndTheScissorCoversTheClip) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = "builtin/rounded";
    sprite->rect = {16, 8, 32, 16};  // texture pixels of the 64 x 64 picture
    UiGeometry g;
    g.Build({QuadItem({10, 20, 30, 40}, sprite, true, Rect{10.4f, 20.6f, 29.2f, 39.0f})});
    ASSERT_EQ(g.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(g.vertices[0].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(g.vertices[0].uv.y, 0.125f);
    EXPECT_FLOAT_EQ(g.vertices[2].uv.x, 0.75f);
    EXPECT_FLOAT_EQ(g.vertices[2].uv.y, 0.375f);
    EXPECT_EQ(g.batches[0].scissor, glm::ivec4(10, 20, 30, 40));
    EXPECT_EQ(g.batches[0].texture, BuiltinSprites::Find("builtin/rounded"));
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
        {4, 0, true, 0.25f, 0.25f}, {4, 1, false, 0.5f, 0.5f}, {4, 2, true, 0.75f, 0.75f},
        {4, 3, true, 0.125f, 0.125f}, {4, 0, true, 1.0f, 1.0f}, {2, 0, true, 0.5f, 0.5f},
        {2, 2, false, 0.5f, 0.5f},  {3, 0, true, 0.5f, 0.5f},  {3, 1, false, 0.25f, 0.125f},
    };
    for (const Case& c : cases) {
        DrawItem d = QuadItem({100, 200, 80, 80});
        d.kind = DrawItem::Kind::RadialFill;
        d.fillMethod = c.method;
        d.fillOrigin = c.origin;
        d.fillClockwise = c.clockwise;
        d.fillAmount = c.amount;
        UiGeometry g;
        g.Build({d});
        EXPECT_NEAR(Area(g), 6400.0f * c.expectedShare, 1.0f)
            << "method " << c.method << " origin " << c.origin << " amount " << c.amount;
        for (const UiVertex& v : g.vertices) {
            EXPECT_GE(v.position.x, 100.0f - 1e-3f);
            EXPECT_LE(v.position.x, 180.0f + 1e-3f);
            EXPECT_GE(v.position.y, 200.0f - 1e-3f);
            EXPECT_LE(v.position.y, 280.0f + 1e-3f);
        }
    }
    // Clockwise from the bottom, a quarter lies left of the centre (turning from down towards left).
    DrawItem d = QuadItem({0, 0, 100, 100});
    d.kind = DrawItem::Kind::RadialFill;
    d.fillMethod = 4;
    d.fillOrigin = 0;
    d.fillAmount = 0.25f;
    UiGeometry g;
    g.Build({d});
    for (const UiVertex& v : g.vertices) {
        EXPECT_LE(v.position.x, 50.0f + 1e-3f);
        EXPECT_LE(v.position.y, 50.0f + 1e-3f);
    }
}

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
    EXPECT_EQ(g.triangleCount(), 6);  // three glyphs with ink
    float top = 0.0f, bottom = 1e9f, left = 1e9f;
    for (const UiVertex& v : g.vertices) {
        EXPECT_EQ(v.color, d.color);
        top = std::max(top, v.position.y);
        bottom = std::min(bottom, v.position.y);
        left = std::min(left, v.position.x);
    }
    EXPECT_GT(top, 106.0f + 12.0f) << "capitals rise well above the baseline";
    EXPECT_GE(bottom, 106.0f - 2.0f) << "none of these glyphs hangs below it";
    EXPECT_GE(left, 40.0f);
    EXPECT_LT(left, 44.0f);
}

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
    GameObject& Element(const char* name, glm::vec2 at, glm::vec2 size) {
        GameObject& g = world.Spawn(name, *canvas);
        RectTransform* rt = RectTransform::Of(&g);
        rt->anchoredPosition(at);
        rt->sizeDelta(size);
        return g;
    }
    testing::World world;
    GameObject* canvas = nullptr;
};

TEST_F(UiFrame, TheNullRendererCountsUiDrawsAndTheirTriangles) {
    auto& panel = Element("Panel", {0, 0}, {600, 400}).Add<Image>();
    auto sliced = std::make_shared<Sprite>(*Builtin("builtin/rounded"));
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
    // Nine slices of the panel, then the dot (another texture), then the text (the atlas).
    EXPECT_EQ(s.uiDrawCalls, 3);
    EXPECT_EQ(s.uiItems, 9 + 1 + 1);
    EXPECT_EQ(s.uiTriangles, 9 * 2 + 2 + 5 * 2);
    EXPECT_EQ(s.drawCalls, s.uiDrawCalls) << "no camera: the UI is all there is";

    panel.gameObject()->SetActive(false);
    world.Step(1);
    EXPECT_EQ(RenderStats::last().uiDrawCalls, 2);
}

TEST_F(UiFrame, UiCanBeLeftOutOfTheFrame) {
    Element("Panel", {0, 0}, {100, 100}).Add<Image>();
    RenderSystem::Current()->options().ui = false;
    world.Step(1);
    EXPECT_EQ(RenderStats::last().uiDrawCalls, 0);
}

}  // namespace
}  // namespace engine
