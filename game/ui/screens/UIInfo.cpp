/*
 * Keeps the stage number and progress bar in step with the run. Ready sets the number and empties
 * the bar, move events fill it during Play, and Finishing hands it to a tween that runs it to the
 * end. That tween is targeted at this game object, which is how the later Kill calls find it.
 */
#include "game/ui/screens/UIInfo.h"

#include "engine/content/Registry.h"
#include "engine/tween/Tween.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/localization/LocalizedManager.h"
#include "game/state/GameStateManager.h"
#include "game/ui/framework/UIToast.h"

namespace game {

THRONG_COMPONENT(UIInfo, field("stageTxt", &UIInfo::stageTxt), field("processSld", &UIInfo::processSld));

void UIInfo::Awake() {
    GameStateManager::OnStateChanged.Add(engine::Bind<&UIInfo::HandleStateChanged>(this));
    RegisterListener(EventID::OnMove, engine::Bind<&UIInfo::HandleMove>(this));
    listening_ = true;
}

// The strip listens for its whole life; a strip that goes with its scene must not be called after.
void UIInfo::OnDestroy() {
    if (!listening_) return;
    listening_ = false;
    GameStateManager::OnStateChanged.Remove(engine::Bind<&UIInfo::HandleStateChanged>(this));
    RemoveListener(EventID::OnMove, engine::Bind<&UIInfo::HandleMove>(this));
    engine::Tween::Kill(gameObject());
}

void UIInfo::HandleMove(const EventParam& param) {
    // Outside Play the bar belongs to the state handler; a late move event during Finishing would
    // otherwise pull against the tween.
    if (GameStateManager::CurrentState() != GameState::Play) return;
    const float* progress = param.TryAs<float>();
    if (progress && processSld) processSld->value(*progress);
}

void UIInfo::HandleStateChanged(GameState current, GameState, const StateData&) {
    switch (current) {
        case GameState::Ready: {
            UserData* user = DataManager::UserData();
            // The stored level counts from zero: level 4 shows "5", and without user data the
            // strip shows "1".
            if (stageTxt) stageTxt->text(std::to_string((user ? user->level : 0) + 1));
            if (processSld) processSld->value(0.0f);
            engine::Tween::DelayedCall(
                1.0f, [] { UIToast::ShowNotice(LocalizedManager::Key("ingame_LetsGo")); }, /*unscaled=*/true);
            break;
        }
        case GameState::Finishing: {
            // Clears an earlier fill so that two tweens never drive the slider together.
            engine::Tween::Kill(gameObject());
            if (!processSld) break;
            engine::Handle<engine::Slider> slider = processSld;
            // Starts from wherever the bar stands, so a run ending at 0.8 covers the last 0.2 in
            // one second. If the slider is gone, the getter answers with the end value.
            engine::Tween::To([slider] { return slider ? slider->value() : 1.0f; },
                              [slider](float v) {
                                  if (slider) slider->value(v);
                              },
                              1.0f, 1.0f)
                .SetTarget(gameObject())
                .SetUpdate(true);
            break;
        }
        case GameState::Init:
            // Stops a fill still under way; the bar keeps the value it had reached.
            engine::Tween::Kill(gameObject());
            break;
        default:
            break;
    }
}

}  // namespace game
