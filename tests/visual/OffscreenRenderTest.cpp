/*
 * Opens a 270 x 480 offscreen GL window, draws the demo scene into it and compares pixels read
 * back on the CPU with values taken from the scene itself. The fixture owns the world and the
 * backend; each test builds its scene, steps the world to draw and then samples single pixels or
 * counts those of one colour. The rest compare the GL renderer's statistics with the null
 * renderer's, reload a captured PNG, and push SDL events through the backend to see them reach
 * pause, input and quit. Screen and render settings are global, so they are reset around each
 * test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/demo/DemoScene.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/gpu/GraphicsDevice.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "tests/support/ScratchForThisTest.h"
#include "tests/visual/OffscreenBackend.h"

namespace engine {
namespace {

using demo::DemoScene;

class OffscreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!visualtest::OpenOffscreen(backend, &error, 270, 480))
            GTEST_SKIP() << "no GL context here: " << error;
        RenderSettings::Reset();
        InstallRenderer(world);
    }
    // Runs even when SetUp skipped the test, so it must cope with a backend whose Init failed.
    void TearDown() override {
        if (backend) backend->Shutdown();
        Screen::Reset();
        RenderSettings::Reset();
    }
    // Draws `frames` frames and reads back the last, before it would be shown.
    PixelImage Draw(int frames = 3) {
        for (int i = 0; i < frames; ++i) world.Step(1);
        auto img = ScreenCapture::CaptureToImage();
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        // After a failed capture the caller gets an empty image, in which Count finds nothing.
        EXPECT_TRUE(img.has_value());
        return img.value_or(PixelImage{});
    }
    static int Count(const PixelImage& img, bool (*match)(Color)) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) n += match(img.At(x, y)) ? 1 : 0;
        return n;
    }
    // Red must stay under 0.3 here and exceed 0.45 in EnemyRed, so no pixel counts as both. The
    // gaps leave room for shading and fog.
    static bool CrowdBlue(Color c) { return c.b > 0.45f && c.r < 0.3f && c.g < 0.45f; }
    static bool EnemyRed(Color c) { return c.r > 0.45f && c.g < 0.2f && c.b < 0.2f; }

    testing::World world;
    std::unique_ptr<SdlBackend> backend;
};

TEST_F(OffscreenRender, SkyAboveRoadBelowAndTheCrowdOnIt) {
    demo::BuildDemoScene({40, 12, true, true});
    const PixelImage img = Draw();
    ASSERT_EQ(img.width, Screen::width());
    ASSERT_EQ(img.height, Screen::height());
    EXPECT_STREQ(RenderSystem::Current()->lastRenderer(), "gl");
    EXPECT_NE(GraphicsDevice::name(), "null");

    // Near the left edge, at the centre and near the right edge, two rows below the top: columns
    // 5, 135 and 265 at a width of 270.
    for (int x : {5, img.width / 2, img.width - 5}) {
        const Color top = img.At(x, 2);
        EXPECT_NEAR(top.r, DemoScene::sky.r, 2.0f / 255) << "x " << x;
        EXPECT_NEAR(top.g, DemoScene::sky.g, 2.0f / 255) << "x " << x;
        EXPECT_NEAR(top.b, DemoScene::sky.b, 2.0f / 255) << "x " << x;
    }
    // The band in front of the crowd is road: green above red and blue.
    int green = 0;
    for (int x = 0; x < img.width; x += 4) {
        const Color c = img.At(x, img.height * 92 / 100);
        green += (c.g > c.r + 0.1f && c.g > c.b + 0.1f) ? 1 : 0;
    }
    // Every fourth column is sampled, so a width of 270 gives 68 samples; 270 / 4 * 9 / 10 is 60
    // in integers, and at least 61 must be green.
    EXPECT_GT(green, img.width / 4 * 9 / 10);
    EXPECT_GT(Count(img, CrowdBlue), 1500) << "the crowd shows";
    EXPECT_GT(Count(img, EnemyRed), 40) << "the enemies show";
    // The crowd stands in the lower half (in front of the gates).
    int lowerBlue = 0;
    for (int y = img.height / 2; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) lowerBlue += CrowdBlue(img.At(x, y)) ? 1 : 0;
    EXPECT_GT(lowerBlue, Count(img, CrowdBlue) * 9 / 10);
}

// The mesh program is made when it is first needed: the very first frame may need it, or a
// frame after some that showed the sky alone (a title screen); either way the crowd shows.
class MeshesComing : public OffscreenRender, public ::testing::WithParamInterface<int> {};

TEST_P(MeshesComing, TheCrowdShowsInTheFirstFrameItIsLookedAt) {
    const int skyOnlyFrames = GetParam();  // frames the camera looks at no layer at all
    const DemoScene scene = demo::BuildDemoScene({40, 12, false, false});
    // An empty mask hides every object but leaves the camera clearing, so these frames hold the
    // sky and no crowd.
    scene.camera->cullingMask = 0;
    for (int i = 0; i < skyOnlyFrames; ++i) {
        const PixelImage sky = Draw(1);
        EXPECT_EQ(Count(sky, CrowdBlue), 0);
        const Color mid = sky.At(sky.width / 2, sky.height / 2);
        EXPECT_NEAR(mid.r, DemoScene::sky.r, 2.0f / 255) << "the camera clears to the sky, frame " << i;
        EXPECT_NEAR(mid.b, DemoScene::sky.b, 2.0f / 255) << "the camera clears to the sky, frame " << i;
    }
    // All 32 layer bits. With a parameter of 0 the loop above never ran, and this is the first
    // frame drawn.
    scene.camera->cullingMask = 0xFFFFFFFFu;
    EXPECT_GT(Count(Draw(1), CrowdBlue), 1500);
}

INSTANTIATE_TEST_SUITE_P(AfterSkyFrames, MeshesComing, ::testing::Values(0, 1, 3),
                         [](const ::testing::TestParamInfo<int>& skyFrames) {
                             // Each name must be unique and made of letters, digits or
                             // underscores, as in After3SkyFrames.
                             return "After" + std::to_string(skyFrames.param) + "SkyFrames";
                         });

TEST_F(OffscreenRender, AnEmptyRoadIsLitAndFoggedAsTheShaderSays) {
    const DemoScene scene = demo::BuildDemoScene({0, 0, false, false});
    const PixelImage img = Draw();
    EXPECT_EQ(Count(img, CrowdBlue), 0);
    EXPECT_EQ(Count(img, EnemyRed), 0);

    // Work out the colour of the road under the centre of the screen.
    const Ray ray = scene.camera->ScreenPointToRay(glm::vec3(static_cast<float>(Screen::width()) * 0.5f,
                                                             static_cast<float>(Screen::height()) * 0.5f, 0));
    // Solves origin.y + t * direction.y = 0 for the road plane at height 0. From a height of 10
    // with direction.y at -0.5, t is 20. The camera must look downwards, or t is negative or
    // infinite.
    const float t = -ray.origin.y / ray.direction.y;
    const glm::vec3 ground = ray.GetPoint(t);
    const float d = glm::distance(ground, scene.camera->transform()->position());
    const Light* sun = Light::main();
    // The light's direction points away from the sun, so it is negated before the dot product with
    // the road's upward normal. A sun below the horizon gives 0, not negative light.
    const float diffuse = std::max(glm::dot(glm::vec3(0, 1, 0), -sun->direction()), 0.0f);
    glm::vec3 lit =
        glm::vec3(DemoScene::road) * (glm::vec3(RenderSettings::ambientLight) + sun->intensity * diffuse);
    // The share of the lit colour that survives the fog: 1 up to the start distance, 0 from the
    // end distance. With fog from 20 to 60, a point 30 away keeps (60 - 30) / 40 = 0.75. Fog is
    // mixed in after the lighting, so it is not shaded itself.
    const float keep = std::clamp((RenderSettings::fogEndDistance - d) /
                                      (RenderSettings::fogEndDistance - RenderSettings::fogStartDistance),
                                  0.0f, 1.0f);
    lit = glm::mix(glm::vec3(RenderSettings::fogColor), lit, keep);
    const Color mid = img.At(img.width / 2, img.height / 2);
    EXPECT_NEAR(mid.r, lit.r, 3.0f / 255);
    EXPECT_NEAR(mid.g, lit.g, 3.0f / 255);
    EXPECT_NEAR(mid.b, lit.b, 3.0f / 255);
}

TEST_F(OffscreenRender, TheGpuDrawsWhatTheNullRendererCounts) {
    demo::BuildDemoScene({30, 10, false, false});
    Draw(2);
    // Copied before the next step, whose frame replaces the last statistics.
    const RenderStats gl = RenderStats::last();
    RenderSystem::Current()->options().forceNull = true;
    world.Step(1);
    EXPECT_STREQ(RenderSystem::Current()->lastRenderer(), "null");
    const RenderStats null = RenderStats::last();
    EXPECT_EQ(gl.drawCalls, null.drawCalls);
    EXPECT_EQ(gl.instances, null.instances);
    EXPECT_EQ(gl.triangles, null.triangles);
    // 1 + 14 + 1 = 16 calls. Thirty crowd members and ten enemies do not raise it, because figures
    // sharing a mesh and colour go out as instances of one call.
    EXPECT_EQ(gl.drawCalls, 1 + 7 * 2 + 1) << "road, seven part meshes in two colours, shadows";
}

TEST_F(OffscreenRender, CaptureToFileWritesTheFinishedFrame) {
    demo::BuildDemoScene({10, 0, false, false});
    const auto dir = engine::testing::ScratchForThisTest();
    const auto path = dir / "frame.png";
    // Asked for before the frame is drawn; the file is read only after Draw has stepped the world
    // once.
    ScreenCapture::CaptureToFile(path.string());
    const PixelImage img = Draw(1);
    std::string error;
    auto png = Texture2D::Load(path.string(), &error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width(), img.width);
    EXPECT_EQ(png->height(), img.height);
    // PNG is lossless, so the bytes must match exactly, without a tolerance.
    EXPECT_EQ(png->pixels(), img.rgba);
}

TEST_F(OffscreenRender, WindowEventsPauseQuitAndFeedInput) {
    struct PauseProbe : Component {
        std::vector<bool> calls;
        void OnApplicationPause(bool paused) override { calls.push_back(paused); }
    };
    auto& probe = world.Spawn("Probe").Add<PauseProbe>();
    const Uint32 windowId = SDL_GetWindowID(backend->window());
    auto push = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId;
        e.window.event = what;
        // SDL copies the event into its queue, so the local one may go out of scope.
        SDL_PushEvent(&e);
    };
    push(SDL_WINDOWEVENT_MINIMIZED);
    push(SDL_WINDOWEVENT_MINIMIZED);  // said twice, paused once
    backend->PollEvents(world);
    push(SDL_WINDOWEVENT_RESTORED);
    backend->PollEvents(world);
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false}));

    // Clears earlier input, so that the count of two below covers just the click and the key.
    Input::Reset();
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 10;
    click.button.y = 20;
    SDL_PushEvent(&click);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    backend->PollEvents(world);
    EXPECT_EQ(Input::queuedEventCount(), 2);
    // Polling only queues the events; the button, pointer and back key are read after this applies
    // them.
    Input::ApplyQueuedEvents();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // SDL counts rows down from the top: y 20 on a screen 480 high becomes 460.
    EXPECT_NEAR(Input::mousePosition().y, static_cast<float>(Screen::height()) - 20.0f, 1e-3f) << "y goes up";
    EXPECT_TRUE(Input::backKeyDown());
    Input::Reset();

    EXPECT_FALSE(world.quitRequested());
    push(SDL_WINDOWEVENT_CLOSE);
    backend->PollEvents(world);
    EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace engine
