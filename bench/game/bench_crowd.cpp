// What a frame of play costs with a crowd of N allies running in formation over the first stage:
// physics step and triggers, crowd and allies, navigation, animation, tweens — the whole frame,
// headless (the null renderer counts draws but issues no GL). Beside it, the enemy finale of 300
// allies against 300 enemies, and the frames right after 300 fighters fall at once, for several
// caps on the ragdolls simulated together; and what spawning a crowd at once costs.
#include <benchmark/benchmark.h>

#include "app/Boot.h"
#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/input/SyntheticInput.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/crowd/AllyController.h"
#include "game/gameplay/enemies/EnemiesManager.h"
#include "game/gameplay/enemies/EnemyController.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/units/RagdollController.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"
#include "tests/support/CountingAllocator.h"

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
        if (!world.RunUntil([] { return game::GameStateManager::CurrentState() == game::GameState::Idle; },
                            20.0)) {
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
        while (static_cast<int>(game::AlliesManager::Allies().size()) < n)
            crowd->SpawnAlly(glm::vec3(0, 0, 1));
        world.Step(10);
        if (!alloc_count::Counting()) {
            state.SkipWithError("operator new is not the counting one: no allocation figure");
            return;
        }
        const alloc_count::Scope frames;
        for (auto _ : state) {
            world.Step(1);
            // Keep the run going: a won or lost stage would stop the crowd.
            if (game::GameStateManager::CurrentState() != game::GameState::Play) {
                state.SkipWithError("the run ended during the measurement");
                break;
            }
        }
        // Operator new calls per frame over the measured frames (0 is the goal of steady play).
        state.counters["allocs_per_frame"] =
            static_cast<double>(frames.count()) /
            static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
        state.counters["allies"] = static_cast<double>(game::AlliesManager::Allies().size());
        // Shown as time per ally per frame (e.g. "7.2us").
        state.counters["per_ally"] =
            benchmark::Counter(static_cast<double>(n),
                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        engine::SyntheticInput::Release(centre);
    }
    std::filesystem::remove_all(data);
}
// Short runs: the crowd reaches the end of the road in a few hundred frames.
BENCHMARK(BM_CrowdFrame)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

