#pragma once
// The numbers of the current run (coins earned, score, combo, progress, perfects, stars) and, on
// the game state changes, the player's and the current stage's records: runs started, victories
// and defeats, restarts and continues, the streaks, the level and the play time.
//
// Exists once, in the start-up scene; the run's values and their notifications are static. The
// run values are never reset here: they carry into the next run unless someone writes them.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "game/state/GameState.h"

namespace game {

class StageData;
class StagesAsset;
class UserData;

class GameStatisticsManager : public engine::Component {
public:
    static inline engine::Handle<GameStatisticsManager> instance;

    static inline int goldEarn = 0;  // coins earned in the run; the result screen pays them out
    static inline int gemEarn = 0;
    static inline int score = -1;
    static inline engine::Notification<int> OnScoreChanged;
    static inline int combo = 0;  // the run's best combo
    static inline engine::Notification<int> OnComboChanged;
    static inline float process = 0;  // how far through the stage, 0..1
    static inline engine::Notification<float> OnProcessChanged;
    static inline float totalProcess = 0;
    static inline engine::Notification<float> OnTotalProcessChanged;
    static inline float ProcessToStar = 0;
    static inline int perfect = -1;
    static inline engine::Notification<int> OnPerfectChanged;
    static inline int stars = 0;
    static inline engine::Notification<int> OnStarsChanged;

    // Each notifies when the value changes, except Combo, which never does, and TotalProcess,
    // which notifies on every write.
    static int Score() { return score; }
    static void Score(int v);
    static int Combo() { return combo; }
    static void Combo(int v);
    static float Process() { return process; }
    static void Process(float v);
    static float TotalProcess() { return totalProcess; }
    static void TotalProcess(float v);
    static int Perfect() { return perfect; }
    static void Perfect(int v);
    static int Stars() { return stars; }
    static void Stars(int v);

    // Local time (ticks) when the run started or resumed; 0 before the first Play.
    static std::int64_t TimePlayInGameStart() { return timePlayInGameStart_; }
    static void TimePlayInGameStart(std::int64_t ticks) { timePlayInGameStart_ = ticks; }
    // Whole seconds since TimePlayInGameStart; 0 while no run has started.
    static std::int64_t TimePlayInGameEnd();

    // The data manager's run-time stage catalog, current stage and player record.
    static StagesAsset* stageDatas();
    static std::shared_ptr<StageData> currentStage();
    static UserData* userData();

    // Who is told when the streaks change (the debug panel's streak line) and when a stage is
    // initialised again (the UI manager drops its screenshot). Both sit above this layer: the
    // game's installation sets these.
    static inline std::function<void()> updateWinLose;
    static inline std::function<void()> delScreenShot;

    void Awake() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }

private:
    void HandleStateChanged(GameState current, GameState last, const StateData& data);
    static void CloseRun(StageData& stage, UserData* player);
    static void UpdateWinLose();

    static inline std::int64_t timePlayInGameStart_ = 0;
    bool subscribed_ = false;
};

}  // namespace game
