/*
 * Builds tweens for a transform by wrapping its getters and setters in lambdas and handing them to
 * Tween::To, then tagging the result with the transform as target. Whole-vector tweens write every
 * component, while single-axis ones share a helper that changes one component and keeps the
 * others. Position shakes take another path: they build a ShakeTween and add it to the current
 * manager directly. The functions return the handle, so callers can go on configuring the tween.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/Transform.h"
#include "engine/tween/ShakeTween.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
// The setters below capture the raw transform: the tween's target check runs before every
// call, so they never reach a destroyed one.
TweenHandle OnTarget(Transform& t, TweenHandle h) { return h.SetTarget(&t); }

// One axis of a vector property: the other axes are read fresh on every step, so another
// tween on another axis can run alongside.
template <class Get, class Put>
TweenHandle Axis(Transform& t, int axis, float end, float duration, Get get, Put put) {
    // The lambdas keep the address because they outlive this call; capturing t by value would copy
    // the transform itself.
    Transform* p = &t;
    return OnTarget(t, Tween::To([p, axis, get] { return get(*p)[axis]; },
                                 [p, axis, get, put](float v) {
                                     // A MoveXTo and a MoveYTo can therefore share one transform.
                                     // A MoveTo running beside them writes all three components
                                     // and would compete with both.
                                     glm::vec3 value = get(*p);
                                     value[axis] = v;
                                     put(*p, value);
                                 },
                                 end, duration));
}

// The getter and setter share one overloaded name, which a template parameter cannot choose
// between, so each is wrapped in its own lambda.
auto kPosition = [](const Transform& t) { return t.position(); };
auto kSetPosition = [](Transform& t, const glm::vec3& v) { t.position(v); };
auto kLocalPosition = [](const Transform& t) { return t.localPosition(); };
auto kSetLocalPosition = [](Transform& t, const glm::vec3& v) { t.localPosition(v); };
auto kLocalScale = [](const Transform& t) { return t.localScale(); };
auto kSetLocalScale = [](Transform& t, const glm::vec3& v) { t.localScale(v); };
}  // namespace

// The start is read when the tween starts, not here, so a move made during a delay is taken into
// account.
TweenHandle MoveTo(Transform& t, glm::vec3 end, float duration, bool snapping) {
    Transform* p = &t;
    return OnTarget(t, Tween::To([p] { return p->position(); }, [p](glm::vec3 v) { p->position(v); }, end,
                                 duration))
        .SetSnapping(snapping);
}
// Axis numbers follow glm's indexing: 0 is x, 1 is y and 2 is z.
TweenHandle MoveXTo(Transform& t, float x, float duration, bool snapping) {
    return Axis(t, 0, x, duration, kPosition, kSetPosition).SetSnapping(snapping);
}
TweenHandle MoveYTo(Transform& t, float y, float duration, bool snapping) {
    return Axis(t, 1, y, duration, kPosition, kSetPosition).SetSnapping(snapping);
}
TweenHandle MoveZTo(Transform& t, float z, float duration, bool snapping) {
    return Axis(t, 2, z, duration, kPosition, kSetPosition).SetSnapping(snapping);
}

TweenHandle LocalMoveTo(Transform& t, glm::vec3 end, float duration, bool snapping) {
    Transform* p = &t;
    return OnTarget(t, Tween::To([p] { return p->localPosition(); },
                                 [p](glm::vec3 v) { p->localPosition(v); }, end, duration))
        .SetSnapping(snapping);
}
// Same helper as the world version, but the axis is the parent's, so the transform follows its
// parent while it moves.
TweenHandle LocalMoveXTo(Transform& t, float x, float duration, bool snapping) {
    return Axis(t, 0, x, duration, kLocalPosition, kSetLocalPosition).SetSnapping(snapping);
}
TweenHandle LocalMoveYTo(Transform& t, float y, float duration, bool snapping) {
    return Axis(t, 1, y, duration, kLocalPosition, kSetLocalPosition).SetSnapping(snapping);
}
TweenHandle LocalMoveZTo(Transform& t, float z, float duration, bool snapping) {
    return Axis(t, 2, z, duration, kLocalPosition, kSetLocalPosition).SetSnapping(snapping);
}

TweenHandle ScaleTo(Transform& t, glm::vec3 end, float duration) {
    Transform* p = &t;
    return OnTarget(
        t, Tween::To([p] { return p->localScale(); }, [p](glm::vec3 v) { p->localScale(v); }, end, duration));
}
// Only the end is uniform. Each axis starts from its own value, so (1, 2, 4) scaled to 2 grows on
// x, holds on y and shrinks on z.
TweenHandle ScaleTo(Transform& t, float uniform, float duration) {
    return ScaleTo(t, glm::vec3(uniform), duration);
}
// Reads the other two scale components back on each step, so x can stretch while another tween
// changes y.
TweenHandle ScaleXTo(Transform& t, float x, float duration) {
    return Axis(t, 0, x, duration, kLocalScale, kSetLocalScale);
}
TweenHandle ScaleYTo(Transform& t, float y, float duration) {
    return Axis(t, 1, y, duration, kLocalScale, kSetLocalScale);
}
TweenHandle ScaleZTo(Transform& t, float z, float duration) {
    return Axis(t, 2, z, duration, kLocalScale, kSetLocalScale);
}

TweenHandle RotateTo(Transform& t, glm::quat end, float duration) {
    Transform* p = &t;
    return OnTarget(
        t, Tween::To([p] { return p->rotation(); }, [p](glm::quat q) { p->rotation(q); }, end, duration));
}
// The mode decides what is interpolated. As a quaternion, 720 degrees is the same orientation as
// 0, so Fast would show no turn between them; blending the angles themselves passes through 360
// halfway under a linear ease.
TweenHandle RotateTo(Transform& t, glm::vec3 eulerDegrees, float duration, RotateMode mode) {
    if (mode == RotateMode::Fast) return RotateTo(t, EulerToQuat(eulerDegrees), duration);
    Transform* p = &t;
    // The start is whatever angles eulerAngles() reports when the tween starts. One orientation
    // can be written as several triples, so the path depends on that reading as well as on the
    // end.
    return OnTarget(t, Tween::To([p] { return p->eulerAngles(); }, [p](glm::vec3 e) { p->eulerAngles(e); },
                                 eulerDegrees, duration));
}
TweenHandle LocalRotateTo(Transform& t, glm::quat end, float duration) {
    Transform* p = &t;
    return OnTarget(t, Tween::To([p] { return p->localRotation(); },
                                 [p](glm::quat q) { p->localRotation(q); }, end, duration));
}
// Same choice as RotateTo, measured against the parent: Fast goes through the quaternion overload,
// the other mode blends the three local angles.
TweenHandle LocalRotateTo(Transform& t, glm::vec3 eulerDegrees, float duration, RotateMode mode) {
    if (mode == RotateMode::Fast) return LocalRotateTo(t, EulerToQuat(eulerDegrees), duration);
    Transform* p = &t;
    return OnTarget(t, Tween::To([p] { return p->localEulerAngles(); },
                                 [p](glm::vec3 e) { p->localEulerAngles(e); }, eulerDegrees, duration));
}

TweenHandle ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                          bool snapping, bool fadeOut) {
    // The explicit vec3 selects the other overload; passing the float on would call this function
    // again.
    return ShakePosition(t, duration, glm::vec3(strength), vibrato, randomness, snapping, fadeOut);
}
TweenHandle ShakePosition(Transform& t, float duration, glm::vec3 strength, int vibrato, float randomness,
                          bool snapping, bool fadeOut) {
    // One manager supplies both the random generator and the home of the tween. The points are
    // drawn from that generator right here, so the order in which shakes are created affects their
    // paths, even if they start later.
    TweenManager& m = TweenManager::Current();
    return OnTarget(t, m.Add(std::make_shared<ShakeTween>(t, duration, strength, vibrato, randomness,
                                                          snapping, fadeOut, m.random())));
}

}  // namespace engine
