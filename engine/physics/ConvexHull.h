#pragma once
// A small point set with (nearly) the convex hull of a large one, for convex colliders of
// meshes made at run time (the halves of a cut): contacts against a hull cost by its points.
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// At most `maxPoints` points on the hull of `points` (all of them when there are no more than
// that). The hull is sampled in a few dozen directions, then thinned to the points farthest
// apart.
std::vector<glm::vec3> SimplifyConvexHull(std::span<const glm::vec3> points, int maxPoints);

}  // namespace engine
