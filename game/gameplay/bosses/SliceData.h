#pragma once
#include <glm/glm.hpp>

namespace game {

// One straight stretch of a swipe, in world space: the payload of OnSlideDetected.
struct SliceData {
    glm::vec3 begin{0.0f};
    glm::vec3 end{0.0f};
};

}  // namespace game
