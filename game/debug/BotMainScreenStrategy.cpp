/*
 * Taps play once the bot's reaction time has passed, its last tap is over 1.5 seconds old and the
 * screen reports IsShow.
 */
#include "game/debug/BotMainScreenStrategy.h"

#include "engine/core/Scene.h"
#include "game/debug/AutoPilot.h"

namespace game {

namespace {
UIMainScreen* FindMainScreen() {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
        if (!scene) continue;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            if (auto* m = root->GetComponentInChildren<UIMainScreen>(true)) return m;
    }
    return nullptr;
}
}  // namespace

void BotMainScreenStrategy::Frame(AutoPilot& bot) {
    if (bot.onScreen() < bot.reaction() || bot.sinceTap() <= 1.5f) return;
    // The screen found is kept between frames; the loaded scenes are searched again only while the
    // handle is empty.
    if (!mainScreen_) mainScreen_ = FindMainScreen();
    UIMainScreen* main = mainScreen_.get();
    if (main && main->Status() == UIAnimStatus::IsShow) bot.TapIfReady(main->playBtn.get());
}

}  // namespace game
