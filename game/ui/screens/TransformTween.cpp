#include "game/ui/screens/TransformTween.h"

#include "engine/content/Registry.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace game {

THRONG_COMPONENT(TransformTween);

engine::TweenHandle TransformTween::DoScale(engine::Transform* tran, float from, float to, float time,
                                            float delay, bool autoReverse) {
    if (!tran) return {};
    engine::Tween::Kill(tran);
    tran->localScale(glm::vec3(from));
    const float leg = autoReverse ? time * 0.5f : time;
    auto there =
        engine::ScaleTo(*tran, to, leg).SetDelay(delay).SetUpdate(true).SetEase(engine::Ease::OutQuad);
    if (autoReverse) {
        // The way back starts when the way there completes, which it does only right after it
        // has set the transform's scale: the transform is there. Kept this small, the callback
        // lives inside the function (the score pops at every kill of a fight).
        there.OnComplete([tran, from, leg] {
            engine::ScaleTo(*tran, from, leg).SetUpdate(true).SetEase(engine::Ease::InQuad);
        });
    }
    return there;
}

}  // namespace game
