// throng: the game's executable. Parses the command line, picks the platform, runs the loop.
//
// Exit codes: 0 a run that ended the normal way (its frames played, the window closed, Ctrl-C
// or SIGTERM); 1 a run that went wrong (the start-up scene did not load, the progress, the trace
// or the screenshot or the recording could not be written); 2 a command line that cannot be
// played as asked (a replay that is damaged or does not match this game's content included),
// refused before anything is loaded, so nothing is lost. Every failure ends with one line
// "throng: ..." on stderr that says why.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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
#include "engine/replay/ReplayFile.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "game/data/FileExtend.h"
#include "game/debug/AutoPilot.h"
#include "game/debug/CrashDrill.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kGameVersion = "throng 0.1.0";

void Fail(const std::string& line) { std::fprintf(stderr, "throng: %s\n", line.c_str()); }

// THRONG_FIRST_FRAME_MARK set: one line on stderr once the first frame is drawn (presented in a
// window), for measuring how long the game takes to show something, and one at each step before
// it, so the time can be told apart. Never in the trace: the milliseconds differ from run to run.
constexpr const char* kFirstFrameMark = "[launch] first frame drawn";

bool LaunchMarksAsked() {
    const char* mark = std::getenv("THRONG_FIRST_FRAME_MARK");
    return mark && *mark;
}

void MarkLaunchStep(const char* step, std::chrono::steady_clock::time_point mainEntered) {
    const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - mainEntered;
    std::fprintf(stderr, "%s, %.1f ms after main started\n", step, since.count());
    std::fflush(stderr);
}

