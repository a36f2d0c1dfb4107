// Cameras drawing into textures, drawn for real with SDL's offscreen driver and read back: the
// render target's own pixels, a UI image showing it in the same frame, the developer's camera
// shot and its file, and the result screen's hero. Skips where no GL context can be made.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InstallUI.h"
#include "engine/ui/RectTransform.h"
#include "game/util/CameraTakeScreenShot.h"
#include "tests/visual/OffscreenBackend.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

bool Near(Color a, Color b, float tolerance = 3.0f / 255) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

class RenderTextureVisual : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!visualtest::OpenOffscreen(backend, &error, 270, 480))
            GTEST_SKIP() << "no GL context here: " << error;
        RenderSettings::Reset();
        InstallUI(world);
        InstallRenderer(world);
        // The screen's camera looks at the sky over +z; the studio is behind it, looking back.
        GameObject& main = world.Spawn("Main Camera");
        main.tag("MainCamera");
        screenCamera = &main.Add<Camera>();
        screenCamera->backgroundColor = sky;
        GameObject& cube = world.Spawn("Cube");
        cube.transform()->position({0, 0, -10});
        auto red = Material::Create("Red", colors::red);
        red->lit = false;
        cube.Add<MeshRenderer>(Mesh::Builtin(PrimitiveType::Box), red);
        GameObject& studio = world.Spawn("Studio");
        studio.transform()->position({0, 0, -7});
        studio.transform()->rotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
        studioCamera = &studio.Add<Camera>();
        studioCamera->backgroundColor = colors::clear;
        studioCamera->fieldOfView = 30;
        studioCamera->depth = 10;  // later than the screen by depth: the target still comes first
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        Screen::Reset();
        RenderSettings::Reset();
    }

    const Color sky{0.3f, 0.6f, 0.9f, 1.0f};
    testing::World world;
    std::unique_ptr<SdlBackend> backend;
    Camera* screenCamera = nullptr;
    Camera* studioCamera = nullptr;
};

TEST_F(RenderTextureVisual, TheTargetHoldsWhatItsCameraSawAndTheScreenShowsItTheSameFrame) {
    auto target = RenderTexture::Create(64, 64);
    studioCamera->targetTexture = target;
    TextureLibrary::Register("test/studio", target);
    // A UI image over the left half of the screen showing the target.
    GameObject& canvasObject = world.Spawn("Canvas");
    RectTransform::Of(&canvasObject);
    canvasObject.Add<Canvas>();
    GameObject& view = world.Spawn("View", canvasObject);
    RectTransform* rt = RectTransform::Of(&view);
    rt->anchorMin({0.0f, 0.0f});
    rt->anchorMax({0.5f, 1.0f});
    rt->sizeDelta({0.0f, 0.0f});
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = "test/studio";
    sprite->rect = {0, 0, 64, 64};
    view.Add<Image>().sprite(sprite);

    world.Step(1);
    auto screen = ScreenCapture::CaptureToImage();
    ASSERT_TRUE(screen.has_value());
    ASSERT_TRUE(target->drawn());
    const PixelImage shot = target->ReadPixels();
    ASSERT_EQ(shot.width, 64);
    ASSERT_EQ(shot.height, 64);
    EXPECT_TRUE(Near(shot.At(32, 32), colors::red)) << "the cube fills the middle";
    EXPECT_TRUE(Near(shot.At(1, 1), colors::clear)) << "around it the clear colour, alpha included";
    EXPECT_TRUE(Near(shot.At(62, 62), colors::clear));

    // The right half is the screen camera's own sky: the studio drew elsewhere.
    EXPECT_TRUE(Near(screen->At(screen->width * 3 / 4, 10), sky));
    // The left half shows the target: red in its middle already in this first frame, and the
    // clear background lets the screen's sky through.
    EXPECT_TRUE(Near(screen->At(screen->width / 4, screen->height / 2), colors::red, 8.0f / 255));
    EXPECT_TRUE(Near(screen->At(2, 2), sky, 8.0f / 255));
    TextureLibrary::Unregister("test/studio");
}

TEST_F(RenderTextureVisual, TheCameraShotIsUpscaledTransparentAndItsFileReadsBack) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path desk =
        fs::temp_directory_path() / ("throng_desk_" + std::to_string(getpid()) + "_" + info->name());
    fs::remove_all(desk);
    const char* oldDesk = std::getenv("XDG_DESKTOP_DIR");
    const std::string keep = oldDesk ? oldDesk : "";
    setenv("XDG_DESKTOP_DIR", desk.c_str(), 1);

    studioCamera->backgroundColor = sky;  // opaque: the tool must clear it away
    world.Step(1);
    auto& tool = world.Spawn("Shots").Add<game::CameraTakeScreenShot>();
    tool.cameraMain = studioCamera;
    tool.UpScale = 2;
    std::shared_ptr<Texture2D> shot = tool.Screenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), Screen::width() * 2);
    EXPECT_EQ(shot->height(), Screen::height() * 2);
    EXPECT_TRUE(Near(shot->GetPixel(shot->width() / 2, shot->height() / 2), colors::red));
    EXPECT_TRUE(Near(shot->GetPixel(1, 1), colors::clear)) << "a transparent background";
    EXPECT_EQ(studioCamera->targetTexture, nullptr) << "back to the screen";
    EXPECT_EQ(studioCamera->clearFlags, CameraClearFlags::SolidColor);

    const std::string path = tool.SaveScreenshot();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), desk);
    EXPECT_EQ(fs::path(path).filename().string().rfind("SS-", 0), 0u);
    std::string error;
    auto back = Texture2D::Load(path, &error);
    ASSERT_NE(back, nullptr) << error;
    ASSERT_EQ(back->width(), shot->width());
    ASSERT_EQ(back->height(), shot->height());
    EXPECT_TRUE(Near(back->GetPixel(back->width() / 2, back->height() / 2), colors::red));
    EXPECT_TRUE(Near(back->GetPixel(1, 1), colors::clear));

    if (oldDesk)
        setenv("XDG_DESKTOP_DIR", keep.c_str(), 1);
    else
        unsetenv("XDG_DESKTOP_DIR");
    std::error_code ec;
    fs::remove_all(desk, ec);
}

}  // namespace
}  // namespace engine
