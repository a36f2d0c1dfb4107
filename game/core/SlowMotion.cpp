#include "game/core/SlowMotion.h"

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

namespace game {

void SlowMotion::To(float from, float to, float seconds, float delay, std::function<void()> done) {
    auto set = [](float v) { engine::Time::timeScale(v); };
    engine::TweenHandle t = from < 0.0f
                                ? engine::Tween::To([] { return engine::Time::timeScale(); }, set, to, seconds)
                                : engine::Tween::Value(from, to, seconds, set);
    t.SetEase(engine::Ease::OutCubic).SetUpdate(true).SetDelay(delay);
    if (done) t.OnComplete(std::move(done));
}

}  // namespace game
