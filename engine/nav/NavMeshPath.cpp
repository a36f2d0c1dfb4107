/*
 * Sums the straight stretches between neighbouring corners; fewer than two corners give zero.
 */
#include "engine/nav/NavMeshPath.h"

namespace engine {

float NavMeshPath::length() const {
    float d = 0.0f;
    for (std::size_t i = 1; i < corners_.size(); ++i) d += glm::distance(corners_[i - 1], corners_[i]);
    return d;
}

}  // namespace engine
