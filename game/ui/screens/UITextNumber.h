#pragma once
// A label that counts: from one whole number to another over a given time, each value shown
// through a format ("{0}" is the plain number, "+{0}" a gain). The coin counter is one.
//
//   coins->DOAnimation(120, 170, 0.5f, 0.0f, "{0}", done);   // counts up over half a second
//   coins->DOAnimation(0, 170, 0.0f, 0.0f, "{0}", nullptr);  // shows 170 now
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Text.h"

namespace game {

class UITextNumber : public engine::Component {
public:
    // ---- Designer fields.
    engine::Handle<engine::Text> text;  // the label; the one on this object when left empty

    // Counts from `startValue` to `endValue` over `timeAnimation` seconds (real time) once
    // `delayTime` has passed; the start value shows at once. A new count replaces one still
    // running, so the label never jumps back to an older total. A time of 0 (or less) shows the
    // end value now. `onDone` runs when the end value is shown.
    void DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime,
                     const std::string& fomat, std::function<void()> onDone = nullptr);

    // The number shown now, and whether a count is still running.
    int value() const { return value_; }
    bool isCounting() const { return count_.IsActive(); }

    void Awake() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "UITextNumber"; }

private:
    void Show(int v, const std::string& fomat);

    int value_ = 0;
    engine::TweenHandle count_;
};

}  // namespace game
