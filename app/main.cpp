// throng: the game's executable. Parses the command line, picks the platform, runs the loop.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Boot.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Backend.h"
#include "engine/render/ScreenCapture.h"
#include "game/data/FileExtend.h"
#include "game/debug/AutoPilot.h"
#include "game/debug/CrashDrill.h"

int main(int argc, char** argv) {
    CLI::App cli{"Throng: a crowd-runner action game. Hold and drag to steer your crowd down the road."};
    cli.set_version_flag("--version", "throng 0.1.0");

    bool headless = false;
    bool autoplay = false;
    std::optional<long> frames;
    std::uint32_t seed = 1;
    std::string dataDir, traceFile, contentDir, screenshot;
    cli.add_flag("--headless", headless, "Run without a window, sound device or GPU, on a fixed 1/60 s step");
    cli.add_flag("--autoplay", autoplay, "Let the bot play: it taps play and steers the crowd with a held finger");
    cli.add_option("--frames", frames, "Play this many frames, then quit the normal way")
        ->check(CLI::Validator(
            [](std::string& v) {
                try {
                    std::size_t used = 0;
                    long n = std::stol(v, &used);
                    if (used == v.size() && n > 0) return std::string();
                } catch (...) {
                }
                return "must be a whole number of frames above 0, not \"" + v + "\"";
            },
            "FRAMES"));
    cli.add_option("--seed", seed, "Seed of the random numbers (the same seed plays the same game)");
    cli.add_option("--data-dir", dataDir, "Folder for the save file and preferences (default: $XDG_DATA_HOME/throng)");
    cli.add_option("--trace", traceFile, "Write a JSON-lines trace of states, events and log lines to FILE");
    cli.add_option("--content", contentDir, "Folder of the game's content (scenes, assets, sounds)")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--screenshot", screenshot,
                   "Write the last frame drawn to FILE (PNG); with --headless it draws with SDL's offscreen driver");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }

    if (!dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        if (ec || !std::filesystem::is_directory(dataDir)) {
            std::fprintf(stderr, "throng: --data-dir %s: cannot use this folder (%s)\n", dataDir.c_str(),
                         ec ? ec.message().c_str() : "not a folder");
            return 2;
        }
        engine::Paths::SetPersistentDataPath(dataDir);
    }
    if (!contentDir.empty()) engine::Paths::SetContentDir(contentDir);
    if (!traceFile.empty()) {
        std::string err;
        if (!engine::Trace::Open(traceFile, &err)) {
            std::fprintf(stderr, "throng: --trace %s: %s\n", traceFile.c_str(), err.c_str());
            return 2;
        }
    }

    std::string fault;
    if (!game::CrashDrill::InstallFromEnvironment(&fault)) {
        std::fprintf(stderr, "throng: %s\n", fault.c_str());
        return 2;
    }
    // One game per data folder: a second one would overwrite the first one's progress.
    if (const auto claim = game::FileExtend::ClaimDataFolder();
        claim.status == engine::DataFolder::Status::HeldByAnother) {
        std::fprintf(stderr, "throng: %s; close it first, or give this one its own --data-dir\n",
                     claim.message.c_str());
        return 2;
    }

    engine::Random::InitState(seed);
    int code = 0;
    {
        engine::World world("Main");
        std::unique_ptr<engine::Backend> backend = app::MakeBackend(headless, !screenshot.empty());
        if (!screenshot.empty()) engine::ScreenCapture::keepLastFrame(true);
        engine::Log::Info(std::string("Throng starting (") + backend->name() + ", seed " + std::to_string(seed) +
                          ", data in " + engine::Paths::PersistentDataPath().string() + ")");
        app::Boot(world, {backend->headless()});
        if (autoplay) game::AutoPilot::Install();
        engine::Application application(world, std::move(backend), {frames});
        code = application.Run();
        if (code == 0 && !screenshot.empty()) {
            std::string error;
            if (engine::ScreenCapture::lastFrame().WritePng(screenshot, &error)) {
                engine::Log::Info("Screenshot written to " + screenshot);
            } else {
                std::fprintf(stderr, "throng: --screenshot %s: no frame was drawn (%s)\n", screenshot.c_str(),
                             error.c_str());
                code = 1;
            }
        }
        engine::Log::Info("Throng quit after " + std::to_string(engine::Time::frameCount()) + " frames");
    }
    engine::Trace::Close();
    return code;
}
