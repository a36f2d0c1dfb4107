#pragma once
// A headless world with the UI installed, a 1080 x 1920 screen and one canvas, plus a helper
// to make boxes placed by centre and size in their parent's space.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InstallUI.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

struct UiFixture : ::testing::Test {
    engine::testing::World world;
    engine::Canvas* canvas = nullptr;

    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        engine::InstallUI(world);
        canvas = &world.Spawn("Canvas").Add<engine::Canvas>();
    }

    // A box centred at `centre` (relative to the parent's centre), `size` big.
    engine::GameObject& Box(const std::string& name, engine::GameObject* parent, glm::vec2 centre,
                            glm::vec2 size) {
        engine::GameObject& g = world.Spawn(name, parent ? *parent : *canvas->gameObject());
        auto* rt = engine::RectTransform::Of(&g);
        rt->sizeDelta(size);
        rt->anchoredPosition(centre);
        return g;
    }
    engine::GameObject& Box(const std::string& name, glm::vec2 centre, glm::vec2 size) {
        return Box(name, nullptr, centre, size);
    }
    // Engine screen point of a canvas-space point (scale 1 at 1080 x 1920: the centre is 540, 960).
    static glm::vec2 Screen(glm::vec2 canvasCentreRelative) {
        return canvasCentreRelative + glm::vec2(540.0f, 960.0f);
    }
};

inline ::testing::AssertionResult Near(glm::vec2 a, glm::vec2 b, float eps = 1e-3f) {
    if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

}  // namespace uitest
