// throng_render_demo: the renderer's demo stage in a window, or offscreen to a PNG.
#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "app/demo/DemoScene.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"

int main(int argc, char** argv) {
    CLI::App cli{"The renderer's demo stage: a crowd on a road, gates, sparks and a trail."};
    engine::demo::DemoOptions demo;
    std::optional<long> frames;
    std::string screenshot;
    bool offscreen = false;
    cli.add_option("--crowd", demo.crowd, "Walking bodies");
    cli.add_option("--enemies", demo.enemies, "Standing bodies");
    cli.add_option("--frames", frames, "Quit after this many frames");
    cli.add_option("--screenshot", screenshot, "Write the last frame to this PNG file");
    cli.add_flag("--offscreen", offscreen, "Draw with SDL's offscreen driver on a fixed 1/60 s step");
    // This macro returns from main by itself on a bad argument or a help request, so nothing below
    // runs in those cases.
    CLI11_PARSE(cli, argc, argv);

    engine::World world("Demo");
    engine::SdlBackendOptions opts;
    // Without a display the run goes offscreen even when the flag was not given.
    opts.offscreen = offscreen || !engine::SdlBackend::DisplayAvailable();
    if (opts.offscreen) opts.fixedStep = 1.0f / 60.0f;
    // An offscreen run has no window to close, so it needs a frame count to end; 120 frames at
    // 1/60 s show two seconds of the scene.
    if (opts.offscreen && !frames) frames = 120;
    engine::InstallRenderer(world);
    engine::demo::BuildDemoScene(demo);
    // Must be set before the loop runs, because the picture is read back only after Run returns.
    if (!screenshot.empty()) engine::ScreenCapture::keepLastFrame(true);
    engine::Application app(world, std::make_unique<engine::SdlBackend>(opts), {frames});
    const int code = app.Run();
    const auto& s = engine::RenderStats::last();
    engine::Log::Info("Last frame: " + std::to_string(s.drawCalls) + " draw calls, " +
                      std::to_string(s.instances) + " instances, " + std::to_string(s.triangles) +
                      " triangles");
    // The picture is written only after a run that ended well, and a failed write turns the exit
    // code into 1.
    if (code == 0 && !screenshot.empty()) {
        std::string error;
        if (!engine::ScreenCapture::lastFrame().WritePng(screenshot, &error)) {
            engine::Log::Error("No screenshot: " + error);
            return 1;
        }
    }
    return code;
}