// What it costs to bring N allies into the first stage at once, as the crowd spawns them, up to
// the end of the frame that seats them: pools, prefabs, bodies entering the physics, listeners,
// every point finding its seat. Once per size: the stage is booted outside the measurement.
void BM_CrowdSpawn(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Log::ConsoleEnabled(false);
    auto data = std::filesystem::temp_directory_path() / ("throng-bench-spawn-" + std::to_string(::getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(data);
        engine::Paths::SetPersistentDataPath(data);
        engine::Paths::SetContentDir(THRONG_CONTENT_DIR);
        engine::Prefs::Reload();
        {
            engine::testing::World world;
            app::Boot(world, app::BootOptions{true, true});
            if (!world.RunUntil(
                    [] { return game::GameStateManager::CurrentState() == game::GameState::Idle; }, 20.0)) {
                state.SkipWithError("the first stage never reached Idle");
                break;
            }
            game::AlliesManager* crowd = game::AlliesManager::instance.get();
            if (!crowd) {
                state.SkipWithError("no crowd in the first stage");
                break;
            }
            const int start = static_cast<int>(game::AlliesManager::Allies().size());
            state.ResumeTiming();
            for (int i = 0; i < n; ++i) crowd->SpawnAlly(glm::vec3(0, 0, 1));
            world.Step(1);
            state.PauseTiming();
            state.counters["allies"] = static_cast<double>(game::AlliesManager::Allies().size() - start);
        }
        std::filesystem::remove_all(data);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CrowdSpawn)->Arg(1000)->Arg(5000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first stage booted to Play with `allies` allies standing at the start, in a data folder
// of its own; null (with the error told to the benchmark) when that fails.
struct Stage {
    std::filesystem::path data;
    std::unique_ptr<engine::testing::World> world;
    game::AlliesManager* crowd = nullptr;

    bool Open(benchmark::State& state, const char* tag, int allies) {
        engine::Log::ConsoleEnabled(false);
        data = std::filesystem::temp_directory_path() /
               ("throng-bench-" + std::string(tag) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        engine::Paths::SetPersistentDataPath(data);
        engine::Paths::SetContentDir(THRONG_CONTENT_DIR);
        engine::Prefs::Reload();
        world = std::make_unique<engine::testing::World>();
        app::Boot(*world, app::BootOptions{true, true});
        if (!world->RunUntil([] { return game::GameStateManager::CurrentState() == game::GameState::Idle; },
                             20.0)) {
            state.SkipWithError("the first stage never reached Idle");
            return false;
        }
        // Through Ready, as the play button goes: the camera finds its mover there.
        game::GameStateManager::Ready();
        if (!world->RunUntil([] { return game::GameStateManager::CurrentState() == game::GameState::Play; },
                             5.0)) {
            state.SkipWithError("the stage never came to Play");
            return false;
        }
        crowd = game::AlliesManager::instance.get();
        if (!crowd) {
            state.SkipWithError("no crowd in the first stage");
            return false;
        }
        while (static_cast<int>(game::AlliesManager::Allies().size()) < allies)
            crowd->SpawnAlly(glm::vec3(0, 0, 1));
        world->Step(10);
        return true;
    }
    ~Stage() {
        world.reset();
        std::filesystem::remove_all(data);
    }
};

int Living(const std::vector<engine::GameObject*>& units) {
    int n = 0;
    for (engine::GameObject* g : units)
        if (auto* c = g->GetComponent<game::Character>(); c && !c->isDead()) ++n;
    return n;
}

// The enemy finale at its height: 300 allies walked to the end of the road, 300 enemies out of
// the spawner on a 10 x 30 grid and sent at them, the two sides trading one for one.
void BM_FinaleFrame(benchmark::State& state) {
    Stage stage;
    if (!stage.Open(state, "finale", 300)) return;
    game::EnemiesManager* enemies = game::EnemiesManager::Instance.get();
    auto prefab = engine::Resources::LoadPrefab("prefabs/Enemy");
    if (!enemies || !enemies->endPoint || !prefab) {
        state.SkipWithError("the first stage has no enemy manager and end point, or no enemy template");
        return;
    }
    // The end of the road is brought to the crowd: the first stage's own end is a completion zone.
    enemies->endPoint->position(glm::vec3(0, 0, 14));
    enemies->enemyPrefab = prefab;
    enemies->row = 10;
    enemies->collumn = 30;
    enemies->playerLayer = 1 << 8;
    game::GameStateManager::Finishing(game::InteractType::FinishGame);
    stage.world->RunFor(6.0);  // out of the spawner, onto the grid, sent into the fight
    for (auto _ : state) stage.world->Step(1);
    state.counters["ragdolls"] = game::RagdollController::SimulatedCount();
    // After the measurement: how the fight ends, for the record.
    const double start = engine::Time::timeAsDouble();
    stage.world->RunUntil([] { return game::GameStateManager::CurrentState() != game::GameState::Finishing; },
                          60.0);
    state.counters["fight_s"] = engine::Time::timeAsDouble() - start + 180.0 / 60.0;
    state.counters["enemies_left"] = enemies->numOfEnemy;
    state.counters["won"] = game::GameStateManager::CurrentState() == game::GameState::WaitComplete;
}
BENCHMARK(BM_FinaleFrame)->Iterations(180)->Unit(benchmark::kMillisecond);

// The frames right after 300 fighters fall at once, with at most `cap` ragdolls simulated
// (-1: nobody falls, the same frames without the deaths).
void BM_FramesAfterMassDeath(benchmark::State& state) {
    const int cap = static_cast<int>(state.range(0));
    Stage stage;
    if (!stage.Open(state, "deaths", 300)) return;
    auto prefab = engine::Resources::LoadPrefab("prefabs/Enemy");
    if (!prefab) {
        state.SkipWithError("no enemy template");
        return;
    }
    std::vector<engine::GameObject*> fallen;
    for (int i = 0; i < 300; ++i) {
        engine::GameObject* g = prefab->Instantiate();
        g->transform()->position(
            glm::vec3(-7.0f + 1.0f * static_cast<float>(i % 15), 0, 60.0f + static_cast<float>(i / 15)));
        fallen.push_back(g);
    }
    stage.world->Step(5);
    const int before = game::RagdollController::maxSimulated;
    game::RagdollController::maxSimulated = std::max(cap, 0);
    if (cap >= 0)
        for (engine::GameObject* g : fallen) {
            game::MessageAttack hit;
            hit.victim = g;
            hit.damage = 1.0f;
            game::PostEvent(game::EventID::OnTakeDamage, hit);
        }
    stage.world->Step(2);  // the deaths land together two frames after the hits
    if (cap >= 0 && Living(fallen) != 0) state.SkipWithError("not every fighter fell");
    for (auto _ : state) stage.world->Step(1);
    state.counters["ragdolls"] = game::RagdollController::SimulatedCount();
    game::RagdollController::maxSimulated = before;
}
// One second of frames after the deaths.
BENCHMARK(BM_FramesAfterMassDeath)
    ->Arg(-1)
    ->Arg(0)
    ->Arg(16)
    ->Arg(32)
    ->Arg(48)
    ->Arg(100)
    ->Arg(300)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
