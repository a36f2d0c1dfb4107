#pragma once
// The result screen's common part, for any concrete screen T (which derives from
// UIGameOverBase<T>): the stage number and coins of the run, the buttons that lead on (next,
// restart, back), and the continue offer with its countdown ring, ticking sounds and the ways to
// pay for a continue.
//
//   screen->ShowResult(true);          // a win: pay out, then Next and Back
//   screen->ShowContinue();            // offer a continue; counts down, the player still chooses
//   screen->Hide([] { /* gone */ });
//
// The continue's countdown is a routine on the screen; it holds still while a popup or a loading
// toast covers it.
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameConfig.h"
#include "game/data/GameStatisticsManager.h"
#include "game/data/RebornBy.h"
#include "game/data/RebornType.h"
#include "game/data/UserData.h"
#include "game/localization/LocalizedManager.h"
#include "game/state/GameStateManager.h"
#include "game/ui/framework/UIAnimation.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIToast.h"
#include "game/ui/screens/CoinManager.h"
#include "game/util/TransformExtend.h"

namespace game {

template <class T>
class UIGameOverBase : public engine::Component {
public:
    using Callback = std::function<void()>;

    // ---- Designer fields, in their editor order (with the screen's own state among them).
    engine::Handle<UIAnimation> anim;  // the one on this object when left empty
    UIAnimStatus Status = UIAnimStatus::IsHide;
    engine::Handle<UIAnimation> animLose;
    engine::Handle<UIAnimation> animWin;
    engine::Handle<engine::Text> txtLevel;
    engine::Handle<engine::Text> txtCoin;
    engine::Handle<engine::Button> backButton;
    engine::Handle<engine::Button> restartButton;
    engine::Handle<engine::Button> nextButton;
    engine::Handle<UIAnimation> animContinue;
    RebornType rebornType = RebornType::Continue;
    RebornBy rebornBy = RebornBy::Ads;
    int rebornCount = 0;
    int rebornCountMax = 1;
    engine::Handle<engine::Text> rebornByTitle;
    engine::Handle<engine::Text> rebornByDes;
    engine::Handle<engine::Text> rebornByInfo;
    float rebornElapsedTime = 0.0f;
    int rebornElapsedMaxTime = 5;
    engine::Handle<engine::Text> rebornByCountDownText;
    engine::Handle<engine::Image> rebornByCountDownImage;
    engine::Handle<engine::Transform> rebornByCountDownImageDotTransform;
    engine::Handle<engine::Button> rebornBySkipButton;
    engine::Handle<engine::Button> noThanksButton;
    engine::Handle<engine::Button> rebornByFreeButton;
    engine::Handle<engine::Button> rebornByAdsButton;
    engine::Handle<engine::Button> rebornByCoinButton;
    engine::Handle<engine::Text> rebornByCoinDes;
    int rebornByCoinCost = 50;
    int rebornByCoinTotalCost = 0;
    engine::Handle<engine::Button> rebornByDiamondButton;
    engine::Handle<engine::Text> rebornByDiamondDes;
    int rebornByDiamondCost = 10;
    int rebornByDiamonTotalCost = 0;
    std::string placementReborn = "Reborn";
    float delta = 0.0f;  // the countdown's remaining fraction, 1 down to 0
    std::string timeStr;
    std::string timeStrLast;

    static inline engine::Handle<T> instance;

    // The end of a countdown: the elapsed time is parked far beyond any length.
    static constexpr float kCountDownOver = 9999.0f;

    // ---- The screen's operations, in their slot order.
    virtual void NoReborn() {
        countDown_.Stop();
        if (GameStateManager::CurrentState() != GameState::GameOver) return;
        engine::Handle<T> self(static_cast<T*>(this));
        auto afterHide = [self] {
            const GameState state = GameStateManager::CurrentState();
            engine::Log::Info(std::string("animContinue: Hide - GameStateManager: ") + ToString(state));
            if (self && state == GameState::GameOver) self->ShowResult(false);
        };
        if (animContinue)
            animContinue->Hide(afterHide);
        else
            afterHide();
    }

    virtual void ShowResult(bool isWin) {
        UIToast::ShowLoading("", 1.0f, nullptr);
        InitResultData();
        Status = UIAnimStatus::IsAnimationShow;
        engine::Handle<T> self(static_cast<T*>(this));
        auto showPanel = [self, isWin] {
            if (!self) return;
            UIAnimation* panel = isWin ? self->animWin.get() : self->animLose.get();
            auto done = [self, isWin] {
                if (self) self->OnShowResult(isWin);
            };
            if (panel)
                panel->Show(nullptr, done, true);
            else
                done();
        };
        if (!anim) {
            showPanel();
            return;
        }
        if (anim->Status() == UIAnimStatus::IsShow)
            showPanel();  // the continue panel was up: only the result panel comes in
        else
            anim->Show(showPanel, nullptr, true);
    }

