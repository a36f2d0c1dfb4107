// The result screen's hero drawn for real from the start-up scene: its studio texture holds a
// figure of the crowd's colour on a clear background, the screen shows it, and the pose follows
// the result (arms up when won, lying when lost). Skips where no GL context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/platform/SdlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "game/ui/screens/UIGameOver.h"
#include "game/ui/screens/UIResultHero.h"
#include "tests/game/core/FlowFixture.h"
#include "tests/visual/OffscreenBackend.h"

namespace flow {
namespace {

// The crowd's blue under the studio's light: blue well above red and green.
bool CrowdBlue(engine::Color c) { return c.a > 0.9f && c.b > 0.35f && c.b > c.r + 0.25f && c.b > c.g + 0.1f; }

struct Silhouette {
    int crowd = 0, opaque = 0;
    int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
    int height() const { return bottom - top + 1; }
    int width() const { return right - left + 1; }
};

Silhouette Measure(const engine::PixelImage& img) {
    Silhouette s;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const engine::Color c = img.At(x, y);
            if (CrowdBlue(c)) {
                ++s.crowd;
                s.top = std::min(s.top, y);
                s.bottom = std::max(s.bottom, y);
                s.left = std::min(s.left, x);
                s.right = std::max(s.right, x);
            }
            if (c.a > 0.5f) ++s.opaque;
        }
    return s;
}

class ResultHeroVisual : public FlowWorld {
protected:
    void SetUp() override {
        std::string error;
        if (!visualtest::OpenOffscreen(backend, &error, 270, 480))
            GTEST_SKIP() << "no GL context here: " << error;
        engine::InstallRenderer(world);
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        engine::Screen::Reset();
    }
    // Shows the result and returns the hero's picture once its pose has settled.
    engine::PixelImage ShowResult(GameState state, game::UIResultHero*& hero) {
        game::UIGameOver* screen = game::UIGameOver::instance.get();
        EXPECT_NE(screen, nullptr);
        if (!screen) return {};
        // Through the play flow, as a stage's end reaches the screen.
        if (state == GameState::Complete)
            GameStateManager::Complete();
        else
            GameStateManager::GameOver();
        EXPECT_TRUE(Until([&] { return screen->Status == game::UIAnimStatus::IsShow; }, 10.0));
        world.RunFor(1.5);
        engine::GameObject* ui = Find("Canvas/UIRoot/ResultScreen/Panel/Hero");
        hero = ui ? ui->GetComponent<game::UIResultHero>() : nullptr;
        EXPECT_NE(hero, nullptr);
        if (!hero || !hero->texture()) return {};
        return hero->texture()->ReadPixels();
    }
    void HideResult() {
        game::UIGameOver* screen = game::UIGameOver::instance.get();
        screen->Hide(nullptr);
        Until([&] { return screen->Status == game::UIAnimStatus::IsHide; }, 5.0);
        world.RunFor(1.5);
    }
    std::unique_ptr<engine::SdlBackend> backend;
};

TEST_F(ResultHeroVisual, AFigureOfTheCrowdsColourInThePoseOfTheResult) {
    ASSERT_NE(LoadMain(), nullptr);
    // The stage loads behind the loading screen first; the result shows over the idle stage.
    ASSERT_TRUE(UntilState(GameState::Idle, 30.0)) << log->Dump();
    // Play leaves the main screen: one screen at a time.
    engine::GameObject* mainScreen = Find("Canvas/UIRoot/MainScreen");
    ASSERT_NE(mainScreen, nullptr);
    mainScreen->GetComponent<game::UIAnimation>()->Hide();
    world.RunFor(1.0);
    ASSERT_STREQ(engine::RenderSystem::Current()->lastRenderer(), "gl");

    game::UIResultHero* hero = nullptr;
    const engine::PixelImage won = ShowResult(GameState::Complete, hero);
    ASSERT_FALSE(won.empty()) << "the studio drew";
    const Silhouette w = Measure(won);
    const int area = won.width * won.height;
    EXPECT_GT(w.crowd, area / 40) << "a figure of the crowd's colour";
    EXPECT_LT(w.opaque, area / 2) << "on a clear background";
    EXPECT_LT(won.At(0, 0).a, 0.05f);
    EXPECT_LT(won.At(won.width - 1, 0).a, 0.05f);
    EXPECT_GT(w.height(), w.width()) << "standing, arms up";
    EXPECT_GT(w.top, 0) << "whole, not cut by the frame";
    EXPECT_LT(w.bottom, won.height - 1);
    // Shaded, not flat: a lit 3D body shows more than one tone of its colour.
    float darkest = 1.0f, brightest = 0.0f;
    for (int y = w.top; y <= w.bottom; ++y)
        for (int x = w.left; x <= w.right; ++x)
            if (CrowdBlue(won.At(x, y))) {
                darkest = std::min(darkest, won.At(x, y).b);
                brightest = std::max(brightest, won.At(x, y).b);
            }
    EXPECT_GT(brightest - darkest, 0.1f);

    // The screen shows it where the result panel holds it.
    auto screen = engine::ScreenCapture::CaptureToImage();
    ASSERT_TRUE(screen.has_value());
    // (The stage's own crowd may show dimmed behind the panel; count only the hero's place.)
    int shown = 0;
    for (int y = screen->height / 10; y < screen->height * 6 / 10; ++y)
        for (int x = screen->width / 4; x < screen->width * 3 / 4; ++x) shown += CrowdBlue(screen->At(x, y));
    EXPECT_GT(shown, 100) << "on the panel, between its title and its buttons";

    HideResult();
    const engine::PixelImage lost = ShowResult(GameState::GameOver, hero);
    ASSERT_FALSE(lost.empty());
    const Silhouette l = Measure(lost);
    EXPECT_GT(l.crowd, area / 80) << "still there, lying down";
    EXPECT_LT(l.height() * 10, w.height() * 8)
        << "lower than the winner " << l.height() << " vs " << w.height();
    // Lying down, the hero is still in the middle of the frame, not at the bottom of it.
    const float middleRow = static_cast<float>(l.top + l.bottom) * 0.5f / static_cast<float>(lost.height);
    const float middleColumn = static_cast<float>(l.left + l.right) * 0.5f / static_cast<float>(lost.width);
    EXPECT_GT(middleRow, 0.35f) << "rows " << l.top << " to " << l.bottom << " of " << lost.height;
    EXPECT_LT(middleRow, 0.6f) << "rows " << l.top << " to " << l.bottom << " of " << lost.height;
    EXPECT_NEAR(middleColumn, 0.5f, 0.12f)
        << "columns " << l.left << " to " << l.right << " of " << lost.width;
    EXPECT_GT(l.top, 0);
    EXPECT_LT(l.bottom, lost.height - 1) << "whole, not cut by the frame";
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

}  // namespace
}  // namespace flow
