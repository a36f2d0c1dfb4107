// The core manager: time at pause and resume, the delayed victory, stage loads and the touch.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameCoreManager.h"
#include "game/gameplay/events/TouchPanelEventScript.h"
#include "game/state/StageInitializer.h"
#include "tests/support/CaseNames.h"

using game::GameCoreManager;
using game::GameState;
using game::GameStateManager;

namespace {

// Sets up the state manager and the core manager in a bare world and checks how the core manager
// answers state changes, scene loads and touches. Tests set a state through GameStateManager, let
// the world run, and read the effect from the time scale, the current state, the loaded flag and
// the captured log. The managers subscribe when they start, so the constructor steps one frame; a
// state set before that would go unheard. The log is declared before the world and so outlives it.
class CoreManager : public ::testing::Test {
protected:
    CoreManager() {
        engine::InstallTweens(world);
        auto& managers = world.Spawn("Managers");
        managers.Add<GameStateManager>();
        core = &managers.Add<GameCoreManager>();
        world.Step(1);  // Start: the managers subscribe
    }
    engine::ScopedLogCapture log;
    engine::testing::World world;
    GameCoreManager* core = nullptr;
};

TEST_F(CoreManager, PublishesItselfAndSetsTheFrameRate) {
    EXPECT_EQ(GameCoreManager::instance.get(), core);
    EXPECT_EQ(engine::Time::vSyncCount(), 0);
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_EQ(GameCoreManager::DefaultScene(), "Testing");
}

TEST_F(CoreManager, PlayAfterPauseResumesAndRestoresTheTimeScaleOfThePause) {
    GameStateManager::Play();
    EXPECT_TRUE(log->Contains("Game Core goto PlayGame"));
    // Any value other than 1 will do: it shows that resuming restores the scale found at the pause
    // and not simply normal speed.
    engine::Time::timeScale(0.5f);  // a slow motion under way
    GameStateManager::Pause();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(core->timeScaleAtPause, 0.5f);
    // The first Play has already logged the PlayGame line; without clearing it, the check that a
    // resume does not log it would fail.
    log->Clear();
    GameStateManager::Play();
    EXPECT_TRUE(log->Contains("Game Core goto ResumeGame"));
    EXPECT_FALSE(log->Contains("Game Core goto PlayGame")) << "a resume is not a new start";
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(CoreManager, IdleSetsTheTimeScaleBackToOne) {
    engine::Time::timeScale(0.2f);
    GameStateManager::Idle();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(log->Contains("Game Core goto IdleGame"));
}

// One row of the victory table. The delay runs in game time, so what counts is seconds times
// timeScale: 3.9 at half speed is 1.95 and too early, 4.05 is 2.025 and enough, and at scale 0 no
// time passes however long the wait.
struct CompleteCase {
    const char* name;
    float timeScale;
    double seconds;    // of real time after WaitComplete
    bool leaveBefore;  // set another state after 1 s
    GameState expected;
};
void PrintTo(const CompleteCase& c, std::ostream* os) { *os << c.name << ": " << ToString(c.expected); }

class DelayedVictory : public CoreManager, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(DelayedVictory, CompleteComesTwoSecondsOfGameTimeAfterWaitComplete) {
    const auto& c = GetParam();
    GameStateManager::Play();
    GameStateManager::WaitComplete();
    // Set after WaitComplete, so the delay has to follow the scale while it is already running.
    engine::Time::timeScale(c.timeScale);
    if (c.leaveBefore) {
        world.RunFor(1.0);
        // Leaves WaitComplete halfway through the delay. With seconds at 3.0, two more follow,
        // which takes the run past the moment when Complete would have come; the state must still
        // be WaitGameOver.
        GameStateManager::WaitGameOver();
        world.RunFor(c.seconds - 1.0);
    } else {
        world.RunFor(c.seconds);
    }
    EXPECT_EQ(GameStateManager::CurrentState(), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DelayedVictory,
    ::testing::Values(
        CompleteCase{"not before two seconds", 1.0f, 1.9, false, GameState::WaitComplete},
        CompleteCase{"at two seconds", 1.0f, 2.05, false, GameState::Complete},
        CompleteCase{"slow motion stretches it", 0.5f, 3.9, false, GameState::WaitComplete},
        CompleteCase{"slow motion, four real seconds", 0.5f, 4.05, false, GameState::Complete},
        CompleteCase{"stands still at time scale 0", 0.0f, 10.0, false, GameState::WaitComplete},
        CompleteCase{"left WaitComplete before it fired", 1.0f, 3.0, true, GameState::WaitGameOver}),
    testnames::ByName());

TEST_F(CoreManager, ATouchResumesOnlyAPausedRun) {
    GameStateManager::Play();
    game::TouchPanelEventScript::OnPointerDownHandle.Invoke({10, 20, 0});
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    // Play was entered from None. If the touch had set Play again and been recorded, the last
    // state would no longer be None.
    EXPECT_EQ(GameStateManager::LastState(), GameState::None) << "no setter was even tried";
    GameStateManager::Pause();
    game::TouchPanelEventScript::OnPointerDownHandle.Invoke({10, 20, 0});
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EXPECT_EQ(GameStateManager::LastState(), GameState::Pause);
}

// A crowd whose start-of-stage routine takes a few frames.
class SlowCrowd : public engine::Component, public game::StageInitializer {
public:
    int framesToInit = 5;
    bool finished = false;
    void Awake() override { game::StageInitializer::Register(this); }
    void OnDestroy() override { game::StageInitializer::Unregister(this); }
    engine::Routine DoInit() override {
        // Suspends once per round, so with the default of 5 the flag is set on the fifth resume.
        for (int i = 0; i < framesToInit; ++i) co_await engine::NextFrame{};
        finished = true;
    }
};

TEST_F(CoreManager, IsLoadedOneFrameAfterTheCrowdIsReady) {
    SlowCrowd* crowd = nullptr;
    // The builder stands in for scene files: it fills the scene it is given and returns true for
    // success. The crowd pointer is set here, so it is valid only once the load has run.
    engine::SceneManager::SetBuilder([&](const std::string&, engine::Scene& s, std::string&) {
        crowd = engine::GameObject::Create("Crowd", &s)->AddComponent<SlowCrowd>();
        return true;
    });
    auto op = engine::SceneManager::LoadSceneAsync("Stage1");
    ASSERT_TRUE(world.RunUntil([&] { return op->isDone(); }));
    EXPECT_TRUE(log->Contains("loaded: Stage1"));
    // The scene is in, but its crowd is still setting up, so a finished load alone must not count
    // as ready.
    EXPECT_FALSE(GameCoreManager::isLoaded());
    // Stops as soon as the crowd is finished, which leaves the single step below as the one extra
    // frame being tested.
    ASSERT_TRUE(world.RunUntil([&] { return crowd->finished; }));
    EXPECT_FALSE(GameCoreManager::isLoaded()) << "one more frame after the crowd";
    world.Step(1);
    EXPECT_TRUE(GameCoreManager::isLoaded());

    engine::SceneManager::UnloadSceneAsync("Stage1");
    world.Step(2);
    EXPECT_FALSE(GameCoreManager::isLoaded());
    EXPECT_TRUE(log->Contains("unloaded: Stage1"));
}

// With no initializer registered there is nothing to wait for, yet readiness still comes a frame
// after the load and not within it.
TEST_F(CoreManager, AStageWithoutACrowdIsReadyTheFrameAfterItLoads) {
    engine::SceneManager::SetBuilder([&](const std::string&, engine::Scene& s, std::string&) {
        engine::GameObject::Create("Road", &s);
        return true;
    });
    engine::SceneManager::LoadScene("Empty");
    EXPECT_FALSE(GameCoreManager::isLoaded());
    world.Step(1);
    EXPECT_TRUE(GameCoreManager::isLoaded());
}

TEST_F(CoreManager, SlowMotionRunsOnRealTimeAndCallsBackAtTheEnd) {
    bool done = false;
    // Takes the target scale, the duration and a callback. Halfway through, the expected scale is
    // 1 - 0.8 * 0.875 = 0.3; the tolerance allows for the frame steps.
    GameCoreManager::DOSlowMotion(0.2f, 1.0f, [&] { done = true; });
    world.RunFor(0.5);
    float mid = engine::Time::timeScale();
    // A cubic ease-out is past 80 % of the way at half time: 1 - 0.5^3 = 0.875.
    EXPECT_NEAR(mid, 1.0f - 0.8f * 0.875f, 0.03f);
    // Together with the first half second this makes 1.1, just past the duration of 1.0.
    world.RunFor(0.6);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
    EXPECT_TRUE(done);

    done = false;
    // Here the first number is the duration and the second the delay. At 0.9 seconds the delay of
    // 1.0 still holds the scale at 0.2; at 1.6 the change, due to end at 1.5, is complete.
    GameCoreManager::DOStopSlowMotion(0.5f, 1.0f, [&] { done = true; });
    world.RunFor(0.9);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f) << "still waiting out the delay";
    world.RunFor(0.7);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(done);
}

// Sets each state in turn with empty data. The log is cleared before every step, so a count of one
// means that the handler ran exactly once for that state and no line is carried over from an
// earlier one.
TEST_F(CoreManager, EveryHandlerLogsItsLine) {
    struct Step {
        void (*set)(game::StateData);
        const char* line;
    };
    const Step steps[] = {{GameStateManager::LoadGame, "Game Core goto LoadGame: "},
                          {GameStateManager::Init, "Game Core goto InitGame"},
                          {GameStateManager::Ready, "Game Core goto ReadyGame"},
                          {GameStateManager::Restart, "Game Core goto RestartGame"},
                          {GameStateManager::Next, "Game Core goto NextGame"},
                          {GameStateManager::WaitGameOver, "Game Core goto WaitingGameOver"},
                          {GameStateManager::GameOver, "Game Core goto GameOver"},
                          {GameStateManager::Complete, "Game Core goto CompleteGame"},
                          {GameStateManager::RebornContinue, "Game Core goto RebornContinueGame"},
                          {GameStateManager::RebornCheckPoint, "Game Core goto RebornCheckPointGame"}};
    for (const auto& s : steps) {
        log->Clear();
        s.set({});
        EXPECT_EQ(log->Count(s.line), 1) << s.line;
    }
}

}  // namespace
