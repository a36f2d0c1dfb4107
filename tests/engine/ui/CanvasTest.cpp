// The canvas: its scale on different screens, that its content lands in screen pixels, and the
// draw list: order, inherited alpha, what is left out, clipping.
#include <cmath>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"

namespace {

using engine::Canvas;
using uitest::Near;
using uitest::UiFixture;

TEST(CanvasScale, ScaleWithScreenSizeMatchesBetweenWidthAndHeight) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // Each screen side gives a ratio to the 1080 x 1920 reference, and match 0 takes the width's,
    // 1 the height's. Halfway is their geometric mean, not the average: at 1080 x 2400 the ratios
    // are 1 and 1.25, and 0.5 gives sqrt(1.25), about 1.118, instead of 1.125.
    const Case cases[] = {
        {1080, 1920, 0.0f, 1.0f},
        {540, 960, 0.0f, 0.5f},
        {540, 960, 1.0f, 0.5f},
        {1440, 2560, 0.5f, 4.0f / 3.0f},
        {1080, 2400, 0.0f, 1.0f},
        {1080, 2400, 1.0f, 1.25f},
        {1080, 2400, 0.5f, std::sqrt(1.25f)},
        {1920, 1080, 0.0f, 16.0f / 9.0f},
        {1920, 1080, 1.0f, 0.5625f},
    };
    engine::testing::World world;
    auto& canvas = world.Spawn("Canvas").Add<Canvas>();
    // One canvas serves all cases with no step between them, so the scale has to follow a new
    // screen size or match at once.
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.w, c.h);
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
        // The canvas measures itself in its own units, so size times scale must give the screen
        // back: 540 x 960 at 0.5 means a canvas of 1080 x 1920.
        EXPECT_NEAR(canvas.size().x * c.scale, static_cast<float>(c.w), 1e-2f);
        EXPECT_NEAR(canvas.size().y * c.scale, static_cast<float>(c.h), 1e-2f);
    }
    // The screen is still 1920 x 1080 with match 1, which gave 0.5625 a moment ago; in this mode
    // neither counts.
    canvas.uiScaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas.constantScaleFactor = 2.0f;
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2.0f);
    // The screen size is static and not part of the world, so it would carry over into later
    // tests.
    engine::Screen::Reset();
}

TEST_F(UiFixture, ContentIsLaidOutInScreenPixelsOnAnySize) {
    engine::Screen::SetSize(540, 960);  // half the reference: everything at half size
    auto& corner = Box("Corner", {0, 0}, {100, 100});
    auto* rt = engine::RectTransform::Of(&corner);
    // Anchors and pivot all sit at the top right, so with no offset that corner of the box lands
    // on the screen's, (540, 960). Its 100 units are 50 pixels at half scale, which puts the
    // opposite corner at (490, 910).
    rt->anchorMin({1, 1});
    rt->anchorMax({1, 1});
    rt->pivot({1, 1});
    rt->anchoredPosition({0, 0});
    world.Step(1);
    const engine::Rect r = rt->screenRect();
    EXPECT_TRUE(Near(r.max(), {540, 960}));
    EXPECT_TRUE(Near(r.min(), {490, 910}));
    // The object's own Transform agrees: code reading transform positions gets pixels.
    EXPECT_TRUE(Near(glm::vec2(corner.transform()->position()), {540, 960}));
}

TEST_F(UiFixture, DrawListFollowsCanvasOrderThenHierarchyWithInheritedAlpha) {
    auto& back = Box("Back", {0, 0}, {500, 500});
    back.Add<engine::Image>();
    auto& group = back.Add<engine::CanvasGroup>();
    // The group fades the image on its own object too, not just the children: Back comes out at
    // 0.5.
    group.alpha(0.5f);
    auto& a = Box("A", &back, {0, 0}, {100, 100});
    a.Add<engine::Image>().color({1, 0, 0, 0.8f});
    auto& b = Box("B", &back, {10, 0}, {100, 100});
    b.Add<engine::Image>().color({0, 1, 0, 1});
    b.Add<engine::CanvasGroup>().ignoreParentGroups(true);
    // Three ways to stay out of the list: an inactive object, a disabled image, a group with alpha
    // 0.
    auto& hidden = Box("Hidden", &back, {0, 0}, {50, 50});
    hidden.Add<engine::Image>();
    hidden.SetActive(false);
    auto& off = Box("Off", &back, {0, 0}, {50, 50});
    off.Add<engine::Image>().enabled(false);
    auto& faded = Box("Faded", &back, {0, 0}, {50, 50});
    faded.Add<engine::Image>();
    faded.Add<engine::CanvasGroup>().alpha(0.0f);

    // A second canvas made later but sorted below this one.
    auto& under = world.Spawn("Under").Add<Canvas>();
    under.sortingOrder = -1;
    auto& u = world.Spawn("U", *under.gameObject());
    u.Add<engine::Image>();
    world.Step(1);

    // The static call gathers both canvases, lowest sortingOrder first; the member
    // CollectDrawList() gives one canvas.
    const engine::DrawList list = Canvas::CollectDrawLists();
    std::vector<std::string> names;
    for (const auto& item : list) names.push_back(item.graphic->gameObject()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"U", "Back", "A", "B"}));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_FLOAT_EQ(list[1].color.a, 0.5f);
    EXPECT_FLOAT_EQ(list[2].color.a, 0.4f) << "0.8 of its own times the group's 0.5";
    EXPECT_FLOAT_EQ(list[3].color.a, 1.0f) << "its own group ignores the parent's";
    EXPECT_FLOAT_EQ(a.GetComponent<engine::Image>()->finalColor().a, 0.4f) << "asked directly, not drawn";
    EXPECT_FLOAT_EQ(b.GetComponent<engine::Image>()->inheritedAlpha(), 1.0f);
    EXPECT_TRUE(Near(list[2].rect.min(), {490, 910}));
    EXPECT_TRUE(Near(list[2].corners[2], {590, 1010}));
}

TEST_F(UiFixture, MasksClipWhatIsBelowThem) {
    auto& viewport = Box("Viewport", {0, 0}, {200, 200});
    viewport.Add<engine::RectMask2D>();
    auto& inner = Box("Inner", &viewport, {50, 0}, {200, 100});
    inner.Add<engine::Image>();
    auto& outside = Box("Outside", {0, 0}, {10, 10});
    outside.Add<engine::Image>();
    world.Step(1);
    const engine::DrawList list = canvas->CollectDrawList();
    // The viewport has no graphic and adds no item, which leaves Inner and Outside.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].clipped);
    // The clip rect is the mask's full 200 x 200 around (540, 960), not its overlap with Inner,
    // which spans 490 to 690 across.
    EXPECT_EQ(list[0].clipRect, (engine::Rect{440, 860, 200, 200}));
    EXPECT_FALSE(list[1].clipped);
}

}  // namespace
