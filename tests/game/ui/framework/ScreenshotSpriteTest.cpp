// The captured screen as a sprite: made from the last capture in memory, or loaded back from the
// saved file; both show the very pixels that were captured.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/Paths.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/UiGeometry.h"
#include "tests/game/ui/framework/UiFrameworkFixture.h"

namespace uitest {
namespace {

// Each test gets its own folder as the persistent data path. The capture, the texture library
// entry and the data path are static state that outlives a test, so the destructor clears them in
// turn; otherwise the next test could start with a capture already present.
class ScreenshotSprite : public FrameworkWorld {
protected:
    ScreenshotSprite() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name together keep test processes that run side by side from
        // writing to the same saved file.
        dir = std::filesystem::temp_directory_path() /
              ("throng_shotsprite_" + std::to_string(getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Paths::SetPersistentDataPath(dir);
    }
    ~ScreenshotSprite() override {
        UIManager::screenshotTexture(game::Screenshot{});
        engine::TextureLibrary::Unregister(UIManager::kScreenshotTextureId);
        engine::Paths::Reset();
        // The overload with an error code does not throw, and an exception leaving a destructor
        // would end the whole test run.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // 3 x 2: red, green, blue on top; white, half-clear black, yellow below.
    static game::Screenshot Shot() {
        game::Screenshot s;
        s.width = 3;
        s.height = 2;
        // Six pixels of four bytes, 24 in all. The unequal sides would expose a swapped width and
        // height, and the alpha of 128 would expose a dropped alpha channel.
        s.rgba = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                  255, 255, 255, 255, 0, 0,   0, 128, 255, 255, 0,   255};
        return s;
    }
    // A failed ASSERT only leaves this helper, so the test calling it goes on.
    static void ExpectSamePixels(const engine::Texture2D& t, const game::Screenshot& s) {
        ASSERT_EQ(t.width(), s.width);
        ASSERT_EQ(t.height(), s.height);
        EXPECT_EQ(t.pixels(), s.rgba);
    }
    std::filesystem::path dir;
};

TEST_F(ScreenshotSprite, NoneWithoutACaptureElseASpriteOverTheWholeCapture) {
    AddManager();
    world.Step(1);
    EXPECT_EQ(UIManager::SpriteScreenshotInGame(), nullptr);

    UIManager::screenshotTexture(Shot());
    engine::SpriteRef sprite = UIManager::SpriteScreenshotInGame();
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->rect.x, 0.0f);
    EXPECT_FLOAT_EQ(sprite->rect.y, 0.0f);
    EXPECT_FLOAT_EQ(sprite->rect.width, 3.0f);
    EXPECT_FLOAT_EQ(sprite->rect.height, 2.0f);
    EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100.0f);
    // What a UI image showing the sprite would draw.
    auto texture = engine::UiGeometry::ResolveTexture(sprite->texture);
    ASSERT_NE(texture, nullptr);
    ExpectSamePixels(*texture, Shot());

    // The deletion is queued for the main thread, so a frame has to pass before the sprite can be
    // expected to be gone.
    UIManager::DelScreenShot();
    world.Step(1);
    EXPECT_EQ(UIManager::SpriteScreenshotInGame(), nullptr) << "the capture is gone";
}

TEST_F(ScreenshotSprite, TheSavedFileComesBackAsASpriteOfTheSamePixels) {
    AddManager();
    world.Step(1);
    UIManager::screenshotTexture(Shot());
    std::vector<bool> saved;
    // The second argument drops the capture from memory after saving, so the pixels compared below
    // must come from the file.
    UIManager::SaveScreenShot([&](bool ok) { saved.push_back(ok); }, true);
    world.Step(2);
    ASSERT_EQ(saved, std::vector<bool>{true});
    ASSERT_TRUE(std::filesystem::exists(UIManager::screenshotPath()));

    engine::SpriteRef got;
    bool called = false;
    UIManager::GetScreenShot([&](engine::SpriteRef s) {
        called = true;
        got = std::move(s);
    });
    world.RunUntil([&] { return called; }, 2.0);
    ASSERT_TRUE(called);
    EXPECT_TRUE(log->Contains(" GetScreenShot"));
    ASSERT_NE(got, nullptr);
    EXPECT_FLOAT_EQ(got->rect.width, 3.0f);
    EXPECT_FLOAT_EQ(got->rect.height, 2.0f);
    auto texture = engine::UiGeometry::ResolveTexture(got->texture);
    ASSERT_NE(texture, nullptr) << got->texture;
    ExpectSamePixels(*texture, Shot());

    // A newer file under the same name is what the next sprite shows.
    game::Screenshot other = Shot();
    // One byte goes from 255 to 10, which is enough for a texture kept from the first load to fail
    // the comparison.
    other.rgba[0] = 10;
    UIManager::screenshotTexture(other);
    UIManager::SaveScreenShot(nullptr, true);
    world.Step(2);
    // Without this reset RunUntil would stop at once and the test would look at the first sprite
    // again.
    called = false;
    UIManager::GetScreenShot([&](engine::SpriteRef s) {
        called = true;
        got = std::move(s);
    });
    world.RunUntil([&] { return called; }, 2.0);
    ASSERT_NE(got, nullptr);
    auto again = engine::UiGeometry::ResolveTexture(got->texture);
    ASSERT_NE(again, nullptr);
    ExpectSamePixels(*again, other);
}

TEST_F(ScreenshotSprite, AMissingFileGivesNoSprite) {
    AddManager();
    world.Step(1);
    bool called = false;
    // Starts as a real sprite, so the null at the end proves that the callback handed over null.
    engine::SpriteRef got = std::make_shared<engine::Sprite>();
    UIManager::GetScreenShot([&](engine::SpriteRef s) {
        called = true;
        got = std::move(s);
    });
    world.RunUntil([&] { return called; }, 7.0);
    EXPECT_TRUE(called);
    EXPECT_EQ(got, nullptr);
}

}  // namespace
}  // namespace uitest
