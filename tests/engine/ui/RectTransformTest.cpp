// Rect transforms: rectangles and corners for anchor and pivot combinations, and staying one
// with the Transform (tweens move either, sizes flow down to children).
#include <vector>

#include "UiFixture.h"

namespace {

using engine::RectTransform;
using uitest::Near;
using uitest::UiFixture;

TEST_F(UiFixture, RectAndCornersForAnchorsAndPivots) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        engine::Rect rect;               // local, relative to the pivot
        glm::vec2 bottomLeft, topRight;  // screen pixels
    };
    // The parent is 400 x 200 in the middle of the screen (its centre at 540, 960).
    const Case cases[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {-50, -25, 100, 50},
         {490, 935},
         {590, 985}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -10},
         {-190, -95, 380, 190},
         {350, 865},
         {730, 1055}},
        {"top-left corner",
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -20},
         {100, 50},
         {0, -50, 100, 50},
         {350, 990},
         {450, 1040}},
        {"bottom bar", {0, 0}, {1, 0}, {.5f, 0}, {0, 5}, {0, 40}, {-200, 0, 400, 40}, {340, 865}, {740, 905}},
        {"right edge, pivot bottom-right",
         {1, .5f},
         {1, .5f},
         {1, 0},
         {-5, 0},
         {60, 60},
         {-60, 0, 60, 60},
         {675, 960},
         {735, 1020}},
    };
    auto& parent = Box("Parent", {0, 0}, {400, 200});
    for (const Case& c : cases) {
        auto& g = world.Spawn(c.what, parent);
        auto* rt = RectTransform::Of(&g);
        rt->anchorMin(c.anchorMin);
        rt->anchorMax(c.anchorMax);
        rt->pivot(c.pivot);
        rt->anchoredPosition(c.position);
        rt->sizeDelta(c.sizeDelta);
        EXPECT_EQ(rt->rect(), c.rect) << c.what;
        glm::vec3 corners[4];
        rt->GetWorldCorners(corners);
        EXPECT_TRUE(Near(glm::vec2(corners[0]), c.bottomLeft)) << c.what;
        EXPECT_TRUE(Near(glm::vec2(corners[2]), c.topRight)) << c.what;
        EXPECT_TRUE(Near(glm::vec2(corners[1]), {c.bottomLeft.x, c.topRight.y})) << c.what;
        // The Transform agrees with the layout without waiting for a frame.
        EXPECT_TRUE(Near(glm::vec2(g.transform()->position()), glm::vec2(rt->localToWorld()[3]))) << c.what;
    }
}

TEST_F(UiFixture, MovingTheTransformMovesTheAnchoredPositionAndBack) {
    auto& g = Box("Panel", {100, 50}, {80, 40});
    auto* rt = RectTransform::Of(&g);
    const glm::vec3 start = g.transform()->localPosition();
    g.transform()->localPosition(start + glm::vec3(30, -10, 5));  // what a position tween does
    EXPECT_TRUE(Near(rt->anchoredPosition(), {130, 40}));
    EXPECT_FLOAT_EQ(rt->anchoredPosition3D().z, 5.0f);
    rt->anchoredPosition({0, 0});  // what an anchoredPosition tween does
    world.Step(1);
    EXPECT_TRUE(Near(glm::vec2(g.transform()->position()), {540, 960}));
    // localScale goes through the Transform and scales about the pivot.
    g.transform()->localScale({2, 2, 1});
    EXPECT_TRUE(Near(rt->screenRect().min(), {460, 920}));
    EXPECT_TRUE(Near(rt->screenRect().size(), {160, 80}));
    EXPECT_TRUE(Near(rt->rect().size(), {80, 40})) << "the rect itself is unscaled";
}

