// What loading a stage costs the main thread: the game on its main screen loads a stage as the
// play flow does (the loading screen's LoadGame), and every frame until the stage stands ready
// (Idle) is timed. The figure is the work those frames did beyond an idle frame's, summed: the
// scene's objects, their waking, the physics bodies and the navigation mesh. Beside it the
// longest single frame, the frames the load took and the heap allocations made meanwhile.
// baked:1 is the game as shipped (the stage's navigation mesh read from its bake); baked:0
// builds the mesh from the ground at every load, as stage loads did before the bakes.
// first_ms is the first load of the run by itself (the stage's file parsed then); main_ms the
// mean over every load, the later ones built from the plan kept of the file. The *_cpu_ms
// figures are the same work counted in the main thread's own processor time, which a busy
// machine taking the core away now and then does not inflate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "app/Boot.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/nav/NavMeshBuilder.h"
#include "game/data/DataManager.h"
#include "game/data/GameData.h"
#include "game/data/StagesAsset.h"
#include "game/state/GameStateManager.h"
#include "tests/support/CountingAllocator.h"

namespace {

using Clock = std::chrono::steady_clock;
using game::GameState;
using game::GameStateManager;

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// One frame's wall-clock and main-thread processor milliseconds.
struct FrameMs {
    double wall = 0.0;
    double cpu = 0.0;
};

FrameMs StepMs(engine::testing::World& world) {
    const double c0 = ThreadCpuMs();
    const auto t0 = Clock::now();
    world.Step(1);
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const double cpu = ThreadCpuMs() - c0;
    return {wall, cpu};
}

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_StageLoad(benchmark::State& state) {
    const auto index = static_cast<std::size_t>(state.range(0));
    const bool baked = state.range(1) != 0;
    engine::Log::ConsoleEnabled(false);
    const auto data =
        std::filesystem::temp_directory_path() / ("throng-bench-stageload-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    engine::Paths::SetPersistentDataPath(data);
    engine::Paths::SetContentDir(THRONG_CONTENT_DIR);
    engine::Prefs::Reload();
    const bool keepStored = engine::NavMeshBuilder::useStoredMeshes;
    {
        engine::testing::World world;
        app::Boot(world, app::BootOptions{true, true});
        if (!world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 20.0)) {
            state.SkipWithError("the first stage never reached Idle");
            return;
        }
        const auto catalog = game::DataManager::StagesAsset;
        if (!catalog || index >= catalog->list.size() || !catalog->list[index]) {
            state.SkipWithError("no such stage in the catalog");
            return;
        }
        const auto stage = catalog->list[index];
        const std::string scene = stage->id.value_or("");
        // An idle frame on the main screen: what every frame costs anyway.
        std::vector<double> idle, idleCpu;
        for (int i = 0; i < 31; ++i) {
            const FrameMs f = StepMs(world);
            idle.push_back(f.wall);
            idleCpu.push_back(f.cpu);
        }
        const double idleMs = Median(idle);
        const double idleCpuMs = Median(idleCpu);

        double peak = 0.0, frames = 0.0, allocations = 0.0, total = 0.0, first = -1.0;
        double totalCpu = 0.0, firstCpu = -1.0;
        for (auto _ : state) {
            // As in a fresh run: no mesh kept in memory from the load before.
            engine::NavMeshBuilder::ForgetKept();
            engine::NavMeshBuilder::useStoredMeshes = baked;
            const alloc_count::Scope heap;
            // The stage a player of that level is given, as the play flow picks it.
            game::DataManager::gameData->user->level = static_cast<int>(index);
            GameStateManager::LoadGame();
            double work = 0.0, workCpu = 0.0;
            int n = 0;
            for (; n < 1200; ++n) {
                const FrameMs ms = StepMs(world);
                work += std::max(0.0, ms.wall - idleMs);
                workCpu += std::max(0.0, ms.cpu - idleCpuMs);
                peak = std::max(peak, ms.wall);
                if (GameStateManager::CurrentState() == GameState::Idle) break;
            }
            allocations += static_cast<double>(heap.count());
            frames += n + 1;
            total += work;
            totalCpu += workCpu;
            if (first < 0.0) first = work;
            if (firstCpu < 0.0) firstCpu = workCpu;
            state.SetIterationTime(work / 1000.0);
            if (GameStateManager::CurrentState() != GameState::Idle ||
                !engine::SceneManager::GetSceneByName(scene)) {
                state.SkipWithError("the stage did not load");
                break;
            }
        }
        const double loads = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
        state.counters["main_ms"] = total / loads;
        // The first of the loads alone: the stage's file read and parsed for the first time in
        // the run. The loads after it build from the plan kept of the file, as a retry does.
        state.counters["first_ms"] = first;
        state.counters["main_cpu_ms"] = totalCpu / loads;
        state.counters["first_cpu_ms"] = firstCpu;
        state.counters["peak_frame_ms"] = peak;
        state.counters["idle_frame_ms"] = idleMs;
        state.counters["frames"] = frames / loads;
        state.counters["allocs"] = allocations / loads;
    }
    engine::NavMeshBuilder::useStoredMeshes = keepStored;
    std::filesystem::remove_all(data);
}
// Stage 1, and stage 16, the longest road of the catalog.
BENCHMARK(BM_StageLoad)
    ->ArgNames({"stage", "baked"})
    ->Args({0, 1})
    ->Args({15, 1})
    ->Args({0, 0})
    ->Args({15, 0})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
