#pragma once
// The play flow: loads the player's data at launch, asks an outdated build to update, starts the
// first stage, and from then on turns every game state into what the player sees: the main,
// in-game, result and loading screens, the short wait between the play button and the run, the
// slow motion and crowd sounds before the defeat and victory screens, and the back key's exit
// prompt. Exists once, in the start-up scene.
//
//   GameUIManager::MainScreen()->Show();     // the main screen of the live controller, if any
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "game/core/GameManagerBase.h"
#include "game/ui/framework/UIAnimation.h"

namespace game {

class UIMainScreen;
class UIInGame;
class UIGameOver;
class GameConfig;
class UserData;

class GameUIManager : public GameManagerBase<GameUIManager> {
public:
    using Step = std::function<void()>;

    // How long the thank-you background stays before the game quits (real seconds).
    static constexpr float kQuitDelay = 2.0f;

    // ---- Designer fields.
    float waitTimeForLoadAd = 1.0f;  // whole seconds at least between launch and the first stage
    engine::Handle<UIAnimation> splashScreen;
    engine::Handle<UIMainScreen> mainScreen;
    engine::Handle<UIInGame> inGameScreen;
    engine::Handle<UIGameOver> gameOverScreen;
    engine::Handle<engine::GameObject> popupExit;
    engine::Handle<engine::GameObject> bgThankyou;
    // The exit prompt's two buttons, wired to btnYesExit and btnNoExit when the controller wakes.
    engine::Handle<engine::Button> buttonYesExit;
    engine::Handle<engine::Button> buttonNoExit;

    // When the controller was made, on the engine's real-time clock (seconds).
    double startLoadTime = 0.0;

    // ---- Shortcuts.
    static UIMainScreen* MainScreen();
    static UIGameOver* GameOverScreen();
    static GameConfig* gameConfig();
    static UserData* userData();

    // ---- The exit prompt.
    void btnYesExit();
    void btnNoExit();
    void Exit();
    bool quitting() const { return quitRoutine_.running(); }

    // ---- The start-up and the waits.
    engine::Routine LoadGameData();
    void ForeUpdate();
    engine::Routine WaitForLoading(Step onDone);
    engine::Routine WaitToAutoPlay();

    // ---- State handlers.
    void IdleGame(const StateData& data) override;
    void LoadGame(const StateData& data) override;
    void InitGame(const StateData& data) override;
    void PlayGame(const StateData& data) override;
    void PauseGame(const StateData& data) override;
    void ResumeGame(const StateData& data) override;
    void RestartGame(const StateData& data) override;
    void NextGame(const StateData& data) override;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    std::string typeName() const override { return "GameUIManager"; }

protected:
    void LoadMain(const StateData& data) override;
    void WaitingGameOver(const StateData& data) override;
    void WaitingGameComplete(const StateData& data) override;
    void RebornContinueGame(const StateData& data) override;
    void RebornCheckPointGame(const StateData& data) override;
    void GameOver(const StateData& data) override;
    void CompleteGame(const StateData& data) override;
    void ReadyGame(const StateData& data) override;
    void GoToShop(const StateData& data) override;

private:
    int SecondsSinceStart() const;
    void HideSplash();
    engine::Routine QuitAfterThanks();

    engine::RoutineHandle quitRoutine_;
    bool wired_ = false;
};

}  // namespace game
