// The run's statistics: what each game state adds to the player's and the current stage's
// records, the run's closing, the streaks and the run values' notifications.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/testing/TestWorld.h"
#include "game/data/GameStatisticsManager.h"
#include "game/data/ItemExtend.h"
#include "game/data/StagesAsset.h"
#include "game/data/UserData.h"
#include "game/state/GameStateManager.h"
#include "game/util/LocalClock.h"

using game::GameState;
using game::GameStateManager;
using game::GameStatisticsManager;
using game::LocalClock;
using Stats = game::GameStatisticsManager;

namespace {

const std::int64_t kStart = LocalClock::FromDate(2024, 5, 1, 12, 0, 0);

// A clock reading this many seconds after kStart. Fractions survive as ticks, so At(50.9) can test
// truncation, and a negative argument gives a time before the start.
std::int64_t At(double seconds) {
    return kStart + static_cast<std::int64_t>(seconds * LocalClock::TicksPerSecond);
}

// Tests drive the static state calls and then read what the manager wrote to player and stage.
// Members are destroyed in reverse order, so player and catalog go before the world that holds the
// manager.
class Statistics : public ::testing::Test {
protected:
    Statistics() {
        for (int i = 0; i < 3; ++i) {
            auto s = std::make_shared<game::StageData>();
            s->id = "Stage" + std::to_string(i + 1);
            s->name = *s->id;
            s->index = i;
            s->isUnlocked = true;
            catalog.list.push_back(s);
        }
        // The middle of three stages is current, so a test can see that a neighbour was left
        // alone.
        catalog.Current(catalog.list[1]);
        stage = catalog.list[1].get();
        // The manager reaches the records through these getters. They capture this fixture, which
        // is why the destructor has to clear them.
        game::ItemExtend::sources = {[this] { return &player; }, [this] { return &catalog; }, {}};
        // The run values are static and outlive a run; each test starts from the initial ones.
        Stats::goldEarn = Stats::gemEarn = Stats::combo = Stats::stars = 0;
        // These two start from -1 rather than 0. The notification test relies on it when it sets
        // Perfect to -1 and expects silence.
        Stats::score = Stats::perfect = -1;
        Stats::process = Stats::totalProcess = 0;
        // A start of 0 stands for no run begun, the state in which closing a run must book no
        // time.
        Stats::TimePlayInGameStart(0);
        Stats::updateWinLose = [this] { ++streakRefreshes; };
        Stats::delScreenShot = [this] { ++screenshotsDropped; };
        LocalClock::Pin(kStart);

        auto& managers = world.Spawn("Managers");
        // The state manager is added before the statistics, and the world is stepped once so that
        // both are in place before the test body acts.
        managers.Add<GameStateManager>();
        manager = &world.Spawn("Statistics").Add<GameStatisticsManager>();
        world.Step(1);
    }
    // The sources, the hooks and the pinned clock are static and would outlast this fixture,
    // leaving later tests with lambdas that point to a destroyed object.
    ~Statistics() override {
        game::ItemExtend::sources = {};
        Stats::updateWinLose = nullptr;
        Stats::delScreenShot = nullptr;
        LocalClock::Unpin();
    }

    // Through to the end of a run: its waiting state, then the result.
    void Win() {
        // The two calls book different things: the waiting state raises the level and
        // totalComplete, and the result closes the run with its time, progress and stars.
        GameStateManager::WaitComplete();
        GameStateManager::Complete();
    }
    void Lose() {
        GameStateManager::WaitGameOver();
        GameStateManager::GameOver();
    }
    void NextRun() {
        GameStateManager::LoadGame();
        GameStateManager::Play();
    }

