/*
 * Shows and hides the main screen and turns a press on its button into a request for the Ready
 * state. The button's looping pulse starts in Show and must be ended by hand, which Hide and
 * OnDestroy do through StopPulse.
 */
#include "game/ui/screens/UIMainScreen.h"

#include <memory>

#include "engine/content/Registry.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/data/DataManager.h"
#include "game/state/GameStateManager.h"
#include "game/state/MessageGSReady.h"

namespace game {

THRONG_COMPONENT(UIMainScreen, field("playBtn", &UIMainScreen::playBtn), field("anim", &UIMainScreen::anim));

void UIMainScreen::Awake() {
    anim = GetComponent<UIAnimation>();
    if (playBtn) {
        playBtn->onClick.AddListener(engine::Bind<&UIMainScreen::Play>(this));
        wired_ = true;
    }
}

void UIMainScreen::OnDestroy() {
    StopPulse();
    if (wired_ && playBtn) playBtn->onClick.RemoveListener(engine::Bind<&UIMainScreen::Play>(this));
}

void UIMainScreen::Play() {
    if (playBtn) playBtn->interactable(false);
    MessageGSReady ready;
    // With no current stage the message goes out with its default stage index.
    if (std::shared_ptr<StageData> stage = DataManager::CurrentStage()) ready.stageIndex = stage->index;
    GameStateManager::Ready(ready);
}

void UIMainScreen::Show(Callback onStart, Callback onCompleted) {
    if (anim) anim->Show(std::move(onStart), std::move(onCompleted), true);
    if (playBtn) playBtn->interactable(true);
    StartPulse();
}

void UIMainScreen::Hide() {
    StopPulse();
    if (anim) anim->Hide();
}

void UIMainScreen::StartPulse() {
    // A second Show without a Hide between would otherwise leave two tweens writing the same
    // scale.
    StopPulse();
    if (!playBtn) return;
    // The tween holds a handle of its own and tests it on each call, so a destroyed button is left
    // alone.
    engine::Handle<engine::Button> button = playBtn;
    // Real time: the main screen shows over a stage that has not started.
    pulse_ = engine::Tween::To([button] { return button ? button->transform()->localScale().x : 1.0f; },
                               [button](float v) {
                                   if (button) button->transform()->localScale(glm::vec3(v, v, 1.0f));
                               },
                               kPulseScale, kPulseTime)
                 .SetLoops(-1, engine::LoopType::Yoyo)
                 .SetEase(engine::Ease::InOutSine)
                 .SetUpdate(true);
}

void UIMainScreen::StopPulse() {
    pulse_.Kill();
    // Killing the tween can leave the button mid-breath, at 1.03 say. The next pulse reads its
    // starting scale from the button, so without this it would swing between 1.03 and 1.05.
    if (playBtn) playBtn->transform()->localScale(glm::vec3(1.0f));
}

}  // namespace game
