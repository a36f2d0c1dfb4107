/*
 * Carries the game from launch into play and gives each game state its screens and sounds. Start
 * runs a routine that loads the saved data, waits out a minimum time and then asks the state
 * machine for a stage, or shows the update prompt first. The LoadGame handler picks the stage and
 * hands it to LoadGameContent, which ends in Idle; Ready later waits for the loading bar and
 * starts the run by itself. Callbacks that can fire late hold a handle to the controller and test
 * it, or carry its id so that InitGame can cancel them.
 */
#include "game/core/GameUIManager.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameCoreManager.h"
#include "game/core/LoadGameContent.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "game/data/UserData.h"
#include "game/debug/DebugMode.h"
#include "game/localization/LocalizedManager.h"
#include "game/ui/framework/PopupMes.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIToast.h"
#include "game/ui/screens/UIGameOver.h"
#include "game/ui/screens/UIInGame.h"
#include "game/ui/screens/UILoadGame.h"
#include "game/ui/screens/UIMainScreen.h"
#include "game/ui/screens/UISettingsPopup.h"

namespace game {

THRONG_COMPONENT(GameUIManager, field("waitTimeForLoadAd", &GameUIManager::waitTimeForLoadAd),
                 field("splashScreen", &GameUIManager::splashScreen),
                 field("mainScreen", &GameUIManager::mainScreen),
                 field("inGameScreen", &GameUIManager::inGameScreen),
                 field("gameOverScreen", &GameUIManager::gameOverScreen),
                 field("popupExit", &GameUIManager::popupExit),
                 field("bgThankyou", &GameUIManager::bgThankyou),
                 field("buttonYesExit", &GameUIManager::buttonYesExit),
                 field("buttonNoExit", &GameUIManager::buttonNoExit));

using engine::Log;

namespace {

// "sfx_crowd_oohs_0" + 1..3: one of the three takes, so the crowd never sounds the same twice.
std::string CrowdTake(const char* stem) {
    // The stem already ends in 0, so a roll of 2 gives "sfx_crowd_oohs_02". Both stems share this
    // range, so each needs takes 1 to 3.
    return stem + std::to_string(engine::Random::RangeInclusive(1, 3));
}

}  // namespace

// Null also when the controller is live but its screen field is unset, so callers must check the
// result.
UIMainScreen* GameUIManager::MainScreen() { return instance ? instance->mainScreen.get() : nullptr; }
UIGameOver* GameUIManager::GameOverScreen() { return instance ? instance->gameOverScreen.get() : nullptr; }
GameConfig* GameUIManager::gameConfig() { return DataManager::GameConfig(); }
UserData* GameUIManager::userData() { return DataManager::UserData(); }

void GameUIManager::Awake() {
    GameManagerBase::Awake();
    if (splashScreen) splashScreen->gameObject()->SetActive(true);
    // The engine's real-time clock: the same seconds a player waits, and repeatable headless.
    startLoadTime = engine::Time::realtimeSinceStartupAsDouble();
    // A second Awake would otherwise add the listeners again, and one click would run its handler
    // twice.
    if (!wired_) {
        engine::Handle<GameUIManager> self(this);
        if (buttonYesExit)
            buttonYesExit->onClick.AddListener([self] {
                if (self) self->btnYesExit();
            });
        if (buttonNoExit)
            buttonNoExit->onClick.AddListener([self] {
                if (self) self->btnNoExit();
            });
        wired_ = true;
    }
}

void GameUIManager::Start() {
    GameManagerBase::Start();
    // The routine carries on over later frames, so nothing is loaded yet when Start returns.
    StartRoutine(LoadGameData());
}

void GameUIManager::OnDestroy() {
    engine::Tween::Kill(static_cast<const engine::Object*>(this));
    GameManagerBase::OnDestroy();
}

int GameUIManager::SecondsSinceStart() const {
    // The small nudge keeps rounding error from losing a second: 0.9999999999 counts as 1, while
    // 2.7 still counts as 2. Because only whole seconds count, a waitTimeForLoadAd of 1.5 holds
    // the launch until the count reaches 2.
    return static_cast<int>(std::floor(engine::Time::realtimeSinceStartupAsDouble() - startLoadTime + 1e-9));
}

void GameUIManager::HideSplash() {
    if (splashScreen) splashScreen->Hide();
}

engine::Routine GameUIManager::LoadGameData() {
    UIToast::ShowLoading(LocalizedManager::Key("base_LoadingPleaseWait"), 3.0f, nullptr);
    co_await DataManager::DoLoad();
    // The code below uses the user data without a null check, so nothing may pass this point
    // before it exists.
    while (!DataManager::UserData()) {
        DebugMode::Log("Load game data...");
        co_await engine::NextFrame{};
    }
    SoundManager::LoadAllSounds("");

    UserData* user = DataManager::UserData();
    const int build = UIManager::BundleVersion();
    // Zero means no install build has been recorded yet. A player who installed build 5 and now
    // runs 7 keeps 5 here, while versionCurrent moves on to 7.
    if (user->versionInstall == 0) user->VersionInstall(build);
    if (user->versionCurrent != build) user->VersionCurrent(build);

    // The publisher's first advertisement needs a moment; whole seconds, as a player counts them.
    while (waitTimeForLoadAd > static_cast<float>(SecondsSinceStart())) co_await engine::NextFrame{};

    GameStateManager::LoadMain();
    GameConfig* config = gameConfig();
    // versionCurrent matches the running build by now. With a suggested version of 13, build 12
    // gets the prompt and build 13 does not. Without a configuration the launch goes straight on.
    if (config && user->versionCurrent < config->suggestUpdateVersion) {
        // The splash stays up behind the prompt; only its "later" choice hides it and loads a
        // stage.
        ForeUpdate();
    } else {
        HideSplash();
        GameStateManager::LoadGame();
    }
    Log::Info("loadGameIn: " + std::to_string(SecondsSinceStart()) + "s");
}

void GameUIManager::ForeUpdate() {
    engine::Handle<GameUIManager> self(this);
    PopupMes::Show(
        LocalizedManager::Key("popup_UpdateTitle"), LocalizedManager::Key("popup_UpdateMessage"),
        LocalizedManager::Key("popup_Update"),
        [] {
            // Only the store page: the player comes back to the same prompt-less splash.
            if (!UIManager::shareUrl.empty() && UIManager::instance)
                UIManager::instance->OpenUrl(UIManager::shareUrl);
        },
        LocalizedManager::Key("popup_Later"),
        [self] {
            if (!self) return;
            self->HideSplash();
            if (self->mainScreen)
                self->mainScreen->Show(nullptr, [] { GameStateManager::LoadGame(); });
            else
                GameStateManager::LoadGame();
        },
        true);
}

// Calls Process once a frame until the shared progress reaches 1, then hides the loading screen
// before running onDone. If the progress is already 1, it does not wait at all. An empty onDone is
// allowed.
engine::Routine GameUIManager::WaitForLoading(Step onDone) {
    while (UILoadGame::currentProcess < 1.0f) {
        UILoadGame::Process(0.0f, 1.0f, -1.0f, "");
        co_await engine::NextFrame{};
    }
    UILoadGame::Hide();
    if (onDone) onDone();
}

// Checks every 0.1 s for Ready, then leaves half a second before the run starts. There is no time
// limit, so it keeps waiting for as long as Ready does not come.
engine::Routine GameUIManager::WaitToAutoPlay() {
    while (GameStateManager::CurrentState() != GameState::Ready) co_await engine::WaitForSeconds(0.1);
    co_await engine::WaitForSeconds(0.5);
    GameStateManager::Play();
}

void GameUIManager::LateUpdate() {
    if (!engine::Input::backKeyDown()) return;
    // Back out of an open settings popup first, as a phone's back key does; quitting is one more press.
    if (UISettingsPopup* settings = UISettingsPopup::instance.get(); settings && settings->isOpen()) {
        settings->Close();
        return;
    }
    if (popupExit) popupExit->SetActive(true);
    // The prompt can open in any state, but only a run in progress is paused. Opened over the main
    // screen, it leaves the state alone, and btnNoExit then has nothing to resume.
    if (GameStateManager::CurrentState() == GameState::Play) GameStateManager::Pause();
}

void GameUIManager::btnNoExit() {
    if (GameStateManager::CurrentState() == GameState::Pause) GameStateManager::Play();
    if (popupExit) popupExit->SetActive(false);
}

void GameUIManager::btnYesExit() {
    if (bgThankyou) bgThankyou->SetActive(true);
    // Further clicks during the delay neither restart the countdown nor start a second one.
    if (!quitRoutine_.running()) quitRoutine_ = StartRoutine(QuitAfterThanks());
}

engine::Routine GameUIManager::QuitAfterThanks() {
    // Real time: the prompt is often opened from a paused run, where game time stands still.
    co_await engine::WaitForSecondsRealtime(kQuitDelay);
    Exit();
}

void GameUIManager::Exit() {
    if (engine::World* world = engine::World::Current()) world->RequestQuit();
}

// ---- State handlers.

void GameUIManager::LoadMain(const StateData& data) { GameManagerBase::LoadMain(data); }

void GameUIManager::LoadGame(const StateData&) {
    // An earlier run may have left the game paused or slowed, and the new stage must start at
    // normal speed.
    engine::Time::timeScale(1.0f);
    std::shared_ptr<StageData> stage;
    if (DataManager::StagesAsset) stage = DataManager::StagesAsset->GetRandom();
    // Set even when no stage was found, so the previous stage does not stay current after the
    // error below.
    DataManager::CurrentStage(stage);
    if (!stage) {
        Log::Error("LoadGame: there is no stage to play");
        return;
    }
    LoadGameContent::PrepairDataToPlay(stage);
}

void GameUIManager::IdleGame(const StateData&) {
    UILoadGame::Hide();
    if (mainScreen) mainScreen->Show();
    if (inGameScreen) inGameScreen->Hide();
    if (gameOverScreen) gameOverScreen->Hide();
}

void GameUIManager::ReadyGame(const StateData&) {
    engine::Handle<GameUIManager> self(this);
    // The in-game screen must not appear under the loading screen, so the swap waits for the bar.
    // The automatic start is queued only after that.
    StartRoutine(WaitForLoading([self] {
        if (!self) return;
        if (self->mainScreen && self->mainScreen->anim) self->mainScreen->anim->Hide();
        if (self->inGameScreen) self->inGameScreen->Show();
        self->StartRoutine(self->WaitToAutoPlay());
    }));
}

void GameUIManager::PlayGame(const StateData&) {
    // Every stage load stops the music; a run brings it in again with the same 1-second fade.
    engine::AudioSource* music = MusicManager::AudioSourceReal();
    // Restarts the music only when a clip is set but silent. Otherwise, music that is playing, or
    // a source that is missing or has no clip, goes to the fade-in below.
    if (music && music->clip() && !MusicManager::IsPlaying())
        MusicManager::Play(nullptr, 0.0f, true, 1.0f);
    else
        MusicManager::UnPause(1.0f);
}
void GameUIManager::PauseGame(const StateData&) { MusicManager::Pause(); }
// Players expect the music back after a pause: the resume brings it in as a new run does.
void GameUIManager::ResumeGame(const StateData&) { MusicManager::UnPause(1.0f); }

void GameUIManager::WaitingGameOver(const StateData& data) {
    MusicManager::Stop(nullptr, true, 1.5f);
    // Not tagged with this controller: an Init must never leave the game in slow motion. The
    // scale goes through the core manager, which keeps a paused game at 0.
    engine::Tween::Value(1.0f, 0.25f, 0.5f, [](float v) { GameCoreManager::TimeScale(v); })
        .SetDelay(0.25f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([] { GameCoreManager::TimeScale(1.0f); });
    SoundManager::Play(CrowdTake("sfx_crowd_oohs_0"));
    // The callback runs a second later, when the reference passed in may no longer be valid, so it
    // keeps its own copy.
    StateData carried = data;
    // The state is tested again when the call fires, so a game that has left WaitGameOver in the
    // meantime is not sent to the defeat screen.
    engine::Tween::DelayedCall(1.0f, [carried] {
        if (GameStateManager::CurrentState() == GameState::WaitGameOver) GameStateManager::GameOver(carried);
    }).SetId(static_cast<const void*>(this));
}

void GameUIManager::WaitingGameComplete(const StateData&) {
    SoundManager::Play(CrowdTake("sfx_crowd_applause_0"));
    MusicManager::Stop(nullptr, true, 1.5f);
}

void GameUIManager::GameOver(const StateData& data) {
    if (inGameScreen) inGameScreen->Hide();
    if (gameOverScreen) gameOverScreen->Show(GameState::GameOver, data);
}

// Victory and defeat share one result screen; the state passed to Show tells it which one to
// present.
void GameUIManager::CompleteGame(const StateData& data) {
    if (inGameScreen) inGameScreen->Hide();
    if (gameOverScreen) gameOverScreen->Show(GameState::Complete, data);
}

// Restart and next take the same path, and the LoadGame handler asks the catalog for a stage
// afresh, so neither holds on to the current one.
void GameUIManager::RestartGame(const StateData&) { GameStateManager::LoadGame(); }
void GameUIManager::NextGame(const StateData&) { GameStateManager::LoadGame(); }

void GameUIManager::InitGame(const StateData&) {
    const UIManager::Registry popups = UIManager::listPopup();  // a hide may touch the registry
    for (const auto& popup : popups)
        if (popup) popup->Hide();
    // Cancels the delayed GameOver call that WaitingGameOver tagged with this same pointer, so an
    // old defeat cannot end the new run.
    engine::Tween::Kill(static_cast<const void*>(this));
}

// Continues on the stage already loaded, with no trip through LoadGame. Init comes first to clear
// popups and the pending defeat call, then the run starts itself once the state is Ready.
void GameUIManager::RebornContinueGame(const StateData&) {
    if (gameOverScreen) gameOverScreen->Hide();
    GameStateManager::Init();
    StartRoutine(WaitToAutoPlay());
}

void GameUIManager::RebornCheckPointGame(const StateData& data) { RebornContinueGame(data); }

void GameUIManager::GoToShop(const StateData& data) {
    GameManagerBase::GoToShop(data);
    if (mainScreen && mainScreen->anim) mainScreen->anim->Hide();
}

}  // namespace game
