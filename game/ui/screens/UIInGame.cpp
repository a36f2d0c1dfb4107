/*
 * Runs the in-stage display from two sources: game state changes decide which buttons are visible,
 * and bus events drive the boss hints, countdown and health bar. A button press does not switch
 * the display itself; it asks GameStateManager for another state, and HandleStateChanged adjusts
 * the buttons when told of the change. State and event listeners last from OnEnable to OnDisable,
 * button listeners from Start to OnDestroy. Show and Hide go through the animation component, and
 * Show also puts the buttons back to their starting set.
 */
#include "game/ui/screens/UIInGame.h"

#include <cmath>
#include <memory>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/data/DataManager.h"
#include "game/data/GameStatisticsManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageHP.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/localization/LocalizedManager.h"
#include "game/state/GameStateManager.h"
#include "game/state/MessageGSReady.h"
#include "game/ui/framework/PopupMes.h"
#include "game/ui/framework/StageName.h"
#include "game/ui/framework/UIToast.h"

namespace game {

// Pairs a string name with each designer handle. The string is separate from the member, so
// renaming one does not rename the other.
THRONG_COMPONENT(UIInGame, field("anim", &UIInGame::anim), field("touchPanel", &UIInGame::touchPanel),
                 field("pauseButton", &UIInGame::pauseButton), field("resumeButton", &UIInGame::resumeButton),
                 field("backButton", &UIInGame::backButton), field("playButton", &UIInGame::playButton),
                 field("completeButton", &UIInGame::completeButton), field("stageName", &UIInGame::stageName),
                 field("tapKillBoss", &UIInGame::tapKillBoss),
                 field("swipeKillBoss", &UIInGame::swipeKillBoss),
                 field("countDownBoss", &UIInGame::countDownBoss),
                 field("txtCountDownBoss", &UIInGame::txtCountDownBoss),
                 field("healthPoints", &UIInGame::healthPoints), field("fillHp", &UIInGame::fillHp));

namespace {

// Both overloads skip an empty handle, so a designer field left unset costs only that part of the
// display and callers need no check of their own.
void SetActive(const engine::Handle<engine::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
// Switches the object that carries the button, not just the button component.
void SetActive(const engine::Handle<engine::Button>& b, bool on) {
    if (b) b->gameObject()->SetActive(on);
}

// How long the boss bar takes to catch up with a hit.
constexpr float kHpTweenTime = 0.1f;

}  // namespace

// A handle set by the designer wins. If neither source gives an animation, Show and Hide do
// nothing and Status reports IsHide.
void UIInGame::Awake() {
    if (!anim) anim = GetComponent<UIAnimation>();
}

void UIInGame::OnEnable() {
    // Every registration here has its counterpart in OnDisable with the same event, method and
    // object; a handler added in one place must be added in the other.
    RegisterListener(EventID::OnInActiveUIKillBoss, engine::Bind<&UIInGame::HandleInActiveKillBoss>(this));
    RegisterListener(EventID::OnItemPickUp, engine::Bind<&UIInGame::HandleItemPickUp>(this));
    RegisterListener(EventID::OnCountDownKillBoss, engine::Bind<&UIInGame::HandleCountDownKillBoss>(this));
    RegisterListener(EventID::OnUpDateHpBoss, engine::Bind<&UIInGame::HandleUpdateHpBoss>(this));
    GameStateManager::OnStateChanged.Add(engine::Bind<&UIInGame::HandleStateChanged>(this));
    listening_ = true;
}

void UIInGame::OnDisable() {
    // Without an earlier OnEnable there is nothing to remove, and clearing the flag makes a
    // repeated call harmless.
    if (!listening_) return;
    listening_ = false;
    RemoveListener(EventID::OnInActiveUIKillBoss, engine::Bind<&UIInGame::HandleInActiveKillBoss>(this));
    RemoveListener(EventID::OnItemPickUp, engine::Bind<&UIInGame::HandleItemPickUp>(this));
    RemoveListener(EventID::OnCountDownKillBoss, engine::Bind<&UIInGame::HandleCountDownKillBoss>(this));
    RemoveListener(EventID::OnUpDateHpBoss, engine::Bind<&UIInGame::HandleUpdateHpBoss>(this));
    GameStateManager::OnStateChanged.Remove(engine::Bind<&UIInGame::HandleStateChanged>(this));
}

void UIInGame::Start() {
    // Clicks are bound apart from the OnEnable and OnDisable pair, so they stay bound while the
    // component is disabled.
    if (pauseButton) pauseButton->onClick.AddListener(engine::Bind<&UIInGame::OnPause>(this));
    if (backButton) backButton->onClick.AddListener(engine::Bind<&UIInGame::Back>(this));
    // A touch anywhere resumes a paused run, but the resume button takes the press for itself,
    // so it has to resume too.
    if (resumeButton) resumeButton->onClick.AddListener(engine::Bind<&UIInGame::OnResume>(this));
    if (completeButton) completeButton->onClick.AddListener(engine::Bind<&UIInGame::OnComplete>(this));
    if (playButton) playButton->onClick.AddListener(engine::Bind<&UIInGame::OnPlayAfterContinue>(this));
    wired_ = true;
}

void UIInGame::OnDestroy() {
    // An object destroyed before Start ran has no click listeners to take back.
    if (!wired_) return;
    if (pauseButton) pauseButton->onClick.RemoveListener(engine::Bind<&UIInGame::OnPause>(this));
    if (backButton) backButton->onClick.RemoveListener(engine::Bind<&UIInGame::Back>(this));
    if (resumeButton) resumeButton->onClick.RemoveListener(engine::Bind<&UIInGame::OnResume>(this));
    if (completeButton) completeButton->onClick.RemoveListener(engine::Bind<&UIInGame::OnComplete>(this));
    if (playButton) playButton->onClick.RemoveListener(engine::Bind<&UIInGame::OnPlayAfterContinue>(this));
}

void UIInGame::OnPause() { GameStateManager::Pause(); }
void UIInGame::OnResume() {
    // Limited to Pause so that a press arriving in another state, such as Init or Finishing,
    // cannot force the game into Play.
    if (GameStateManager::CurrentState() == GameState::Pause) GameStateManager::Play();
}
void UIInGame::OnComplete() { GameStateManager::WaitComplete(); }

// After a continue the stage waits in Init: its play button is the way back to Ready.
void UIInGame::OnPlayAfterContinue() {
    if (GameStateManager::CurrentState() != GameState::Init) return;
    MessageGSReady ready;
    // With no current stage the message keeps its default stageIndex and Ready is still requested.
    if (std::shared_ptr<StageData> stage = DataManager::CurrentStage()) ready.stageIndex = stage->index;
    GameStateManager::Ready(ready);
}

void UIInGame::Show() {
    if (!anim) return;
    // The callbacks can outlive this component, so they hold a handle they can test instead of a
    // bare this.
    engine::Handle<UIInGame> self(this);
    anim->Show(
        [self] {
            if (!self) return;
            // The first callback clears all the state-driven buttons and the touch panel, so
            // nothing left from the previous stage can be pressed until the second one brings some
            // back.
            SetActive(self->pauseButton, false);
            SetActive(self->resumeButton, false);
            SetActive(self->backButton, false);
            SetActive(self->playButton, false);
            SetActive(self->touchPanel, false);
            if (self->stageName) {
                // The pointer is null when there is no current stage and is passed on like that,
                // so StageName::Of has to cope with null.
                std::shared_ptr<StageData> stage = DataManager::CurrentStage();
                self->stageName->text(StageName::Of(stage.get()));
            }
        },
        [self] {
            if (!self) return;
            // Only these two return here. The pause button waits for the Play state, and the
            // resume and back buttons for Pause.
            SetActive(self->playButton, true);
            SetActive(self->touchPanel, true);
        },
        true);
}

void UIInGame::Hide() {
    if (anim) anim->Hide();
}

void UIInGame::HideHints() {
    SetActive(swipeKillBoss, false);
    SetActive(tapKillBoss, false);
}

// Each case names only the parts it changes; the others keep their visibility. Init, for example,
// leaves the back button, touch panel and countdown as they were. The health bar appears in no
// case, because only HandleUpdateHpBoss switches it.
void UIInGame::HandleStateChanged(GameState current, GameState, const StateData&) {
    switch (current) {
        case GameState::Init:
            HideHints();
            SetActive(playButton, true);  // a continue goes on from here
            SetActive(pauseButton, false);
            SetActive(resumeButton, false);
            break;
        case GameState::Play:
            SetActive(playButton, false);
            SetActive(pauseButton, true);
            SetActive(resumeButton, false);
            SetActive(backButton, false);
            SetActive(touchPanel, true);
            // This case serves a first start and a resume alike. Hints and countdown hidden by a
            // pause are not restored here; they return only with their next event.
            HideHints();
            SetActive(countDownBoss, false);
            break;
        case GameState::Pause:
            SetActive(pauseButton, false);
            SetActive(resumeButton, true);
            // The one place that shows the back button, matching Back, which acts only in Pause.
            SetActive(backButton, true);
            HideHints();
            SetActive(countDownBoss, false);
            break;
        case GameState::GameOver:
            SetActive(resumeButton, false);
            SetActive(pauseButton, false);
            SetActive(backButton, false);
            HideHints();
            SetActive(countDownBoss, false);
            break;
        case GameState::Finishing:
            // The boss hints picked up on the way stay: the fight they explain is about to start.
            SetActive(resumeButton, false);
            SetActive(pauseButton, false);
            SetActive(backButton, false);
            SetActive(countDownBoss, false);
            break;
        default:
            break;
    }
}

void UIInGame::HandleItemPickUp(const EventParam& param) {
    const MessageInteractItem* item = param.TryAs<MessageInteractItem>();
    if (!item) return;
    // Glasses and Glass are two different values: the first brings up the tap hint, the second the
    // swipe hint. Neither hides the other, so both can be visible until HideHints runs.
    if (item->interactType == InteractType::Glasses) SetActive(tapKillBoss, true);
    if (item->interactType == InteractType::Glass) SetActive(swipeKillBoss, true);
}

void UIInGame::HandleInActiveKillBoss(const EventParam&) { HideHints(); }

// The payload decides visibility: an event carrying a MessageHP shows the bar, and one without it
// hides the bar.
void UIInGame::HandleUpdateHpBoss(const EventParam& param) {
    const MessageHP* hp = param.TryAs<MessageHP>();
    if (!hp) {
        SetActive(healthPoints, false);
        return;
    }
    SetActive(healthPoints, true);
    if (!fillHp) return;
    // A boss without health has nothing left to show; never divide by it.
    const float to =
        hp->maxHp > 0 ? static_cast<float>(hp->maxHp - hp->curent) / static_cast<float>(hp->maxHp) : 0.0f;
    engine::Image* image = fillHp.get();
    // A new hit replaces the running tween, which is found by its target, the image. The next
    // tween starts from the current fill, so the bar moves on without a jump. With maxHp 200 and
    // curent 50 the target is 150 / 200 = 0.75.
    engine::Tween::Kill(image);
    engine::Handle<engine::Image> img(image);
    engine::Tween::To([img] { return img ? img->fillAmount() : 0.0f; },
                      [img](float v) {
                          if (img) img->fillAmount(v);
                      },
                      to, kHpTweenTime)
        .SetTarget(image)
        .SetUpdate(true);
}

// Works like the health event: a float payload shows the countdown, anything else hides it.
void UIInGame::HandleCountDownKillBoss(const EventParam& param) {
    const float* seconds = param.TryAs<float>();
    if (!seconds) {
        SetActive(countDownBoss, false);
        return;
    }
    SetActive(countDownBoss, true);
    // Fractions are dropped, not rounded: 2.9 reads "2s" and 0.4 reads "0s".
    if (txtCountDownBoss)
        txtCountDownBoss->text(std::to_string(static_cast<int>(std::trunc(*seconds))) + "s");
}

void UIInGame::Back() {
    // The refusal choice has no callback, so the game stays paused; only the confirming one loads
    // the game. That callback captures nothing, so it does not depend on this display still
    // existing.
    if (GameStateManager::CurrentState() != GameState::Pause) return;
    PopupMes::Show(
        LocalizedManager::Key("ingame_BackTitle"), LocalizedManager::Key("ingame_BackMessage"),
        LocalizedManager::Key("popup_No"), nullptr, LocalizedManager::Key("popup_Ok"),
        [] { GameStateManager::LoadGame(); }, true);
}

// Fills the statistics with a made-up run, so the end of a stage can be tried without playing.
// Both ends of the random ranges can occur.
void UIInGame::RandomRun(int stars) {
    GameStatisticsManager::Score(engine::Random::RangeInclusive(1000, 9999));
    GameStatisticsManager::Stars(stars);
    GameStatisticsManager::Combo(engine::Random::RangeInclusive(50, 99));
    GameStatisticsManager::Perfect(99);
}

void UIInGame::Ins_BtnGameOver() {
    // The statistics are written before the state request, so anything reading them on the change
    // finds the new values. A lost run gets one or two stars, a completed one three.
    RandomRun(engine::Random::RangeInclusive(1, 2));
    GameStateManager::WaitGameOver();
}

void UIInGame::Ins_BtnGameComplete() {
    RandomRun(3);
    GameStateManager::WaitComplete();
}

// Unlike Back, this leaves at once, in any state and without asking.
void UIInGame::Ins_BtnBack() { GameStateManager::LoadGame(); }

void UIInGame::Ins_Toast() { UIToast::ShowNotice("This is toast!!"); }

void UIInGame::Ins_Popup() {
    // Both callbacks only write to the log, so the popup can be tried without changing the game
    // state.
    PopupMes::Show(
        "This is Popup", "This is popup description", "OK", [] { engine::Log::Info("Popup -> OK"); },
        "Cancel", [] { engine::Log::Info("Popup -> Cancel"); }, true);
}

}  // namespace game
