// The offscreen platform opens on a worker while the game loads its scene (the GL driver, the
// context and the renderer's programs), and the main thread draws with what it made: the same
// picture as a platform opened on the main thread, and never programs of a context that has gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/demo/DemoContentTypes.h"
#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/GLRendererPrograms.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/InstallUI.h"

namespace engine {
namespace {

class OffscreenOpening : public ::testing::Test {
protected:
    void SetUp() override {
        SdlBackendOptions options;
        options.offscreen = true;
        options.fixedStep = 1.0f / 60.0f;
        options.width = 270;
        options.height = 480;
        // Made first, as the executable makes it: its opening starts now, beside the loading.
        backend = std::make_unique<SdlBackend>(options);
        RegisterEngineContentTypes();
        demo::RegisterDemoContentTypes();
        RenderSettings::Reset();
        InstallContent(world, THRONG_CONTENT_DIR);
        InstallUI(world);
        InstallRenderer(world);
        ASSERT_NE(SceneManager::LoadScene("Demo", LoadSceneMode::Single), nullptr);
        Time::timeScale(0.0f);  // the bodies stand still: frames of two openings compare
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        Time::timeScale(1.0f);
        Screen::Reset();
        RenderSettings::Reset();
        Resources::UnloadAll();
    }
    bool Start() {
        std::string error;
        if (backend->Init(&error)) return true;
        skipped = error;
        return false;
    }
    PixelImage Frame() {
        world.Step(1);
        return ScreenCapture::CaptureToImage().value_or(PixelImage{});
    }
    static int Differing(const PixelImage& a, const PixelImage& b) {
        if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const Color p = a.At(x, y), q = b.At(x, y);
                n += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
            }
        return n;
    }

    ScopedLogCapture log;
    testing::World world;
    std::unique_ptr<SdlBackend> backend;
    std::string skipped;
};

TEST_F(OffscreenOpening, DrawsWithTheWorkersProgramsWhatAMainThreadOpeningDraws) {
    const int before = GLRendererPrograms::handedOver();
    if (!Start()) GTEST_SKIP() << "no GL context here: " << skipped;
    const PixelImage ahead = Frame();
    ASSERT_FALSE(ahead.empty());
    EXPECT_STREQ(RenderSystem::Current()->lastRenderer(), "gl");
    EXPECT_EQ(GLRendererPrograms::handedOver(), before + 2)
        << "the renderer compiled its own programs: the ones made while the scene loaded went unused";

    // The same frame again from a platform opened here, the renderer compiling for itself.
    backend->Shutdown();
    ASSERT_TRUE(Start()) << skipped;
    world.Step(1);  // the renderer meets the new context
    const PixelImage here = Frame();
    const PixelImage again = Frame();
    ASSERT_EQ(Differing(here, again), 0) << "the scene moves: the two openings cannot be compared";
    EXPECT_EQ(Differing(ahead, here), 0) << "the worker's opening drew another picture";
    EXPECT_FALSE(log->Contains(LogLevel::Error, "Renderer")) << log->Dump();
}

// Programs made for a context that closed before a frame was drawn belong to it alone: the next
// context's renderer makes its own and draws.
TEST_F(OffscreenOpening, ProgramsOfAClosedContextAreNotUsedInTheNext) {
    if (!Start()) GTEST_SKIP() << "no GL context here: " << skipped;
    backend->Shutdown();  // before any frame: its programs were never taken
    const int before = GLRendererPrograms::handedOver();
    ASSERT_TRUE(Start()) << skipped;
    world.Step(1);
    const PixelImage img = Frame();
    ASSERT_FALSE(img.empty());
    EXPECT_EQ(GLRendererPrograms::handedOver(), before);
    const Color top = img.At(img.width / 2, 2);
    EXPECT_GT(top.b, 0.5f) << "no sky: nothing was drawn";
    EXPECT_FALSE(log->Contains(LogLevel::Error, "Renderer")) << log->Dump();
}

}  // namespace
}  // namespace engine
