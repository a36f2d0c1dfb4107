// throng: the game's executable. Parses the command line, picks the platform, runs the loop.
//
// Exit codes: 0 a run that ended the normal way (its frames played, the window closed, Ctrl-C
// or SIGTERM); 1 a run that went wrong (the start-up scene did not load, the progress, the trace
// or the screenshot could not be written); 2 a command line that cannot be played as asked,
// refused before anything is loaded, so nothing is lost. Every failure ends with one line
// "throng: ..." on stderr that says why.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "app/Boot.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Backend.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/ScreenCapture.h"
#include "game/data/FileExtend.h"
#include "game/debug/AutoPilot.h"
#include "game/debug/CrashDrill.h"

namespace {

namespace fs = std::filesystem;

void Fail(const std::string& line) { std::fprintf(stderr, "throng: %s\n", line.c_str()); }

// Why a file cannot be written in `dir` ("" when it can): a real file is made and removed,
// because permission bits say nothing about read-only mounts or a root user.
std::string CannotWriteIn(const fs::path& dir) {
    const fs::path probe = dir / (".throng-write-check-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return "";
}

// Why `file` cannot be written ("" when it can), without touching what is there now.
std::string CannotWriteFile(const fs::path& file) {
    std::error_code ec;
    if (fs::is_directory(file, ec)) return "it is a folder";
    if (fs::exists(file, ec)) {
        const int fd = ::open(file.c_str(), O_WRONLY);
        if (fd < 0) return std::strerror(errno);
        ::close(fd);
        return "";
    }
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) return "no folder " + dir.string();
    return CannotWriteIn(dir);
}

// Remembers the last save that failed, so the run does not end as if the progress were kept.
class SaveFailureSink : public engine::LogSink {
public:
    void Write(engine::LogLevel level, std::string_view text) override {
        if (!text.starts_with("[SaveData]")) return;
        if (level == engine::LogLevel::Error) last = std::string(text);
        if (text.starts_with("[SaveData] Done")) last.clear();  // a later save made up for it
    }
    std::string last;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Throng: a crowd-runner action game. Hold and drag to steer your crowd down the road."};
    cli.set_version_flag("--version", "throng 0.1.0");

    bool headless = false;
    bool autoplay = false;
    std::optional<long> frames;
    std::uint32_t seed = 1;
    std::string dataDir, traceFile, contentDir, screenshot;
    cli.add_flag("--headless", headless,
                 "Run without a window, sound device or GPU, on a fixed 1/60 s step (until interrupted "
                 "unless --frames is given)");
    cli.add_flag("--autoplay", autoplay,
                 "Let the bot play: it taps play and steers the crowd with a held finger");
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
    cli.add_option("--seed", seed, "Seed of every random choice (the same seed plays the same game)");
    cli.add_option("--data-dir", dataDir,
                   "Folder for the save file and preferences (default: $XDG_DATA_HOME/throng)");
    cli.add_option("--trace", traceFile, "Write a JSON-lines trace of states, events and log lines to FILE");
    cli.add_option("--content", contentDir, "Folder of the game's content (scenes, assets, sounds)")
        ->check(CLI::ExistingDirectory);
    cli.add_option(
        "--screenshot", screenshot,
        "Write the last frame drawn to FILE (PNG); with --headless it draws with SDL's offscreen driver");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    // From here on Ctrl-C, SIGTERM and a closed terminal quit the normal way, even while loading.
    engine::QuitSignals::Install();

    // Everything that can be checked before playing is, so a run never plays for nothing.
    if (!contentDir.empty()) {
        if (!fs::exists(fs::path(contentDir) / "scenes" / "Main.json")) {
            Fail("--content " + contentDir + ": no game content there (scenes/Main.json is missing)");
            return 2;
        }
        engine::Paths::SetContentDir(contentDir);
    }
    if (!screenshot.empty()) {
        if (!headless && !engine::SdlBackend::DisplayAvailable()) {
            Fail(
                "--screenshot needs a display to draw on, and there is none (DISPLAY and WAYLAND_DISPLAY are "
                "unset); add --headless to draw offscreen");
            return 2;
        }
        if (const std::string why = CannotWriteFile(screenshot); !why.empty()) {
            Fail("--screenshot " + screenshot + ": cannot write it (" + why + ")");
            return 2;
        }
    }
    {
        const fs::path data = dataDir.empty() ? engine::Paths::PersistentDataPath() : fs::path(dataDir);
        std::error_code ec;
        fs::create_directories(data, ec);
        std::string why = ec ? ec.message() : !fs::is_directory(data) ? "not a folder" : CannotWriteIn(data);
        if (!why.empty()) {
            Fail((dataDir.empty() ? "the data folder " : "--data-dir ") + data.string() +
                 ": the progress cannot be saved there (" + why + ")");
            return 2;
        }
        engine::Paths::SetPersistentDataPath(data);
    }
    if (!traceFile.empty()) {
        std::string err;
        if (!engine::Trace::Open(traceFile, &err)) {
            Fail("--trace " + traceFile + ": " + err);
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

    auto saveFailures = std::make_shared<SaveFailureSink>();
    engine::Log::AddSink(saveFailures);
    engine::Random::InitState(seed);
    int code = 0;
    std::string failure;
    {
        engine::World world("Main");
        std::unique_ptr<engine::Backend> backend = app::MakeBackend(headless, !screenshot.empty());
        if (!screenshot.empty()) engine::ScreenCapture::keepLastFrame(true);
        engine::Log::Info(std::string("Throng starting (") + backend->name() + ", seed " +
                          std::to_string(seed) + ", data in " + engine::Paths::PersistentDataPath().string() +
                          ")");
        if (backend->headless() && !frames)
            std::fprintf(stderr,
                         "throng: headless with no --frames: playing until interrupted (Ctrl-C or SIGTERM "
                         "quits and saves)\n");
        std::string bootError;
        if (!app::Boot(world, {backend->headless()}, &bootError)) {
            failure = "the start-up scene did not load, nothing was played: " + bootError;
            code = 1;
        } else {
            if (autoplay) game::AutoPilot::Install();
            engine::Application application(world, std::move(backend), {frames});
            code = application.Run();
            if (code != 0) failure = "the platform did not start (the error above says why)";
        }
        if (code == 0 && !screenshot.empty()) {
            std::string error;
            const engine::PixelImage& last = engine::ScreenCapture::lastFrame();
            if (last.empty()) {
                failure = "--screenshot " + screenshot + ": no frame was drawn";
                code = 1;
            } else if (last.WritePng(screenshot, &error)) {
                engine::Log::Info("Screenshot written to " + screenshot);
            } else {
                failure = "--screenshot " + error;
                code = 1;
            }
        }
        engine::Log::Info("Throng quit after " + std::to_string(engine::Time::frameCount()) + " frames");
    }
    engine::Log::RemoveSink(saveFailures);
    if (code == 0 && !saveFailures->last.empty()) {
        failure = "the progress was not saved: " + saveFailures->last;
        code = 1;
    }
    if (const std::string traceError = engine::Trace::Close(); code == 0 && !traceError.empty()) {
        failure = "--trace " + traceFile + ": " + traceError;
        code = 1;
    }
    if (!failure.empty()) Fail(failure);
    return code;
}
