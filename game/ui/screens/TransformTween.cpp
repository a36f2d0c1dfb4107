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
        engine::Handle<engine::Transform> t(tran);
        there.OnComplete([t, from, leg] {
            if (t) engine::ScaleTo(*t.get(), from, leg).SetUpdate(true).SetEase(engine::Ease::InQuad);
        });
    }
    return there;
}

}  // namespace game