TEST_F(UiFixture, SizesWithAnchorsAndOffsets) {
    auto& parent = Box("Parent", {0, 0}, {400, 200});
    auto& g = world.Spawn("Child", parent);
    auto* rt = RectTransform::Of(&g);
    rt->Stretch();
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, -100.0f);
    EXPECT_FLOAT_EQ(rt->rect().width, 300.0f);
    rt->offsetMin({10, 20});
    rt->offsetMax({-30, -40});
    EXPECT_EQ(rt->rect(), (engine::Rect{-180, -70, 360, 140}));
    EXPECT_TRUE(Near(rt->offsetMin(), {10, 20}));
    EXPECT_TRUE(Near(rt->offsetMax(), {-30, -40}));
    EXPECT_TRUE(Near(rt->screenRect().min(), {350, 880}));
}

TEST_F(UiFixture, ChildrenFollowTheirParentsSizeAndTheScreen) {
    auto& parent = Box("Parent", {0, 0}, {400, 200});
    auto& g = world.Spawn("TopRight", parent);
    auto* rt = RectTransform::Of(&g);
    rt->anchorMin({1, 1});
    rt->anchorMax({1, 1});
    rt->pivot({1, 1});
    rt->sizeDelta({10, 10});
    RectTransform::Of(&parent)->sizeDelta({600, 300});
    EXPECT_TRUE(Near(glm::vec2(g.transform()->position()), {840, 1110})) << "pushed down at once";

    engine::Screen::SetSize(2160, 3840);  // the canvas scales by 2
    world.Step(1);
    EXPECT_TRUE(Near(rt->screenRect().max(), {1680, 2220}));
    EXPECT_TRUE(Near(glm::vec2(g.transform()->position()), {1680, 2220}));
}

// Six levels of anchors, pivots and offsets, each placed within its parent by the anchor rule
// worked out here on the canvas's own span. The frame's layout pass and the draw's matrices
// reach every level the same way, on the first frame and after the screen changes under them.
TEST_F(UiFixture, EveryLevelOfADeepBranchSitsWhereItsAnchorsPutItFrameAfterFrame) {
    struct Level {
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    };
    const Level levels[] = {
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}, {10, 20}},      // stretched, inset
        {{0, 1}, {0, 1}, {0, 1}, {300, 400}, {5, -5}},               // the top-left corner
        {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0}, {0, 60}, {0, 7}},  // half the width, a band
        {{0, 0}, {1, 1}, {1, 1}, {-20, -20}, {-3, 0}},
        {{1, 0}, {1, 0}, {1, 0}, {10, 12}, {0, 0}},  // the bottom-right corner
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {1, -1}},
    };
    std::vector<engine::GameObject*> objects;
    engine::GameObject* parent = canvas->gameObject();
    for (const Level& l : levels) {
        engine::GameObject& g = world.Spawn("Level", *parent);
        auto* rt = RectTransform::Of(&g);
        rt->anchorMin(l.anchorMin);
        rt->anchorMax(l.anchorMax);
        rt->pivot(l.pivot);
        rt->sizeDelta(l.sizeDelta);
        rt->anchoredPosition(l.anchored);
        objects.push_back(&g);
        parent = &g;
    }
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        engine::Screen::SetSize(static_cast<int>(1080 * scale), static_cast<int>(1920 * scale));
        world.Step(1);
        // In canvas units from the canvas's bottom-left corner; the screen shows them `scale` big.
        glm::vec2 min(0.0f), size(1080.0f, 1920.0f);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            SCOPED_TRACE(i);
            const Level& l = levels[i];
            const glm::vec2 lo = min + size * l.anchorMin, hi = min + size * l.anchorMax;
            const glm::vec2 at = lo + (hi - lo) * l.pivot + l.anchored;
            size = size * (l.anchorMax - l.anchorMin) + l.sizeDelta;
            min = at - size * l.pivot;
            auto* rt = objects[i]->GetComponent<RectTransform>();
            EXPECT_TRUE(Near(rt->screenRect().min(), min * scale));
            EXPECT_TRUE(Near(rt->screenRect().max(), (min + size) * scale));
            EXPECT_TRUE(Near(glm::vec2(objects[i]->transform()->position()), at * scale));
        }
    }
}

}  // namespace