    virtual void ShowContinue() {
        Status = UIAnimStatus::IsAnimationShow;
        InitRebornData();
        engine::Handle<T> self(static_cast<T*>(this));
        auto startCountDown = [self] {
            if (self) self->StartCountDown();
        };
        auto showPanel = [self, startCountDown] {
            if (!self) return;
            if (self->animContinue)
                self->animContinue->Show(nullptr, startCountDown, nullptr, true);
            else
                startCountDown();
        };
        if (anim)
            anim->Show(showPanel, nullptr, true);
        else
            showPanel();
    }

    virtual void InitResultData() {
        if (GameStatisticsManager::goldEarn <= 4) GameStatisticsManager::goldEarn = 5;
        UserData* user = DataManager::UserData();
        if (txtLevel)
            txtLevel->text(
                LocalizedManager::Format("base_Level", {std::to_string((user ? user->level : 0) + 1)}));
        if (txtCoin) txtCoin->text("+" + std::to_string(GameStatisticsManager::goldEarn));
    }

    virtual void InitRebornData() {
        if (GameConfig* config = DataManager::GameConfig()) rebornType = config->rebornType;
        ShowButton(rebornByFreeButton, false);
        ShowButton(rebornByCoinButton, false);
        ShowButton(rebornByDiamondButton, false);
        ShowButton(rebornByAdsButton, false);
        ShowButton(noThanksButton, false);
        if (rebornByDes)
            rebornByDes->text(LocalizedManager::Key(
                rebornType == RebornType::Checkpoint ? "result_FromCheckpoint" : "result_SecondChance"));
        if (rebornByCountDownText) rebornByCountDownText->text(std::to_string(rebornElapsedMaxTime));
        if (rebornByInfo) {
            const int score = GameStatisticsManager::score;
            std::shared_ptr<StageData> stage = DataManager::CurrentStage();
            const int best = stage ? stage->score : 0;
            if (score > 10 && best > 50 && best < score)
                rebornByInfo->text(LocalizedManager::Key("result_NewRecord"));
            else
                rebornByInfo->text(LocalizedManager::Key("result_TryALittle"));
        }
        switch (rebornBy) {
            case RebornBy::Gold:
                if (rebornByCoinButton && rebornByCoinDes) {
                    ShowButton(rebornByCoinButton, true);
                    rebornByCoinTotalCost = rebornByCoinCost * (rebornCount + 1);
                    rebornByCoinDes->text("-" + std::to_string(rebornByCoinTotalCost));
                    return;
                }
                break;
            case RebornBy::Ads:
                ShowButton(rebornByAdsButton, true);
                return;
            case RebornBy::Gem:
                if (rebornByDiamondButton && rebornByDiamondDes) {
                    ShowButton(rebornByDiamondButton, true);
                    rebornByDiamonTotalCost = rebornByDiamondCost * (rebornCount + 1);
                    rebornByDiamondDes->text("-" + std::to_string(rebornByDiamonTotalCost));
                    return;
                }
                break;
            default:
                break;
        }
        ShowButton(rebornByFreeButton, true);
    }

    virtual void OnShowResult(bool isWin) = 0;

    virtual void Back() {
        LeaveTo("Back", [] { GameStateManager::LoadGame(); });
    }
    virtual void Restart() {
        LeaveTo("Restart", [] { GameStateManager::Restart(); });
    }

    virtual void RebornByFree() { Reborn(); }

    virtual void RebornByCoin() {
        if (CoinManager::totalCoin() < rebornByCoinTotalCost) return;
        CoinManager::Add(-rebornByCoinTotalCost);
        Reborn();
    }

    virtual void RebornByDiamond() { engine::Log::Error("RebornByDiamond NOT IMPLEMENT"); }

    // There are no advertisements in this game: the continue is given at once.
    virtual void RebornByAds() { Reborn(); }

    virtual void Next() {
        LeaveTo("Next", [] { GameStateManager::Next(); });
    }

    // Where an interstitial advertisement would go between stages; it only ends the toast's time.
    virtual void CheckToShowInterstitialAds(const std::string& itemId, Callback onDone) {
        (void)itemId;
        UIToast::Hide(true);
        if (onDone) onDone();
    }

    // ---- Not virtual.
    // Hides the panels and the screen, then runs `onHideDone`.
    void Hide(Callback onHideDone = nullptr) {
        Status = UIAnimStatus::IsAnimationHide;
        if (animLose) animLose->Hide();
        if (animContinue) animContinue->Hide();
        if (animWin) animWin->Hide();
        if (!anim || anim->Status() == UIAnimStatus::IsHide) {
            // Nothing will animate and nothing calls back; the screen is hidden all the same.
            Status = UIAnimStatus::IsHide;
            return;
        }
        engine::Handle<T> self(static_cast<T*>(this));
        anim->Hide([self, onHideDone] {
            if (onHideDone) onHideDone();
            if (self) self->Status = UIAnimStatus::IsHide;
        });
    }

    // A second off the countdown (the skip button and the back key).
    void SkipCountDown() { rebornElapsedTime += 1.0f; }

    // Whether the countdown routine is running now.
    bool isCountingDown() const { return countDown_.running(); }

