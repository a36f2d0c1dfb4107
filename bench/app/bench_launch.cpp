// How long the game takes to show its first frame: the release executable started as a child
// process (with a data folder of its own, fresh each time), timed from just before it is started
// to the moment it says the first frame was drawn (the THRONG_FIRST_FRAME_MARK line on stderr).
// Offscreen draws with SDL's offscreen driver, as --screenshot does; headless counts draws with
// the null renderer. The child's own count from main() is reported too, so what comes before
// main (loading the executable and its libraries) shows as the difference, and beside it when
// the game had booted and when the platform was ready to draw.
// THRONG_LAUNCH_BINARY=/path/to/throng times another build of the game (an A/B of two commits).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kMark = "[launch] first frame drawn, ";

struct Launched {
    bool marked = false;
    double wallMs = 0.0;   // start to the mark, seen from here
    double mainMs = 0.0;   // main() to the mark, as the game counted it
    double bootMs = 0.0;   // main() to the game booted (its start-up scene loaded)
    double readyMs = 0.0;  // main() to the platform ready to draw (window, context, programs)
    std::string err;
};

// The number after `label` in the mark line that starts at `at`; 0 when the line has none.
double After(const std::string& text, std::size_t at, const char* label) {
    const std::size_t eol = text.find('\n', at);
    const std::size_t found = text.find(label, at);
    if (found == std::string::npos || found > eol) return 0.0;
    return std::strtod(text.c_str() + found + std::string(label).size(), nullptr);
}

Launched LaunchOnce(const fs::path& dir, bool offscreen) {
    const char* other = std::getenv("THRONG_LAUNCH_BINARY");
    std::vector<std::string> args{other && *other ? other : THRONG_BINARY,
                                  "--headless",
                                  "--frames",
                                  "1",
                                  "--data-dir",
                                  (dir / "data").string()};
    if (offscreen) {
        args.push_back("--screenshot");
        args.push_back((dir / "first.png").string());
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"THRONG_FIRST_FRAME_MARK=1"};
    for (char** e = environ; *e; ++e)
        if (!std::string(*e).starts_with("THRONG_FIRST_FRAME_MARK=")) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    Launched out;
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return out;
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(devNull, 1);
        ::dup2(pipeFds[1], 2);
        ::execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ::close(pipeFds[1]);
    ::close(devNull);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof(buffer));
        if (n <= 0) break;
        out.err.append(buffer, static_cast<std::size_t>(n));
        if (!out.marked) {
            const std::size_t at = out.err.find(kMark);
            if (at != std::string::npos && out.err.find('\n', at) != std::string::npos) {
                out.wallMs =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
                out.mainMs = std::strtod(out.err.c_str() + at + std::string(kMark).size(), nullptr);
                out.bootMs = After(out.err, at, "booted at ");
                out.readyMs = After(out.err, at, "platform ready at ");
                out.marked = true;
            }
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.marked = false;
    return out;
}

void Launch(benchmark::State& state, bool offscreen) {
    std::string made = (fs::temp_directory_path() / "throng-bench-launch-XXXXXX").string();
    if (!::mkdtemp(made.data())) {
        state.SkipWithError("cannot make a folder for the runs");
        return;
    }
    const fs::path dir = made;
    double mainTotal = 0.0, bootTotal = 0.0, readyTotal = 0.0;
    for (auto _ : state) {
        fs::remove_all(dir / "data");
        const Launched run = LaunchOnce(dir, offscreen);
        if (!run.marked) {
            state.SkipWithError(("the game did not mark its first frame: " + run.err).c_str());
            break;
        }
        state.SetIterationTime(run.wallMs / 1000.0);
        mainTotal += run.mainMs;
        bootTotal += run.bootMs;
        readyTotal += run.readyMs;
    }
    if (state.iterations() > 0) {
        const auto n = static_cast<double>(state.iterations());
        state.counters["fromMainMs"] = mainTotal / n;
        // From main too: the game booted, and the platform was ready to draw. Offscreen the
        // platform opens on a worker while the game boots, so the two overlap.
        state.counters["bootedMs"] = bootTotal / n;
        state.counters["readyMs"] = readyTotal / n;
    }
    fs::remove_all(dir);
}

void BM_LaunchToFirstFrameOffscreen(benchmark::State& state) { Launch(state, true); }
void BM_LaunchToFirstFrameHeadless(benchmark::State& state) { Launch(state, false); }
BENCHMARK(BM_LaunchToFirstFrameOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LaunchToFirstFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
