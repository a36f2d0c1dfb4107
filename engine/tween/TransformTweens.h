#pragma once
// Tweens of a transform's position, scale and rotation. Each one has the transform as its
// target, so Tween::Kill(transform) ends it and it dies with the transform's object.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TweenHandle.h"

namespace engine {

class Transform;

enum class RotateMode {
    Fast,           // to the end rotation the short way (a quaternion slerp)
    FastBeyond360,  // through the euler angles as given, so 0 -> 720 on y spins twice
};

// World position.
TweenHandle MoveTo(Transform& t, glm::vec3 end, float duration, bool snapping = false);
TweenHandle MoveXTo(Transform& t, float x, float duration, bool snapping = false);
TweenHandle MoveYTo(Transform& t, float y, float duration, bool snapping = false);
TweenHandle MoveZTo(Transform& t, float z, float duration, bool snapping = false);
// Local position.
TweenHandle LocalMoveTo(Transform& t, glm::vec3 end, float duration, bool snapping = false);
TweenHandle LocalMoveXTo(Transform& t, float x, float duration, bool snapping = false);
TweenHandle LocalMoveYTo(Transform& t, float y, float duration, bool snapping = false);
TweenHandle LocalMoveZTo(Transform& t, float z, float duration, bool snapping = false);

// Local scale.
TweenHandle ScaleTo(Transform& t, glm::vec3 end, float duration);
TweenHandle ScaleTo(Transform& t, float uniform, float duration);
TweenHandle ScaleXTo(Transform& t, float x, float duration);
TweenHandle ScaleYTo(Transform& t, float y, float duration);
TweenHandle ScaleZTo(Transform& t, float z, float duration);

// World and local rotation, by euler angles in degrees or by quaternion (always the short way).
TweenHandle RotateTo(Transform& t, glm::vec3 eulerDegrees, float duration,
                     RotateMode mode = RotateMode::Fast);
TweenHandle RotateTo(Transform& t, glm::quat end, float duration);
TweenHandle LocalRotateTo(Transform& t, glm::vec3 eulerDegrees, float duration,
                          RotateMode mode = RotateMode::Fast);
TweenHandle LocalRotateTo(Transform& t, glm::quat end, float duration);

// Shakes the local position and returns it to where it was; see ShakeTween. `vibrato` is shakes
// a second, `randomness` how far (degrees) each shake may turn from straight back.
TweenHandle ShakePosition(Transform& t, float duration, float strength, int vibrato = 10,
                          float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
TweenHandle ShakePosition(Transform& t, float duration, glm::vec3 strength, int vibrato = 10,
                          float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

}  // namespace engine
