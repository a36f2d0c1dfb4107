#include "game/core/SlowMotion.h"

#include "engine/tween/Tween.h"
#include "game/core/GameCoreManager.h"

namespace game {

void SlowMotion::To(float from, float to, float seconds, float delay, std::function<void()> done) {
    // Through the core manager: on the real clock this runs on through a pause, which must hold.
    auto set = [](float v) { GameCoreManager::TimeScale(v); };
    engine::TweenHandle t =
        from < 0.0f ? engine::Tween::To([] { return GameCoreManager::TimeScale(); }, set, to, seconds)
                    : engine::Tween::Value(from, to, seconds, set);
    t.SetEase(engine::Ease::OutCubic).SetUpdate(true).SetDelay(delay);
    if (done) t.OnComplete(std::move(done));
}

}  // namespace game
