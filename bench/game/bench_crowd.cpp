// What a frame of play costs with a crowd of N allies running in formation over the first stage:
// physics step and triggers, crowd and allies, navigation, animation, tweens — the whole frame,
// headless (the null renderer counts draws but issues no GL). Beside it, the enemy finale of N
// allies against N enemies, fought to the win, the frames right after 300 fighters fall at
// once, for several caps on the ragdolls simulated together, and what spawning a crowd at once costs.
#include <benchmark/benchmark.h>

#include "app/Boot.h"
#include "engine/audio/AudioClip.h"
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

// A data folder of this process's own for one benchmark, emptied, with the game's paths and
// preferences pointed at it.
std::filesystem::path FreshDataFolder(const char* tag) {
    engine::Log::ConsoleEnabled(false);
    auto data = std::filesystem::temp_directory_path() /
                ("throng-bench-" + std::string(tag) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    engine::Paths::SetPersistentDataPath(data);
    engine::Paths::SetContentDir(THRONG_CONTENT_DIR);
    engine::Prefs::Reload();
    return data;
}

// The game booted into `world` as the executable boots it, up to the first stage's Idle; false,
// with the error told to the benchmark, when it never gets there.
bool BootToIdle(engine::testing::World& world, benchmark::State& state) {
    app::Boot(world, app::BootOptions{true, true});
    if (world.RunUntil([] { return game::GameStateManager::CurrentState() == game::GameState::Idle; }, 20.0))
        return true;
    state.SkipWithError("the first stage never reached Idle");
    return false;
}

void BM_CrowdFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto data = FreshDataFolder("crowd");
    {
        engine::testing::World world;
        if (!BootToIdle(world, state)) return;
        game::GameStateManager::Play();
        const glm::vec2 centre(static_cast<float>(engine::Screen::width()) * 0.5f,
                               static_cast<float>(engine::Screen::height()) * 0.3f);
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
        // The launch's sounds are decoded on a low-priority worker that the counter sees too; on one
        // pinned core it can still be at it here. Steady play starts once it is done.
        engine::AudioClip::WaitForDecoding();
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
    for (auto _ : state) {
        state.PauseTiming();
        const auto data = FreshDataFolder("spawn");
        {
            engine::testing::World world;
            if (!BootToIdle(world, state)) break;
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
    // Between neighbours: a little closer than the crowd's own 0.8, still more than the 0.72 its
    // points keep clear, so every ally keeps the seat it was given.
    static constexpr float kSeat = 0.75f;

    std::filesystem::path data;
    std::unique_ptr<engine::testing::World> world;
    game::AlliesManager* crowd = nullptr;

    // `across`: 0 drops every ally on the start spot, the way the crowd grows at a gate; otherwise
    // the allies stand `across` abreast in lines along the road, centred `zCentre` ahead of the
    // start, all on the walkable road.
    bool Open(benchmark::State& state, const char* tag, int allies, int across = 0, float zCentre = 0.0f) {
        data = FreshDataFolder(tag);
        world = std::make_unique<engine::testing::World>();
        if (!BootToIdle(*world, state)) return false;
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
        if (across > 0) {
            engine::Transform* container = game::AlliesManager::AgentsContainer();
            if (!container) {
                state.SkipWithError("the crowd has no container");
                return false;
            }
            // The crowd steps forward first, so that its back rows still stand on the road.
            container->position(container->position() + glm::vec3(0, 0, zCentre));
            const glm::vec3 centre = container->position();
            const int lines = (allies + across - 1) / across;
            for (int i = 0; i < allies; ++i) {
                const float x =
                    kSeat * (static_cast<float>(i % across) - 0.5f * static_cast<float>(across - 1));
                const float z =
                    kSeat * (static_cast<float>(i / across) - 0.5f * static_cast<float>(lines - 1));
                crowd->SpawnAlly(centre + glm::vec3(x, 0, z));
            }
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

// The enemy finale at its height: N allies at the end of the road, N enemies out of the spawner
// on a grid 10 wide and sent at them, the two sides trading one for one. The crowd stands in
// lines on the walkable road: dropped on one spot, a crowd this size spreads wider than the
// road, and an ally standing off the walkable ground can neither reach its enemy nor be reached.
void BM_FinaleFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    constexpr int kAcross = 14;  // allies abreast, 9.75 m of the road's 12
    constexpr int kEnemyLines = 10;
    const float depth = Stage::kSeat * static_cast<float>((n + kAcross - 1) / kAcross);
    // The back lines stay on the road behind the start, 14 m of it.
    const float centre = std::max(0.0f, 0.5f * depth - 13.0f);
    Stage stage;
    if (!stage.Open(state, "finale", n, kAcross, centre)) return;
    game::EnemiesManager* enemies = game::EnemiesManager::Instance.get();
    auto prefab = engine::Resources::LoadPrefab("prefabs/Enemy");
    engine::Transform* container = game::AlliesManager::AgentsContainer();
    if (!enemies || !enemies->endPoint || !prefab || !container) {
        state.SkipWithError("the first stage has no enemy manager and end point, or no enemy template");
        return;
    }
    // The end of the road is brought to the crowd: the first stage's own end is a completion zone.
    enemies->endPoint->position(glm::vec3(0, 0, container->position().z + 14.0f));
    enemies->enemyPrefab = prefab;
    enemies->row = kEnemyLines;
    enemies->collumn = n / kEnemyLines;
    enemies->playerLayer = 1 << 8;
    game::GameStateManager::Finishing(game::InteractType::FinishGame);
    stage.world->RunFor(6.0);  // out of the spawner, onto the grid, sent into the fight
    // The launch's sounds are decoded on a low-priority worker that the counter sees too; on one
    // pinned core it can still be at it here. Steady play starts once it is done.
    engine::AudioClip::WaitForDecoding();
    if (!alloc_count::Counting()) {
        state.SkipWithError("operator new is not the counting one: no allocation figure");
        return;
    }
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        const alloc_count::Scope frame;
        stage.world->Step(1);
        allocs += frame.count();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["ragdolls"] = game::RagdollController::SimulatedCount();
    state.counters["per_fighter"] =
        benchmark::Counter(static_cast<double>(2 * n),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // After the measurement: the fight must end with the stage won, or this was no finale.
    const double start = engine::Time::timeAsDouble();
    stage.world->RunUntil([] { return game::GameStateManager::CurrentState() != game::GameState::Finishing; },
                          60.0);
    state.counters["fight_s"] =
        engine::Time::timeAsDouble() - start + 6.0 + static_cast<double>(state.iterations()) / 60.0;
    state.counters["enemies_left"] = enemies->numOfEnemy;
    if (game::GameStateManager::CurrentState() != game::GameState::WaitComplete)
        state.SkipWithError(
            ("the finale was not won: " + std::to_string(enemies->numOfEnemy) + " enemies left").c_str());
}
// Three seconds of the fight. At 1,000 a side the crowd and the grid take the first stage's whole
// road, from 13 m behind the start to its far end.
BENCHMARK(BM_FinaleFrame)
    ->Arg(100)
    ->Arg(300)
    ->Arg(600)
    ->Arg(1000)
    ->Iterations(180)
    ->Unit(benchmark::kMillisecond);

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
