/*
 * Rotates a trap's part with chained tweens and can foretell its pose. A looping trap goes from
 * Start through min, max and a rest, then round again; a plate's trap waits for OnTrapNote and
 * swings to max. BeginPhase records each step's kind, start time and start rotation, and PoseIn
 * replays the cycle from that record without moving the part.
 */
#include "game/gameplay/level/TrapDoRotate.h"

#include "engine/content/Registry.h"
#include "engine/core/Delegate.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/events/EventDispatcher.h"

namespace game {

THRONG_COMPONENT(TrapDoRotate, field("tfObject", &TrapDoRotate::tfObject),
                 field("timeLoop", &TrapDoRotate::timeLoop), field("minRotate", &TrapDoRotate::minRotate),
                 field("maxRotate", &TrapDoRotate::maxRotate),
                 field("speedDoRotate", &TrapDoRotate::speedDoRotate),
                 field("typeEase", &TrapDoRotate::typeEase), field("isAction", &TrapDoRotate::isAction),
                 field("parent", &TrapDoRotate::parent));

void TrapDoRotate::OnEnable() {
    // OnDisable removes this listener under the same test, so `isAction` must keep its value while
    // the component is enabled.
    if (isAction) RegisterListener(EventID::OnTrapNote, engine::Bind<&TrapDoRotate::OnTrapNote>(this));
}

void TrapDoRotate::Start() {
    if (!isAction) SwingToMin();
}

void TrapDoRotate::SwingToMin() {
    engine::Transform* tf = tfObject.get();
    if (!tf) return;
    // Called before the tween is made, so that the recorded start rotation is the one the swing
    // leaves from. The first swing starts from the part's placed rotation, not from maxRotate.
    BeginPhase(ToMin);
    engine::LocalRotateTo(*tf, minRotate, speedDoRotate).SetEase(typeEase).OnComplete([this] {
        onComplete.Invoke();
        // Looked up again because listeners have just run and the part may be gone.
        engine::Transform* t = tfObject.get();
        if (!t) return;
        BeginPhase(ToMax);
        engine::LocalRotateTo(*t, maxRotate, speedDoRotate).SetEase(typeEase).OnComplete([this] {
            BeginPhase(Rest);
            StartRoutine(RestThenSwing());
        });
    });
}

engine::Routine TrapDoRotate::RestThenSwing() {
    co_await engine::WaitForSeconds(timeLoop);
    SwingToMin();
}

void TrapDoRotate::OnTrapNote(const EventParam& param) {
    engine::GameObject* mine = parent.get();
    // Every plate posts the same event; only the one naming this trap's parent counts. Without a
    // parent the trap ignores all of them.
    if (!mine || param.gameObject() != mine) return;
    if (engine::Transform* tf = tfObject.get()) {
        BeginPhase(Swung);
        engine::LocalRotateTo(*tf, maxRotate, speedDoRotate).SetEase(typeEase);
    }
}

void TrapDoRotate::BeginPhase(int phase) {
    phase_ = phase;
    phaseStart_ = engine::Time::time();
    if (const engine::Transform* tf = tfObject.get()) swingFrom_ = tf->localRotation();
}

// Starts from the live pose and replaces only the rotation. An idle or disabled trap returns the
// live pose as it is.
TrapPose TrapDoRotate::PoseIn(float seconds) const {
    TrapPose pose;
    const engine::Transform* tf = tfObject.get();
    if (!tf) return pose;
    pose.localPosition = tf->localPosition();
    pose.localRotation = tf->localRotation();
    pose.localScale = tf->localScale();
    if (phase_ == Idle || !enabled()) return pose;
    const glm::quat minQ = engine::EulerToQuat(minRotate), maxQ = engine::EulerToQuat(maxRotate);
    const float swing = speedDoRotate;
    auto eased = [&](const glm::quat& a, const glm::quat& b, float t) {
        return swing <= 0.0f ? b : glm::slerp(a, b, engine::EvaluateEase(typeEase, t / swing));
    };
    // Time since the current phase began, moved ahead by `seconds`.
    float t = engine::Time::time() - phaseStart_ + seconds;
    if (phase_ == Swung) {
        pose.localRotation = t < swing ? eased(swingFrom_, maxQ, t) : maxQ;
        return pose;
    }
    // A cycle of no length would never use up the time, so the part's present pose is returned.
    if (2.0f * swing + timeLoop <= 0.0f) return pose;
    int phase = phase_;
    glm::quat from = swingFrom_;
    // Takes whole phases off the time until the rest fits into one. With swings of 1 s, a rest of
    // 0.5 s and t = 2.2 at the start of ToMin, the two swings leave 0.2, which falls in the rest:
    // maxRotate. After 64 phases it settles for maxRotate.
    for (int step = 0; step < 64; ++step) {
        const float length = phase == Rest ? timeLoop : swing;
        if (t < length) {
            pose.localRotation = phase == ToMin   ? eased(from, minQ, t)
                                 : phase == ToMax ? eased(from, maxQ, t)
                                                  : maxQ;
            return pose;
        }
        t -= length;
        from = phase == ToMin ? minQ : maxQ;
        phase = phase == ToMin ? ToMax : phase == ToMax ? Rest : ToMin;
    }
    pose.localRotation = maxQ;
    return pose;
}

TrapPose TrapDoRotate::SwungPose() const {
    TrapPose pose;
    if (const engine::Transform* tf = tfObject.get()) {
        pose.localPosition = tf->localPosition();
        pose.localScale = tf->localScale();
    }
    pose.localRotation = engine::EulerToQuat(maxRotate);
    return pose;
}

// The tween and the waiting routine both have to stop, since either one would lead on to the next
// swing.
void TrapDoRotate::OnDisable() {
    if (isAction) RemoveListener(EventID::OnTrapNote, engine::Bind<&TrapDoRotate::OnTrapNote>(this));
    if (engine::Transform* tf = tfObject.get()) engine::Tween::Kill(tf);
    StopAllRoutines();
}

}  // namespace game
