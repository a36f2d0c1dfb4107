#pragma once
// Owns game time (the time scale at pause and resume), watches stage scenes load and unload,
// runs the crowd's start-of-stage routine after each load, and turns a won stage into the
// victory result two seconds of game time later.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "game/core/GameManagerBase.h"

namespace game {

class GameCoreManager : public GameManagerBase<GameCoreManager> {
public:
    // When not empty, the scene stage preparation loads instead of the stage's own one.
    std::string defaultScene = "Testing";
    float timeScaleAtPause = 0.0f;

    static bool isLoaded() { return isLoaded_; }
    // The crowd's start-of-stage routine is still under way. Once it has ended without the stage
    // becoming loaded, its set-up failed (the log says why) and nothing will come of waiting.
    static bool isSettingUp();
    static std::string DefaultScene();

    // The time scale the run wants. While paused the clock stays at 0 and a new value waits in
    // timeScaleAtPause for the resume, so an effect bending time cannot restart a paused game.
    static float TimeScale();
    static void TimeScale(float v);

    void Start() override;
    void OnDestroy() override;

    void IdleGame(const StateData& data) override;
    void LoadGame(const StateData& data) override;
    void InitGame(const StateData& data) override;
    void PlayGame(const StateData& data) override;
    void PauseGame(const StateData& data) override;
    void ResumeGame(const StateData& data) override;
    void RestartGame(const StateData& data) override;
    void NextGame(const StateData& data) override;

protected:
    void WaitingGameOver(const StateData& data) override;
    void WaitingGameComplete(const StateData& data) override;
    void RebornContinueGame(const StateData& data) override;
    void RebornCheckPointGame(const StateData& data) override;
    void GameOver(const StateData& data) override;
    void CompleteGame(const StateData& data) override;
    void ReadyGame(const StateData& data) override;

private:
    void OnPointerDown(glm::vec3 screen);
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
    void OnSceneUnloaded(engine::Scene* scene);
    engine::Routine WaitForLOad();

    static inline bool isLoaded_ = false;
    engine::RoutineHandle setUp_;
    bool listening_ = false;
};

}  // namespace game
