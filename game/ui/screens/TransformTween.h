#pragma once
// A small pop for any transform: scale from one size to another and, when asked, back again.
// The score text uses it for its bump on every new score.
//
//   TransformTween::DoScale(scoreTransform, 1.0f, 1.15f, 0.25f, 0.01f, /*autoReverse=*/true);
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"

namespace game {

class TransformTween : public engine::Component {
public:
    // Uniform scale `from` -> `to` over `time` (real time, so it also pops in a pause) after
    // `delay`; with `autoReverse` the way there takes half of `time` and the way back the other
    // half, ending at `from`. Tweens already running on the transform are stopped first, so a
    // fast run of pops never leaves the text stuck at a larger size.
    static engine::TweenHandle DoScale(engine::Transform* tran, float from, float to, float time, float delay,
                                       bool autoReverse);
    // The same on this component's own transform.
    engine::TweenHandle DoScale(float from, float to, float time, float delay, bool autoReverse) {
        return DoScale(transform(), from, to, time, delay, autoReverse);
    }

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TransformTween"; }
};

}  // namespace game
