#include "game/data/GameStatisticsManager.h"

#include "engine/content/Registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/data/ItemExtend.h"
#include "game/data/StagesAsset.h"
#include "game/data/UserData.h"
#include "game/state/GameStateManager.h"
#include "game/util/LocalClock.h"

namespace game {

namespace {

// One more, stopping at the top: a counter from a tampered save must not wrap.
int OneMore(int v) { return v < std::numeric_limits<int>::max() ? v + 1 : v; }

}  // namespace

void GameStatisticsManager::Score(int v) {
    if (v == score) return;
    score = v;
    OnScoreChanged.Invoke(v);
}

void GameStatisticsManager::Combo(int v) {
    if (v != combo) combo = v;
}

void GameStatisticsManager::Process(float v) {
    if (v == process) return;
    process = v;
    OnProcessChanged.Invoke(v);
}

void GameStatisticsManager::TotalProcess(float v) {
    if (v != totalProcess) totalProcess = v;
    OnTotalProcessChanged.Invoke(totalProcess);
}

void GameStatisticsManager::Perfect(int v) {
    if (v == perfect) return;
    perfect = v;
    OnPerfectChanged.Invoke(v);
}

void GameStatisticsManager::Stars(int v) {
    if (v == stars) return;
    stars = v;
    OnStarsChanged.Invoke(v);
}

std::int64_t GameStatisticsManager::TimePlayInGameEnd() {
    // Before any Play there is no start; counting from year 1 would book millennia of play.
    if (timePlayInGameStart_ == 0) return 0;
    return (LocalClock::NowTicks() - timePlayInGameStart_) / LocalClock::TicksPerSecond;
}

StagesAsset* GameStatisticsManager::stageDatas() { return ItemExtend::stages(); }

std::shared_ptr<StageData> GameStatisticsManager::currentStage() {
    StagesAsset* catalog = stageDatas();
    return catalog ? catalog->Current() : nullptr;
}

UserData* GameStatisticsManager::userData() { return ItemExtend::user(); }

THRONG_COMPONENT(GameStatisticsManager);

void GameStatisticsManager::Awake() {
    instance = this;
    if (!subscribed_) {
        GameStateManager::OnStateChanged.Add(engine::Bind<&GameStatisticsManager::HandleStateChanged>(this));
        subscribed_ = true;
    }
}

void GameStatisticsManager::OnDestroy() {
    // Subscribed for the whole run; a destroyed manager must not be called again.
    if (subscribed_)
        GameStateManager::OnStateChanged.Remove(
            engine::Bind<&GameStatisticsManager::HandleStateChanged>(this));
    subscribed_ = false;
    if (instance.get() == this) instance.reset();
}

void GameStatisticsManager::UpdateWinLose() {
    if (updateWinLose) updateWinLose();
}

void GameStatisticsManager::HandleStateChanged(GameState current, GameState, const StateData&) {
    if (current == GameState::LoadMain) return;
    const std::shared_ptr<StageData> stage = currentStage();
    if (!stage) return;
    UserData* player = userData();

    switch (current) {
        case GameState::Idle:
            UpdateWinLose();
            break;
        case GameState::Init:
            if (delScreenShot) delScreenShot();
            break;
        case GameState::Play:
            // Every Play counts, a resume after a pause too, and restarts the run's clock.
            if (player) player->TotalPlay(WrappingAdd<std::int64_t>(player->totalPlay, 1));
            stage->count = OneMore(stage->count);
            stage->totalPlay = OneMore(stage->totalPlay);
            TimePlayInGameStart(LocalClock::NowTicks());
            break;
        case GameState::RebornContinue:
        case GameState::RebornCheckPoint:
            stage->totalReborn = OneMore(stage->totalReborn);
            break;
        case GameState::WaitGameOver:
            stage->totalFail = OneMore(stage->totalFail);
            if (player) {
                if (player->winStreak >= 1) {
                    player->LoseStreak(0);
                    player->WinStreak(0);
                }
                player->LoseStreak(OneMore(player->loseStreak));
            }
            UpdateWinLose();
            break;
        case GameState::WaitComplete:
            stage->totalComplete = OneMore(stage->totalComplete);
            if (player) {
                player->level = OneMore(player->level);
                if (player->loseStreak >= 1) {
                    player->LoseStreak(0);
                    player->WinStreak(1);
                }
                player->WinStreak(OneMore(player->winStreak));
            }
            UpdateWinLose();
            break;
        case GameState::Restart:
            stage->totalRestart = OneMore(stage->totalRestart);
            break;
        case GameState::GameOver:
        case GameState::Complete:
            CloseRun(*stage, player);
            break;
        default:
            break;
    }
}

void GameStatisticsManager::CloseRun(StageData& stage, UserData* player) {
    // A clock set back while playing gives no time rather than taking some away.
    const std::int64_t played = std::max<std::int64_t>(TimePlayInGameEnd(), 0);
    stage.totalTimePlay += played;

    // Whole percent, rounded down; kept inside 0..100 so a stray progress value cannot pass off
    // as more than the whole stage (and a NaN counts as none).
    const float scaled = process * 100.0f;
    const int percent =
        std::isnan(scaled) ? 0 : static_cast<int>(std::clamp(std::floor(scaled), 0.0f, 100.0f));
    if (stage.process < percent) stage.process = percent;
    if (stage.star < stars) stage.star = stars;

    if (!player) return;
    player->TotalTimePlay(WrappingAdd<std::int64_t>(player->totalTimePlay, played));
    player->totalStar(ItemExtend::totalStar());
    // Every ended run, won or lost.
    player->TotalWin(WrappingAdd(player->totalWin, 1));
}

}  // namespace game
