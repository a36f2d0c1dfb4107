#include "game/ui/screens/UIMainScreen.h"

#include <memory>

#include "engine/content/Content.h"
#include "game/core/GameStateManager.h"
#include "game/data/DataManager.h"
#include "game/gameplay/events/MessageGSReady.h"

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
    if (wired_ && playBtn) playBtn->onClick.RemoveListener(engine::Bind<&UIMainScreen::Play>(this));
}

void UIMainScreen::Play() {
    if (playBtn) playBtn->interactable(false);
    MessageGSReady ready;
    if (std::shared_ptr<StageData> stage = DataManager::CurrentStage()) ready.stageIndex = stage->index;
    GameStateManager::Ready(ready);
}

void UIMainScreen::Show(Callback onStart, Callback onCompleted) {
    if (anim) anim->Show(std::move(onStart), std::move(onCompleted), true);
    if (playBtn) playBtn->interactable(true);
}

void UIMainScreen::Hide() {
    if (anim) anim->Hide();
}

}  // namespace game
