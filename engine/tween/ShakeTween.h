#pragma once
// Shakes a transform's local position around where it stood when the shake began, and puts it
// back there at the end.
//
// The shake is a zigzag through `vibrato` points a second. Each point lies in the direction of
// the previous one turned around, give or take up to `randomness` degrees, at `strength` (per
// axis, so an axis of strength 0 never moves); with fade-out the points shrink to nothing by the
// end. Offsets stay within strength on every axis; snapping rounds them to whole units.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Random.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class Transform;

class ShakeTween final : public TweenCore {
public:
    ShakeTween(Transform& transform, float duration, glm::vec3 strength, int vibrato, float randomness,
               bool snapping, bool fadeOut, Rng& random);

    // The offsets it passes through, from the first (0) to the last (0); for tests and tools.
    const std::vector<glm::vec3>& points() const { return points_; }
    glm::vec3 origin() const { return origin_; }

protected:
    void Capture() override;
    void Apply(float p) override;
    void ReleaseValue() override { transform_ = nullptr; }

private:
    void BuildPoints(glm::vec3 strength, int vibrato, float randomness, bool fadeOut, Rng& random);

    Transform* transform_;
    glm::vec3 origin_{0.0f};
    std::vector<glm::vec3> points_;
};

}  // namespace engine
