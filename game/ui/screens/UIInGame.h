#pragma once
// The heads-up display during a stage: pause, resume and back buttons, the touch panel that takes
// the steering finger, the boss's health bar, the tap and swipe hints of a boss fight and a boss
// countdown. Its buttons follow the game state; the boss parts follow the event bus.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/events/EventParam.h"
#include "game/state/GameState.h"
#include "game/ui/framework/UIAnimation.h"

namespace game {

class UIInGame : public engine::Component {
public:
    // ---- Designer fields.
    engine::Handle<UIAnimation> anim;  // the one on this object when left empty
    engine::Handle<engine::GameObject> touchPanel;
    engine::Handle<engine::Button> pauseButton;
    engine::Handle<engine::Button> resumeButton;
    engine::Handle<engine::Button> backButton;
    engine::Handle<engine::Button> playButton;
    engine::Handle<engine::Button> completeButton;
    engine::Handle<engine::Text> stageName;
    engine::Handle<engine::GameObject> tapKillBoss;
    engine::Handle<engine::GameObject> swipeKillBoss;
    engine::Handle<engine::GameObject> countDownBoss;
    engine::Handle<engine::Text> txtCountDownBoss;
    engine::Handle<engine::GameObject> healthPoints;
    engine::Handle<engine::Image> fillHp;

    UIAnimStatus Status() const { return anim ? anim->Status() : UIAnimStatus::IsHide; }

    // The play flow's calls: shown when the stage is ready, hidden on its end or back to main.
    void Show();
    void Hide();

    // What the back button does: in a pause, ask before leaving the stage; otherwise nothing.
    void Back();

    // Debug buttons.
    void Ins_BtnGameOver();
    void Ins_BtnGameComplete();
    void Ins_BtnBack();
    void Ins_Toast();
    void Ins_Popup();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "UIInGame"; }

private:
    void HandleStateChanged(GameState current, GameState last, const StateData& data);
    void HandleInActiveKillBoss(const EventParam& param);
    void HandleItemPickUp(const EventParam& param);
    void HandleCountDownKillBoss(const EventParam& param);
    void HandleUpdateHpBoss(const EventParam& param);
    void OnResume();
    void OnPause();
    void OnComplete();
    void OnPlayAfterContinue();
    void HideHints();
    static void RandomRun(int stars);

    bool listening_ = false;
    bool wired_ = false;
};

}  // namespace game
