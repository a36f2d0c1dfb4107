/*
 * Alternates a tweened leg with a timed rest. Start aims at maxScale and calls Leg, whose tween
 * starts RestThenTurn on completion, and that picks the other end and calls Leg again. Each phase
 * records when it began and whether it is a rest, so PoseIn can play the cycle forward on local
 * copies without disturbing it.
 */
#include "game/gameplay/level/TrapScale.h"

#include "engine/content/Registry.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace game {

THRONG_COMPONENT(TrapScale, field("tfScale", &TrapScale::tfScale), field("mesh", &TrapScale::mesh),
                 field("timeLoop", &TrapScale::timeLoop), field("minScale", &TrapScale::minScale),
                 field("maxScale", &TrapScale::maxScale), field("speed", &TrapScale::speed),
                 field("typeEase", &TrapScale::typeEase), field("temp", &TrapScale::temp));

namespace {
bool Same(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
}  // namespace

// The first leg grows from whatever scale the part was given.
void TrapScale::Start() {
    temp = maxScale;
    Leg();
}

void TrapScale::Leg() {
    engine::Transform* tf = tfScale.get();
    if (!tf) return;
    legFrom_ = tf->localScale();
    phaseStart_ = engine::Time::time();
    resting_ = false;
    started_ = true;
    engine::ScaleTo(*tf, temp, speed).SetEase(typeEase).OnComplete([this] {
        resting_ = true;
        phaseStart_ = engine::Time::time();
        StartRoutine(RestThenTurn());
    });
}

engine::Routine TrapScale::RestThenTurn() {
    co_await engine::WaitForSeconds(timeLoop);
    // Having rested at maxScale, the next leg shrinks. The collider switches only here, after the
    // rest, so it stays as the last leg had it until the part turns.
    const bool shrink = Same(temp, maxScale);
    temp = shrink ? minScale : maxScale;
    if (engine::Collider* c = mesh.get()) c->enabled(!shrink);
    Leg();
}

TrapPose TrapScale::PoseIn(float seconds) const {
    TrapPose pose;
    const engine::Transform* tf = tfScale.get();
    if (!tf) return pose;
    pose.localPosition = tf->localPosition();
    pose.localRotation = tf->localRotation();
    pose.localScale = tf->localScale();
    const engine::Collider* collider = mesh.get();
    pose.harmful = !collider || collider->enabled();
    // A cycle of no length would never use up t, so the present pose is the answer, as it is
    // before the first leg and while disabled.
    if (!started_ || !enabled() || speed + timeLoop <= 0.0f) return pose;
    glm::vec3 from = legFrom_, to = temp;
    bool resting = resting_;
    float t = engine::Time::time() - phaseStart_ + seconds;
    // Each step spends one leg and one rest, up to 64 of them. With speed 1 and timeLoop 2, asking
    // 3 s ahead from 0.5 s into a growing leg gives t = 3.5: the leg takes 1, the rest 2, and 0.5
    // is left in the shrinking leg.
    for (int step = 0; step < 64; ++step) {
        if (!resting) {
            if (t < speed) break;
            t -= speed;
            resting = true;
        }
        if (t < timeLoop) break;
        t -= timeLoop;
        from = to;
        to = Same(to, maxScale) ? minScale : maxScale;
        resting = false;
    }
    // A rest sits exactly at its end; testing speed first avoids dividing by zero.
    pose.localScale =
        resting || speed <= 0.0f ? to : from + (to - from) * engine::EvaluateEase(typeEase, t / speed);
    // Growing and large it hurts; shrinking and small it does not (when it has a switched collider).
    if (collider) pose.harmful = Same(to, maxScale);
    return pose;
}

// Either half of the cycle may be pending, the tween during a leg or the routine during a rest, so
// both are stopped.
void TrapScale::OnDisable() {
    if (engine::Transform* tf = tfScale.get()) engine::Tween::Kill(tf);
    StopAllRoutines();
}

}  // namespace game
