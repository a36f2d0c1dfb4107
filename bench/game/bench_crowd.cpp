// What a frame of play costs with a crowd of N allies running in formation over the first stage:
// physics step and triggers, crowd and allies, navigation, animation, tweens — the whole frame,
// headless (the null renderer counts draws but issues no GL).
#include <benchmark/benchmark.h>

#include "app/Boot.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/input/SyntheticInput.h"
#include "game/core/GameStateManager.h"
#include "game/gameplay/crowd/AlliesManager.h"

namespace {

void BM_CrowdFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Log::ConsoleEnabled(false);
    auto data = std::filesystem::temp_directory_path() / ("throng-bench-crowd-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    engine::Paths::SetPersistentDataPath(data);
    engine::Paths::SetContentDir(THRONG_CONTENT_DIR);
    engine::Prefs::Reload();
    {
        engine::testing::World world;
        app::Boot(world, app::BootOptions{true, true});
        if (!world.RunUntil([] { return game::GameStateManager::CurrentState() == game::GameState::Idle; }, 20.0)) {
            state.SkipWithError("the first stage never reached Idle");
            return;
        }
        game::GameStateManager::Play();
        const glm::vec2 centre(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.3f);
        engine::SyntheticInput::Press(centre);
        world.Step(2);
        game::AlliesManager* crowd = game::AlliesManager::instance.get();
        if (!crowd) {
            state.SkipWithError("no crowd in the first stage");
            return;
        }
        while (static_cast<int>(game::AlliesManager::Allies().size()) < n) crowd->SpawnAlly(glm::vec3(0, 0, 1));
        world.Step(10);
        for (auto _ : state) {
            world.Step(1);
            // Keep the run going: a won or lost stage would stop the crowd.
            if (game::GameStateManager::CurrentState() != game::GameState::Play) {
                state.SkipWithError("the run ended during the measurement");
                break;
            }
        }
        state.counters["allies"] = static_cast<double>(game::AlliesManager::Allies().size());
        // Shown as time per ally per frame (e.g. "7.2us").
        state.counters["per_ally"] = benchmark::Counter(
            static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        engine::SyntheticInput::Release(centre);
    }
    std::filesystem::remove_all(data);
}
// Short runs: the crowd reaches the end of the road in a few hundred frames.
BENCHMARK(BM_CrowdFrame)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
