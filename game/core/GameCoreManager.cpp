/*
 * Reacts to game state changes through the handlers that the base class's Dispatch calls, and to
 * scene loads through its own subscriptions. Pausing stores the running time scale and stops the
 * clock, resuming puts the stored value back, and the static TimeScale pair works on that stored
 * value in between. Separately, a loaded scene starts a routine that sets isLoaded_ when the
 * stage's set-up is finished. Several handlers do no more than log the state they were called for.
 */
#include "game/core/GameCoreManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "game/data/DataManager.h"
#include "game/data/StageData.h"
#include "game/gameplay/events/TouchPanelEventScript.h"
#include "game/state/StageInitializer.h"

namespace game {

THRONG_COMPONENT(GameCoreManager, field("defaultScene", &GameCoreManager::defaultScene),
                 field("timeScaleAtPause", &GameCoreManager::timeScaleAtPause));

using engine::Log;

std::string GameCoreManager::DefaultScene() {
    GameCoreManager* m = instance.get();
    return m ? m->defaultScene : std::string();
}

namespace {

// Gives the manager only while the game is paused, otherwise null. Both TimeScale functions decide
// by it, so what one writes the other reads back.
GameCoreManager* PausedCore() {
    GameCoreManager* core = GameCoreManager::instance.get();
    return core && GameStateManager::CurrentState() == GameState::Pause ? core : nullptr;
}

}  // namespace

float GameCoreManager::TimeScale() {
    if (GameCoreManager* core = PausedCore()) return core->timeScaleAtPause;
    return engine::Time::timeScale();
}

// For example, an effect that asks for 0.3 during a pause changes timeScaleAtPause to 0.3 and
// leaves the clock at 0; ResumeGame then starts the clock at 0.3.
void GameCoreManager::TimeScale(float v) {
    if (GameCoreManager* core = PausedCore())
        core->timeScaleAtPause = v;
    else
        engine::Time::timeScale(v);
}

void GameCoreManager::Start() {
    // The base class subscribes Dispatch here; without this call none of the state handlers below
    // would run.
    GameManagerBase::Start();
    TouchPanelEventScript::OnPointerDownHandle.Add(engine::Bind<&GameCoreManager::OnPointerDown>(this));
    engine::SceneManager::sceneLoaded.Add(engine::Bind<&GameCoreManager::OnSceneLoaded>(this));
    engine::SceneManager::sceneUnloaded.Add(engine::Bind<&GameCoreManager::OnSceneUnloaded>(this));
    listening_ = true;
}

void GameCoreManager::OnDestroy() {
    if (listening_) {
        TouchPanelEventScript::OnPointerDownHandle.Remove(
            engine::Bind<&GameCoreManager::OnPointerDown>(this));
        engine::SceneManager::sceneLoaded.Remove(engine::Bind<&GameCoreManager::OnSceneLoaded>(this));
        engine::SceneManager::sceneUnloaded.Remove(engine::Bind<&GameCoreManager::OnSceneUnloaded>(this));
        listening_ = false;
    }
    // Cancels the delayed victory call of WaitingGameComplete, which has this object as its
    // target.
    engine::Tween::Kill(static_cast<const engine::Object*>(this));
    // The flag is static, so it would otherwise still report a loaded stage after the manager has
    // gone.
    isLoaded_ = false;
    GameManagerBase::OnDestroy();
}

void GameCoreManager::OnPointerDown(glm::vec3) {
    // A touch anywhere resumes a paused run.
    if (GameStateManager::CurrentState() == GameState::Pause) GameStateManager::Play();
}

void GameCoreManager::OnSceneUnloaded(engine::Scene* scene) {
    Log::Info("unloaded: " + scene->name());
    isLoaded_ = false;
}

void GameCoreManager::OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode) {
    Log::Info("loaded: " + scene->name());
    // Cleared before the routine starts, so that isLoaded() cannot report the previous stage while
    // the new one is being set up.
    isLoaded_ = false;
    setUp_ = StartRoutine(WaitForLOad());
}

bool GameCoreManager::isSettingUp() {
    GameCoreManager* m = instance.get();
    return m && m->setUp_.running();
}

// A scene without a StageInitializer skips the set-up and only waits one frame. The flag is set
// last, so it stays false for as long as DoInit is still working.
engine::Routine GameCoreManager::WaitForLOad() {
    if (StageInitializer* crowd = StageInitializer::Current()) co_await crowd->DoInit();
    co_await engine::NextFrame{};
    isLoaded_ = true;
}

void GameCoreManager::IdleGame(const StateData&) {
    // Puts the clock back to normal speed, whatever a pause or slow motion left behind.
    engine::Time::timeScale(1.0f);
    Log::Info("Game Core goto IdleGame");
}

void GameCoreManager::LoadGame(const StateData&) {
    const std::shared_ptr<StageData> stage = DataManager::CurrentStage();
    Log::Info("Game Core goto LoadGame: " + (stage ? stage->name.value_or(std::string()) : std::string()));
}

void GameCoreManager::InitGame(const StateData&) { Log::Info("Game Core goto InitGame"); }
void GameCoreManager::ReadyGame(const StateData&) { Log::Info("Game Core goto ReadyGame"); }
void GameCoreManager::PlayGame(const StateData&) { Log::Info("Game Core goto PlayGame"); }

// The scale must be read before the clock is stopped, or resuming would restore 0. Pausing during
// slow motion at 0.4 stores 0.4 and resumes at 0.4. The engine clock is used directly because,
// once the state is Pause, this class's own TimeScale reads and writes the stored value instead.
void GameCoreManager::PauseGame(const StateData&) {
    Log::Info("Game Core goto PauseGame");
    timeScaleAtPause = engine::Time::timeScale();
    engine::Time::timeScale(0.0f);
}

void GameCoreManager::ResumeGame(const StateData&) {
    Log::Info("Game Core goto ResumeGame");
    engine::Time::timeScale(timeScaleAtPause);
}

void GameCoreManager::RestartGame(const StateData&) { Log::Info("Game Core goto RestartGame"); }
void GameCoreManager::NextGame(const StateData&) { Log::Info("Game Core goto NextGame"); }
void GameCoreManager::WaitingGameOver(const StateData&) { Log::Info("Game Core goto WaitingGameOver"); }

// At a time scale of 0.5 the two seconds take four real ones.
void GameCoreManager::WaitingGameComplete(const StateData&) {
    // Game time: it stretches under slow motion and stands still in a pause.
    engine::Tween::DelayedCall(2.0f, [] {
        // The state may have moved on during the wait, for instance through a restart, and a late
        // call must not complete that run.
        if (GameStateManager::CurrentState() == GameState::WaitComplete) GameStateManager::Complete();
    }).SetTarget(this);
}

void GameCoreManager::GameOver(const StateData&) { Log::Info("Game Core goto GameOver"); }
void GameCoreManager::CompleteGame(const StateData&) { Log::Info("Game Core goto CompleteGame"); }
void GameCoreManager::RebornContinueGame(const StateData&) { Log::Info("Game Core goto RebornContinueGame"); }
void GameCoreManager::RebornCheckPointGame(const StateData&) {
    Log::Info("Game Core goto RebornCheckPointGame");
}

}  // namespace game