    engine::testing::World world;
    game::UserData player;
    game::StagesAsset catalog;
    // Points into catalog.list, whose shared pointer owns the stage.
    game::StageData* stage = nullptr;
    GameStatisticsManager* manager = nullptr;
    int streakRefreshes = 0;
    int screenshotsDropped = 0;
};

TEST_F(Statistics, PublishesItself) { EXPECT_EQ(Stats::instance.get(), manager); }

TEST_F(Statistics, PlayPauseResumeCountsTwoRunsAndRestartsTheRunClock) {
    GameStateManager::Play();
    EXPECT_EQ(Stats::TimePlayInGameStart(), kStart);
    LocalClock::Pin(At(30));
    GameStateManager::Pause();
    LocalClock::Pin(At(45));
    // Resuming goes through the same Play call as starting, so it counts a second run and moves
    // the start from 0 to 45 seconds.
    GameStateManager::Play();
    EXPECT_EQ(player.totalPlay, 2);
    EXPECT_EQ(stage->count, 2);
    EXPECT_EQ(stage->totalPlay, 2);
    EXPECT_EQ(Stats::TimePlayInGameStart(), At(45));
    // 50.9 - 45 is 5.9 seconds, which is reported as 5.
    LocalClock::Pin(At(50.9));
    EXPECT_EQ(Stats::TimePlayInGameEnd(), 5) << "whole seconds, truncated";
    EXPECT_EQ(catalog.list[0]->count, 0) << "only the current stage";
}

TEST_F(Statistics, AWinRaisesTheLevelAndClosingTheRunBooksTimeProgressAndStars) {
    player.totalStar(4);  // stars from earlier stages, already counted
    // The catalog and the player's total must agree beforehand. The 4 stars here and the 2 of this
    // run then make 6, told in a single notification.
    catalog.list[0]->star = 4;
    int starChanges = 0, starTotal = 0;
    engine::Delegate<void(int, int)> onStars = [&](int, int total) {
        ++starChanges;
        starTotal = total;
    };
    // The event is static while the handler captures locals of this test, so it has to be removed
    // before the test ends.
    game::UserData::OnStarChanged.Add(onStars);

    GameStateManager::Play();
    Stats::Process(0.7501f);
    Stats::Stars(2);
    LocalClock::Pin(At(42.9));
    GameStateManager::WaitComplete();
    // The level has gone up already, although the run's progress is still unbooked at this point.
    EXPECT_EQ(player.level, 1);
    EXPECT_EQ(stage->totalComplete, 1);
    EXPECT_EQ(stage->process, 0) << "booked when the run closes";
    GameStateManager::Complete();
    game::UserData::OnStarChanged.Remove(onStars);

    // 42.9 seconds are cut to 42 for the stage and the player alike, and 0.7501 becomes 75
    // percent.
    EXPECT_EQ(stage->totalTimePlay, 42);
    EXPECT_EQ(player.totalTimePlay, 42);
    EXPECT_EQ(stage->process, 75);
    EXPECT_EQ(stage->star, 2);
    EXPECT_EQ(player.star, 6);
    EXPECT_EQ(starChanges, 1);
    EXPECT_EQ(starTotal, 6);
    EXPECT_EQ(player.totalWin, 1);
}

TEST_F(Statistics, ProgressIsBookedAsWholePercentAndOnlyWhenBetter) {
    struct Case {
        int stored;
        float process;
        int want;
    };
    // Stored percent, run value and expected percent. 0.7501 gives 75, which replaces 74 but not
    // 80; 0.999 is cut to 99, not rounded up; 1.5 is held at 100; a negative value or NaN leaves
    // the stored percent alone.
    const Case cases[] = {
        {0, 0.7501f, 75},  {80, 0.7501f, 80},
        {74, 0.7501f, 75}, {0, 0.999f, 99},
        {0, 1.0f, 100},    {0, 1.5f, 100},
        {0, -0.5f, 0},     {10, std::numeric_limits<float>::quiet_NaN(), 10},
    };
    for (const Case& c : cases) {
        NextRun();
        stage->process = c.stored;
        // Writes the field itself instead of calling the setter, so each row feeds its raw value
        // straight to the closing of the run.
        Stats::process = c.process;
        // There is no waiting state before this, which shows that the result state alone books the
        // progress.
        GameStateManager::GameOver();
        EXPECT_EQ(stage->process, c.want) << "stored " << c.stored << ", run " << c.process;
    }
}

TEST_F(Statistics, StarsAreBookedOnlyWhenBetter) {
    stage->star = 3;
    NextRun();
    Stats::Stars(1);
    Lose();
    EXPECT_EQ(stage->star, 3);
    NextRun();
    Stats::Stars(4);
    Win();
    EXPECT_EQ(stage->star, 4);
}

TEST_F(Statistics, ADefeatThenAVictoryAndTwoVictoriesFromZero) {
    GameStateManager::Play();
    Lose();
    EXPECT_EQ(player.loseStreak, 1);
    EXPECT_EQ(player.winStreak, 0);
    EXPECT_EQ(stage->totalFail, 1);
    NextRun();
    Win();
    EXPECT_EQ(player.loseStreak, 0);
    // The first win after a defeat gives 2 here, whereas the first win with both streaks at zero,
    // tested below, gives 1.
    EXPECT_EQ(player.winStreak, 2) << "a win after a losing streak counts from 1";
    EXPECT_EQ(player.totalWin, 2) << "every ended run, won or lost";
    EXPECT_EQ(player.level, 1) << "a defeat does not raise the level";

    // Clears both streaks so that the next win starts from neither a winning nor a losing streak.
    player.winStreak = player.loseStreak = 0;
    NextRun();
    Win();
    EXPECT_EQ(player.winStreak, 1);
    NextRun();
    Win();
    EXPECT_EQ(player.winStreak, 2);
    NextRun();
    Lose();
    EXPECT_EQ(player.winStreak, 0);
    EXPECT_EQ(player.loseStreak, 1) << "a loss after a winning streak";
    // The five closed runs are a loss, three wins and a loss.
    EXPECT_EQ(player.totalWin, 5);
    EXPECT_EQ(streakRefreshes, 5) << "each win and loss refreshes the debug panel's streak line";
}

TEST_F(Statistics, RestartsContinuesAndTheScreensHooks) {
    GameStateManager::Play();
    GameStateManager::Restart();
    GameStateManager::RebornContinue();
    GameStateManager::RebornCheckPoint();
    GameStateManager::Init();
    GameStateManager::Idle();
    EXPECT_EQ(stage->totalRestart, 1);
    // Both ways of being reborn, continuing and returning to a checkpoint, add to the same
    // counter.
    EXPECT_EQ(stage->totalReborn, 2);
    EXPECT_EQ(screenshotsDropped, 1);
    EXPECT_EQ(streakRefreshes, 1);
    EXPECT_EQ(stage->totalPass, 0);
}

TEST_F(Statistics, WithoutACurrentStageNothingIsCounted) {
    game::StagesAsset empty;
    // The empty catalog has no current stage. The player's counters must stay at zero as well, not
    // just the stage's.
    game::ItemExtend::sources.stages = [&] { return &empty; };
    GameStateManager::Play();
    Win();
    GameStateManager::Init();
    EXPECT_EQ(player.totalPlay, 0);
    EXPECT_EQ(player.level, 0);
    EXPECT_EQ(player.totalWin, 0);
    EXPECT_EQ(screenshotsDropped, 0);
    EXPECT_EQ(stage->count, 0);
}

TEST_F(Statistics, ARunClosedWithoutAStartBooksNoTime) {
    // A result reached without Play (a test button, a stray state): there is no start to count from.
    Win();
    // Without a guard for the missing start, the subtraction would book the whole clock reading up
    // to kStart as play time.
    EXPECT_EQ(stage->totalTimePlay, 0);
    EXPECT_EQ(player.totalTimePlay, 0);
    // A clock set back during the run gives no time either, rather than taking some away.
    stage->totalTimePlay = 100;
    player.totalTimePlay = 100;
    NextRun();
    // The run would last -60 seconds, and adding that would turn the stored 100 into 40.
    LocalClock::Pin(At(-60));
    Lose();
    EXPECT_EQ(stage->totalTimePlay, 100);
    EXPECT_EQ(player.totalTimePlay, 100);
}

TEST_F(Statistics, TheRunValuesNotifyAsEachOneIsMeantTo) {
    int scores = 0, combos = 0, processes = 0, totals = 0, perfects = 0, starsSeen = 0;
    float lastTotal = -1;
    // Each delegate is kept in a variable because Remove below needs the same one that was added.
    engine::Delegate<void(int)> onScore = [&](int) { ++scores; };
    engine::Delegate<void(int)> onCombo = [&](int) { ++combos; };
    engine::Delegate<void(float)> onProcess = [&](float) { ++processes; };
    engine::Delegate<void(float)> onTotal = [&](float v) {
        ++totals;
        lastTotal = v;
    };
    engine::Delegate<void(int)> onPerfect = [&](int) { ++perfects; };
    engine::Delegate<void(int)> onStars = [&](int) { ++starsSeen; };
    Stats::OnScoreChanged.Add(onScore);
    Stats::OnComboChanged.Add(onCombo);
    Stats::OnProcessChanged.Add(onProcess);
    Stats::OnTotalProcessChanged.Add(onTotal);
    Stats::OnPerfectChanged.Add(onPerfect);
    Stats::OnStarsChanged.Add(onStars);

    Stats::Score(10);
    Stats::Score(10);
    // Going from 4 to 5 is a real change and still raises no event; the value is stored silently.
    Stats::Combo(4);
    Stats::Combo(5);
    Stats::Process(0.5f);
    Stats::Process(0.5f);
    Stats::TotalProcess(0.25f);
    Stats::TotalProcess(0.25f);  // the same value still tells
    Stats::Perfect(-1);          // the initial value: no change
    Stats::Perfect(2);
    Stats::Stars(3);
    Stats::Stars(3);

    Stats::OnScoreChanged.Remove(onScore);
    Stats::OnComboChanged.Remove(onCombo);
    Stats::OnProcessChanged.Remove(onProcess);
    Stats::OnTotalProcessChanged.Remove(onTotal);
    Stats::OnPerfectChanged.Remove(onPerfect);
    Stats::OnStarsChanged.Remove(onStars);

    EXPECT_EQ(scores, 1);
    EXPECT_EQ(combos, 0);
    EXPECT_EQ(Stats::Combo(), 5);
    EXPECT_EQ(processes, 1);
    EXPECT_EQ(totals, 2);
    EXPECT_EQ(lastTotal, 0.25f);
    EXPECT_EQ(perfects, 1);
    EXPECT_EQ(starsSeen, 1);
}

TEST_F(Statistics, TheRunValuesCarryIntoTheNextRun) {
    // Neither loading, playing nor winning may reset the run values, so both must read the same
    // two runs later.
    Stats::goldEarn = 40;
    Stats::Score(120);
    NextRun();
    Win();
    NextRun();
    EXPECT_EQ(Stats::goldEarn, 40);
    EXPECT_EQ(Stats::Score(), 120);
}

TEST_F(Statistics, ADestroyedManagerCountsNoMore) {
    engine::Destroy(manager->gameObject());
    // The step lets the destruction take effect. Play must then run without the destroyed manager
    // being called.
    world.Step(1);
    ASSERT_NE(GameStateManager::instance.get(), nullptr) << "the state machine lives on";
    EXPECT_EQ(Stats::instance.get(), nullptr);
    GameStateManager::Play();
    EXPECT_EQ(stage->count, 0);
}

}  // namespace
