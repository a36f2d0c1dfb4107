/*
 * Counts a label from one number to another with a value tween. The start, the steps and the end
 * all go through Show, so value_ and the label change together, while count_ holds the tween that
 * may still be running.
 */
#include "game/ui/screens/UITextNumber.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/tween/Tween.h"
#include "game/ui/framework/UIAnimation.h"

namespace game {

THRONG_COMPONENT(UITextNumber, field("text", &UITextNumber::text));

void UITextNumber::Awake() {
    if (!text) text = GetComponent<engine::Text>();
}

void UITextNumber::Show(int v, const std::string& fomat) {
    value_ = v;
    if (text) text->text(UIAnimation::FormatNumber(fomat, v));
}

void UITextNumber::DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime,
                               const std::string& fomat, std::function<void()> onDone) {
    // Comes before the zero-time branch too: an older count left running would write over the end
    // value shown there.
    count_.Kill();
    if (timeAnimation <= 0.0f) {
        Show(endValue, fomat);
        if (onDone) onDone();
        return;
    }
    Show(startValue, fomat);
    engine::Handle<UITextNumber> self(this);
    count_ = engine::Tween::Value(static_cast<float>(startValue), static_cast<float>(endValue), timeAnimation,
                                  [self, fomat](float v) {
                                      // Rounds to the nearest whole number, so 144.6 shows as 145
                                      // where a plain cast would give 144.
                                      if (self) self->Show(static_cast<int>(std::lround(v)), fomat);
                                  })
                 .SetDelay(delayTime)
                 .SetUpdate(true)
                 .SetEase(engine::Ease::Linear)
                 .SetTarget(this)
                 .OnComplete([self, endValue, fomat, onDone] {
                     // Shows the whole number itself, since a float holds integers exactly only up
                     // to 16,777,216.
                     if (self) self->Show(endValue, fomat);
                     if (onDone) onDone();
                 });
}

}  // namespace game