    void Awake() override {
        if (!anim) anim = GetComponent<UIAnimation>();
        instance = static_cast<T*>(this);
        // Their own animation hides them again when it starts (unless set up otherwise).
        if (animLose) animLose->gameObject()->SetActive(true);
        if (animWin) animWin->gameObject()->SetActive(true);
        if (animContinue) animContinue->gameObject()->SetActive(true);
    }

    void Start() override {
        Wire(backButton, [](T& s) { s.Back(); });
        Wire(restartButton, [](T& s) { s.Restart(); });
        Wire(rebornByFreeButton, [](T& s) { s.RebornByFree(); });
        Wire(rebornByCoinButton, [](T& s) { s.RebornByCoin(); });
        Wire(rebornByDiamondButton, [](T& s) { s.RebornByDiamond(); });
        Wire(rebornByAdsButton, [](T& s) { s.RebornByAds(); });
        Wire(nextButton, [](T& s) { s.Next(); });
        Wire(rebornBySkipButton, [](T& s) { s.SkipCountDown(); });
        Wire(noThanksButton, [](T& s) { s.NoReborn(); });
    }

    // After everything else this frame: the back key takes a second off the countdown.
    void LateUpdate() override {
        if (engine::Input::GetKeyDown(engine::Key::Escape)) SkipCountDown();
    }

    void OnDestroy() override {
        if (instance.get() == static_cast<T*>(this)) instance.reset();
    }

protected:
    static void ShowButton(const engine::Handle<engine::Button>& b, bool on) {
        if (b) b->gameObject()->SetActive(on);
    }

    // Hides the screen, then forgets the stage's continues and goes on with `go`.
    void LeaveTo(const char* itemId, void (*go)()) {
        engine::Handle<T> self(static_cast<T*>(this));
        std::string id = itemId;
        Hide([self, id, go] {
            if (self) {
                self->rebornCount = 0;
                self->CheckToShowInterstitialAds(id, nullptr);
            }
            go();
        });
    }

    // The continue is paid for: the screen goes, and half a second later the crowd comes back.
    void Reborn() {
        StopAllRoutines();
        UIToast::Hide(true);
        engine::Handle<T> self(static_cast<T*>(this));
        Hide([self] {
            if (!self) return;
            self->rebornCount += 1;
            const bool checkpoint = self->rebornType == RebornType::Checkpoint;
            engine::Tween::DelayedCall(
                0.5f,
                [checkpoint] {
                    if (checkpoint)
                        GameStateManager::RebornCheckPoint();
                    else
                        GameStateManager::RebornContinue();
                },
                /*unscaled=*/true);
        });
    }

    void StartCountDown() {
        countDown_.Stop();
        countDown_ = StartRoutine(DoCountDown());
    }

    // A popup over the screen, or a loading toast, holds the countdown.
    static bool CountDownHeld() {
        UIAnimation* popup = UIManager::CurPopup();
        if (popup && popup->Status() != UIAnimStatus::IsHide) return true;
        return UIToast::toastType == UIToast::ToastType::Loading && UIToast::Status != UIAnimStatus::IsHide;
    }

    engine::Routine DoCountDown() {
        delta = 0.0f;
        rebornElapsedTime = 0.0f;
        timeStr.clear();
        timeStrLast.clear();
        while (true) {
            if (!(rebornElapsedTime < static_cast<float>(rebornElapsedMaxTime))) {
                rebornElapsedTime = kCountDownOver;
                co_return;
            }
            if (CountDownHeld()) {
                co_await engine::NextFrame{};
                continue;
            }
            const float maxTime = static_cast<float>(rebornElapsedMaxTime);
            delta = 1.0f - rebornElapsedTime / maxTime;
            rebornElapsedTime += engine::Time::unscaledDeltaTime();
            if (rebornByCountDownImage) rebornByCountDownImage->fillAmount(delta);
            if (rebornByCountDownImageDotTransform)
                TransformExtend::SetLocalRotation2D(*rebornByCountDownImageDotTransform, delta * 360.0f);
            if (rebornByCountDownText) {
                const int n = static_cast<int>(std::floor(maxTime - rebornElapsedTime));
                std::string text;
                if (n > 3) {
                    text = std::to_string(n);
                } else {
                    ShowButton(noThanksButton, true);
                    text = n < 0 ? "!?" : std::to_string(n);
                }
                timeStrLast = text;
                if (timeStrLast != timeStr) {
                    timeStr = timeStrLast;
                    rebornByCountDownText->text(timeStr);
                    UIAnimation::DoScale(rebornByCountDownText->transform(), 1.2f, 0.25f, 0.0f, true);
                    if (rebornElapsedTime >= 0.5f && !timeStr.empty())
                        SoundManager::Play("sfx_timer_" + std::to_string(n % 2));
                }
            }
            co_await engine::NextFrame{};
        }
    }

    engine::RoutineHandle countDown_;

private:
    void Wire(const engine::Handle<engine::Button>& b, void (*press)(T&)) {
        if (!b) return;
        engine::Handle<T> self(static_cast<T*>(this));
        b->onClick.AddListener([self, press] {
            if (self) press(*self.get());
        });
    }
};

}  // namespace game