// The data folder as a run finds it, for a recording: every plain file at its top.
std::map<std::string, std::string> DataFiles(const fs::path& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") || !entry.is_regular_file(ec)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[name].assign(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// Why a replay's data cannot go into `dir` ("" when it can): it must not cover anyone's progress.
std::string CannotReplayIn(const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return "";
    if (!fs::is_directory(dir, ec)) return "it is not a folder";
    if (!fs::is_empty(dir, ec))
        return "it is not empty, and a replay starts from the data it recorded; give it an empty folder "
               "(or none: a replay plays in a folder of its own)";
    return "";
}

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
    const auto mainEntered = std::chrono::steady_clock::now();
    CLI::App cli{"Throng: a crowd-runner action game. Hold and drag to steer your crowd down the road."};
    cli.set_version_flag("--version", kGameVersion);

    bool headless = false;
    std::string autoplay;
    std::optional<long> frames;
    std::uint32_t seed = 1;
    std::string dataDir, traceFile, contentDir, screenshot, recordFile, replayFile;
    cli.add_flag("--headless", headless,
                 "Run without a window, sound device or GPU, on a fixed 1/60 s step (until interrupted "
                 "unless --frames is given)");
    CLI::Option* autoplayOption = cli.add_flag(
        "--autoplay{win}", autoplay,
        "Let the bot play: it taps play and steers the crowd with a held finger; --autoplay=lose plays "
        "to lose, into traps and enemy groups, and restarts from the result screen");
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
    CLI::Option* seedOption =
        cli.add_option("--seed", seed, "Seed of every random choice (the same seed plays the same game)");
    cli.add_option("--data-dir", dataDir,
                   "Folder for the save file and preferences (default: $XDG_DATA_HOME/throng)");
    cli.add_option("--trace", traceFile, "Write a JSON-lines trace of states, events and log lines to FILE");
    cli.add_option("--content", contentDir, "Folder of the game's content (scenes, assets, sounds)")
        ->check(CLI::ExistingDirectory);
    cli.add_option(
        "--screenshot", screenshot,
        "Write the last frame drawn to FILE (PNG); with --headless it draws with SDL's offscreen driver");

    cli.add_option(
        "--record", recordFile,
        "Record the run to FILE: its seed, content and data, and every input by frame (see --replay)");
    CLI::Option* replayOption = cli.add_option("--replay", replayFile,
                                               "Play a recorded run again, exactly as it went, in a data "
                                               "folder of its own (or an empty --data-dir)");
    replayOption->excludes("--record")->excludes("--autoplay")->excludes(seedOption);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    // From here on Ctrl-C, SIGTERM and a closed terminal quit the normal way, even while loading.
    engine::QuitSignals::Install();

    // Everything that can be checked before playing is, so a run never plays for nothing.
    std::optional<game::BotGoal> botGoal;
    if (autoplayOption->count() > 0) {
        botGoal = game::ParseBotGoal(autoplay);
        if (!botGoal) {
            Fail("--autoplay=" + autoplay + ": no such way to play (win or lose)");
            return 2;
        }
    }
    if (!contentDir.empty()) {
        if (!fs::exists(fs::path(contentDir) / "scenes" / "Main.json")) {
            Fail("--content " + contentDir + ": no game content there (scenes/Main.json is missing)");
            return 2;
        }
        engine::Paths::SetContentDir(contentDir);
    }
    // A replay is checked whole before anything else happens: it either plays exactly or not at all.
    std::optional<engine::ReplayData> replay;
    fs::path replayFolder;  // the folder of its own a replay plays in, removed at the end
    if (!replayFile.empty()) {
        std::string why;
        replay = engine::ReadReplay(replayFile, &why);
        if (!replay) {
            Fail("--replay " + replayFile + ": " + why);
            return 2;
        }
        if (replay->game != kGameVersion) {
            Fail("--replay " + replayFile + ": it was recorded by " + replay->game + "; this is " +
                 kGameVersion);
            return 2;
        }
        const std::string content = engine::FolderFingerprint(engine::Paths::ContentDir());
        if (replay->content != content) {
            Fail("--replay " + replayFile + ": it was recorded with other content (" + replay->content +
                 "; the content here is " + content + ")");
            return 2;
        }
        if (frames && *frames > replay->frames) {
            Fail("--replay " + replayFile + ": it holds " + std::to_string(replay->frames) + " frames, not " +
                 std::to_string(*frames));
            return 2;
        }
        if (!frames) frames = replay->frames;
        seed = replay->seed;
        if (dataDir.empty()) {
            std::string made = (fs::temp_directory_path() / "throng-replay-XXXXXX").string();
            if (!::mkdtemp(made.data())) {
                Fail("--replay: cannot make a data folder for it (" + std::string(std::strerror(errno)) +
                     ")");
                return 2;
            }
            replayFolder = made;
            dataDir = made;
        } else if (const std::string problem = CannotReplayIn(dataDir); !problem.empty()) {
            Fail("--data-dir " + dataDir + ": " + problem);
            return 2;
        }
    }
    if (!recordFile.empty()) {
        if (const std::string why = CannotWriteFile(recordFile); !why.empty()) {
            Fail("--record " + recordFile + ": cannot write it (" + why + ")");
            return 2;
        }
    }
    // Gone however the run ends, so replays leave no folders behind.
    struct RemoveFolder {
        fs::path dir;
        ~RemoveFolder() {
            std::error_code ec;
            if (!dir.empty()) fs::remove_all(dir, ec);
        }
    } removeReplayFolder{replayFolder};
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
        if (replay) {
            for (const auto& [name, bytes] : replay->files) {
                std::ofstream out(data / name, std::ios::binary);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                if (!out) {
                    Fail("--replay: cannot put its data into " + (data / name).string());
                    return 2;
                }
            }
        }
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

    engine::ReplayRecorder recorder;
    if (!recordFile.empty()) {
        engine::ReplayData header;
        header.game = kGameVersion;
        header.seed = seed;
        header.content = engine::FolderFingerprint(engine::Paths::ContentDir());
        header.files = DataFiles(engine::Paths::PersistentDataPath());
        std::string why;
        if (!recorder.Start(recordFile, header, &why)) {
            Fail("--record " + recordFile + ": " + why);
            return 2;
        }
    }
    std::optional<engine::ReplayPlayer> player;
    if (replay) {
        std::fprintf(stderr, "Replaying %s: %ld frames, seed %u\n", replayFile.c_str(), replay->frames, seed);
        player.emplace(std::move(*replay));
        player->Install();
    }

    auto saveFailures = std::make_shared<SaveFailureSink>();
    engine::Log::AddSink(saveFailures);
    engine::Random::InitState(seed);
    int code = 0;
    std::string failure;
    {
        engine::World world("Main");
        std::unique_ptr<engine::Backend> backend = app::MakeBackend(headless, !screenshot.empty());
        // The platform's slow start (a GL driver's) goes on while the game and its first scene load.
        backend->StartEarly();
        if (player) backend = player->Wrap(std::move(backend));
        if (!recordFile.empty()) backend = recorder.Wrap(std::move(backend));
        if (!screenshot.empty()) engine::ScreenCapture::keepLastFrame(true);
        engine::Log::Info(std::string("Throng starting (") + backend->name() + ", seed " +
                          std::to_string(seed) + ", data in " + engine::Paths::PersistentDataPath().string() +
                          ")");
        if (backend->headless() && !frames)
            std::fprintf(stderr,
                         "throng: headless with no --frames: playing until interrupted (Ctrl-C or SIGTERM "
                         "quits and saves)\n");
        std::string bootError;
        const bool marks = LaunchMarksAsked();
        if (marks) MarkLaunchStep("[launch] command line read", mainEntered);
        const bool booted = app::Boot(world, {backend->headless()}, &bootError);
        if (marks && booted) MarkLaunchStep("[launch] game installed, start-up scene loaded", mainEntered);
        if (!booted) {
            failure = "the start-up scene did not load, nothing was played: " + bootError;
            code = 1;
        } else {
            if (botGoal) game::AutoPilot::Install(*botGoal);
            engine::Application application(world, std::move(backend), {frames});
            if (marks) {
                application.afterInit = [mainEntered] {
                    MarkLaunchStep("[launch] platform started", mainEntered);
                };
                application.afterFrame = [mainEntered](long frame) {
                    if (frame == 1) MarkLaunchStep(kFirstFrameMark, mainEntered);
                };
            }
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
    if (const std::string why = recorder.Finish(); code == 0 && !why.empty()) {
        failure = "--record " + recordFile + ": " + why;
        code = 1;
    }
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
