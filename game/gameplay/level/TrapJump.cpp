/*
 * Runs two endless tweens on one block, a hop in y and a drift in x, and computes the same path in
 * closed form for PoseIn. Both count from `startedAt_`, which Start sets and OnDisable clears.
 */
#include "game/gameplay/level/TrapJump.h"

#include <cmath>

#include "engine/content/Registry.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace game {

THRONG_COMPONENT(TrapJump, field("tfObject", &TrapJump::tfObject), field("posStart", &TrapJump::posStart),
                 field("posEnd", &TrapJump::posEnd), field("jumpPower", &TrapJump::jumpPower),
                 field("curve", &TrapJump::curve));

void TrapJump::Start() {
    engine::Transform* tf = tfObject.get();
    if (!tf) return;
    tf->localPosition(posStart);
    startedAt_ = engine::Time::time();
    // The curve shapes each hop: 0 on the ground, 1 at jumpPower.
    engine::LocalMoveYTo(*tf, jumpPower, 1.0f).SetEase(curve).SetLoops(-1, engine::LoopType::Restart);
    glm::vec3 p = tf->localPosition();
    p.x = posStart.x;
    tf->localPosition(p);
    engine::LocalMoveXTo(*tf, posEnd.x, 1.0f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void TrapJump::OnDisable() {
    if (engine::Transform* tf = tfObject.get()) engine::Tween::Kill(tf);
    startedAt_ = -1.0f;  // it stands where it stopped
}

// Until Start has run with a part, and after OnDisable, this is simply the live pose.
TrapPose TrapJump::PoseIn(float seconds) const {
    TrapPose pose;
    const engine::Transform* tf = tfObject.get();
    if (!tf) return pose;
    pose.localPosition = tf->localPosition();
    pose.localRotation = tf->localRotation();
    pose.localScale = tf->localScale();
    if (startedAt_ < 0.0f) return pose;
    const float t = engine::Time::time() - startedAt_ + seconds;
    const float hop = t - std::floor(t);
    // jumpPower is a local height, not a distance added to the start: from y = 0.5 with jumpPower
    // 2.5, a curve value of 0.5 gives 1.5.
    pose.localPosition.y = posStart.y + (jumpPower - posStart.y) * curve.Evaluate(hop);
    // There and back, one second each way.
    const float drift = std::fmod(t, 2.0f);
    // Folds the two-second cycle into 0 to 1 and back: at t = 3.25 drift is 1.25 and u is 0.75, so
    // a block going from x = 0 to 4 is at 3.
    const float u = drift < 1.0f ? drift : 2.0f - drift;
    pose.localPosition.x = posStart.x + (posEnd.x - posStart.x) * u;
    return pose;
}

}  // namespace game
