// The offscreen window made on a worker while the game loads (what the executable does before
// its start-up scene): its frames are the very pixels of a window made in Init, and the
// renderer draws them with the programs the worker compiled instead of compiling its own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "app/demo/DemoScene.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/gpu/GlPrograms.h"
#include "engine/input/Screen.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/BuiltinSprites.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/UiAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InstallUI.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct Frames {
    std::string error;  // the platform did not start
    int aheadAtStart = -1, aheadAfterFirst = -1, aheadAfterSecond = -1;
    PixelImage first, second;  // the sky and the UI; then the crowd under the UI
};

Image& Element(testing::World& world, GameObject& canvas, glm::vec2 at, glm::vec2 size, glm::vec4 color) {
    GameObject& g = world.Spawn("Element", canvas);
    RectTransform* rt = RectTransform::Of(&g);
    rt->anchoredPosition(at);
    rt->sizeDelta(size);
    Image& image = g.Add<Image>();
    image.color(color);
    return image;
}

Frames DrawTwoFrames(bool early) {
    Frames run;
    SdlBackendOptions options;
    options.width = 270;
    options.height = 480;
    options.offscreen = true;
    options.fixedStep = 1.0f / 60.0f;
    SdlBackend backend(options);
    if (early) backend.StartEarly();
    {
        // The game loads while the worker makes the window.
        testing::World world;
        UiAtlas::Clear();
        RenderSettings::Reset();
        InstallUI(world);
        InstallRenderer(world);
        const demo::DemoScene scene = demo::BuildDemoScene({40, 12, false, false});
        scene.camera->cullingMask = 0;  // a first frame shows the sky alone, as a title does
        GameObject& canvas = world.Spawn("Canvas");
        RectTransform::Of(&canvas);
        canvas.Add<Canvas>();
        Element(world, canvas, {0, 300}, {400, 240}, {1.0f, 0.1f, 0.1f, 1.0f});
        Element(world, canvas, {-250, -300}, {200, 200}, {0.1f, 0.9f, 0.2f, 0.5f});  // blended
        auto circle = std::make_shared<Sprite>();
        circle->texture = "builtin/circle";
        const auto pixels = BuiltinSprites::Find("builtin/circle");
        if (pixels)
            circle->rect = {0, 0, static_cast<float>(pixels->width()), static_cast<float>(pixels->height())};
        Element(world, canvas, {250, -300}, {280, 280}, {1.0f, 0.9f, 0.2f, 1.0f}).sprite(circle);

        if (!backend.Init(&run.error)) return run;
        run.aheadAtStart = GlPrograms::waiting();
        world.Step(1);
        run.first = ScreenCapture::CaptureToImage().value_or(PixelImage{});
        run.aheadAfterFirst = GlPrograms::waiting();
        scene.camera->cullingMask = 0xFFFFFFFFu;
        world.Step(1);
        run.second = ScreenCapture::CaptureToImage().value_or(PixelImage{});
        run.aheadAfterSecond = GlPrograms::waiting();
        backend.Shutdown();
    }
    Screen::Reset();
    RenderSettings::Reset();
    return run;
}

int Differing(const PixelImage& a, const PixelImage& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Color p = a.At(x, y), q = b.At(x, y);
            n += (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) ? 1 : 0;
        }
    return n;
}

int Count(const PixelImage& img, bool (*match)(Color)) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += match(img.At(x, y)) ? 1 : 0;
    return n;
}

TEST(EarlyWindow, DrawsTheSamePixelsAsAWindowMadeAtStartWithTheProgramsMadeAhead) {
    const Frames plain = DrawTwoFrames(false);
    if (!plain.error.empty()) GTEST_SKIP() << "no GL context here: " << plain.error;
    const Frames early = DrawTwoFrames(true);
    ASSERT_TRUE(early.error.empty()) << early.error;

    EXPECT_EQ(plain.aheadAtStart, 0) << "a window made in Init compiles nothing ahead";
    EXPECT_EQ(early.aheadAtStart, 2) << "the worker compiled the mesh and the UI program";
    EXPECT_EQ(early.aheadAfterFirst, 1) << "the first frame drew its UI with the UI program made ahead";
    EXPECT_EQ(early.aheadAfterSecond, 0) << "the crowd was drawn with the mesh program made ahead";

    // What is compared shows something: the UI over the sky, then the crowd under it.
    ASSERT_FALSE(plain.first.empty());
    ASSERT_FALSE(plain.second.empty());
    EXPECT_GT(Count(plain.first, [](Color c) { return c.r > 0.9f && c.g < 0.2f && c.b < 0.2f; }), 5000)
        << "the red quad";
    EXPECT_GT(Count(plain.first, [](Color c) { return c.r > 0.9f && c.g > 0.8f && c.b < 0.3f; }), 2500)
        << "the yellow circle";
    EXPECT_GT(Count(plain.second, [](Color c) { return c.b > 0.45f && c.r < 0.3f && c.g < 0.45f; }), 1000)
        << "the crowd";

    EXPECT_EQ(Differing(early.first, plain.first), 0) << "pixels of the first frame that differ";
    EXPECT_EQ(Differing(early.second, plain.second), 0) << "pixels of the second frame that differ";
}

TEST(EarlyWindow, ABackendStartedEarlyAndNeverUsedClosesCleanly) {
    // The start-up scene failed to load: the window made on the worker is never handed over.
    for (int i = 0; i < 2; ++i) {
        SdlBackendOptions options;
        options.offscreen = true;
        auto backend = std::make_unique<SdlBackend>(options);
        backend->StartEarly();
        backend.reset();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the worker was waited for and what it opened closed";
    }
    // And a window opened afterwards works as ever.
    const Frames after = DrawTwoFrames(true);
    if (!after.error.empty()) GTEST_SKIP() << "no GL context here: " << after.error;
    EXPECT_EQ(after.aheadAtStart, 2);
    EXPECT_GT(Count(after.first, [](Color c) { return c.r > 0.9f && c.g < 0.2f && c.b < 0.2f; }), 5000);
}

}  // namespace
}  // namespace engine
