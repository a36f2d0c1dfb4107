/*
 * Works out a whole shake in advance as a list of offsets, then plays it back by blending between
 * neighbouring points. Random numbers are drawn only in the constructor, so looping tweens repeat
 * the same path. Capture stores the resting position, and Apply adds the blended offset to it
 * rather than to the current position, so errors do not build up.
 */
#include "engine/tween/ShakeTween.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Any unit vector at right angles to `d`.
glm::vec3 Perpendicular(const glm::vec3& d) {
    // A helper nearly parallel to d would make the cross product almost zero and normalising it
    // unreliable, so y takes over once d lies close to x.
    const glm::vec3 helper = std::abs(d.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(d, helper));
}
}  // namespace

ShakeTween::ShakeTween(Transform& transform, float duration, glm::vec3 strength, int vibrato,
                       float randomness, bool snapping, bool fadeOut, Rng& random)
    : TweenCore(duration), transform_(&transform) {
    // The sign of strength is dropped because BuildPoints treats an axis as free only when its
    // strength is above 0.
    BuildPoints(glm::abs(strength), vibrato, randomness, fadeOut, random);
    // The zigzag carries its own rhythm; an ease on top would bunch the shakes up.
    SetDefaults(Ease::Linear, snapping);
}

void ShakeTween::BuildPoints(glm::vec3 strength, int vibrato, float randomness, bool fadeOut, Rng& random) {
    // A vibrato of 10 over 0.5 s gives 5 segments and 6 points. The minimum of 2 leaves at least
    // one point between the two resting ends.
    const int segments =
        std::max(2, static_cast<int>(std::lround(static_cast<float>(std::max(vibrato, 0)) * duration())));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    const glm::bvec3 free(strength.x > 0.0f, strength.y > 0.0f, strength.z > 0.0f);
    const int freeAxes = int(free.x) + int(free.y) + int(free.z);

    points_.assign(static_cast<std::size_t>(segments) + 1, glm::vec3(0.0f));
    if (freeAxes == 0) return;

    // The direction lives only on the axes that may move.
    auto confine = [&](glm::vec3 d) {
        d = glm::vec3(free.x ? d.x : 0.0f, free.y ? d.y : 0.0f, free.z ? d.z : 0.0f);
        const float len = glm::length(d);
        // A direction almost entirely along the fixed axes has nothing left to normalise, so the
        // first free axis stands in.
        if (len > 1e-6f) return d / len;
        return glm::vec3(free.x ? 1.0f : 0.0f, free.x ? 0.0f : (free.y ? 1.0f : 0.0f),
                         free.x || free.y ? 0.0f : 1.0f);
    };
    // With one fixed axis the shake is flat: turn about that axis so it stays in its plane.
    const glm::vec3 planeNormal = freeAxes == 2 ? glm::vec3(!free.x, !free.y, !free.z) : glm::vec3(0.0f);

    glm::vec3 dir = confine(random.OnUnitSphere());
    for (int k = 1; k < segments; ++k) {
        if (k > 1) {
            const float angle = random.Range(-randomness, randomness) * kDegToRad;
            glm::vec3 axis;
            if (freeAxes == 2) {
                axis = planeNormal;
            } else if (freeAxes == 3) {
                // A random axis at right angles to the direction.
                const glm::vec3 p = Perpendicular(dir);
                const glm::vec3 q = glm::cross(dir, p);
                const float spin = random.Range(0.0f, 360.0f) * kDegToRad;
                axis = std::cos(spin) * p + std::sin(spin) * q;
            }
            dir = -dir;
            // With one free axis there is nothing to turn about: the direction just flips, and
            // axis stays unset and unread.
            if (freeAxes > 1) dir = confine(glm::angleAxis(angle, axis) * dir);
        }
        // With 5 segments the fading sizes are 0.8, 0.6, 0.4 and 0.2.
        const float size = fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(segments) : 1.0f;
        points_[static_cast<std::size_t>(k)] = dir * strength * size;
    }
}

void ShakeTween::Capture() {
    if (transform_) origin_ = transform_->localPosition();
}

void ShakeTween::Apply(float p) {
    if (!transform_) return;
    // Writes the stored origin itself at both ends, so no rounding is left behind.
    if (p <= 0.0f || p >= 1.0f) {
        transform_->localPosition(origin_);
        return;
    }
    const float x = p * static_cast<float>(points_.size() - 1);
    // With 6 points, p = 0.5 gives x = 2.5, halfway between points 2 and 3. The cap keeps k + 1
    // inside the list.
    const std::size_t k = std::min(static_cast<std::size_t>(x), points_.size() - 2);
    glm::vec3 offset = glm::mix(points_[k], points_[k + 1], x - static_cast<float>(k));
    // Rounds the offset, not the position, so an origin of 0.3 keeps its fraction.
    if (snapping()) offset = glm::round(offset);
    transform_->localPosition(origin_ + offset);
}

}  // namespace engine
