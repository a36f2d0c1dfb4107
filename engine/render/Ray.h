#pragma once
// A half line: an origin and a unit direction.
#include <glm/glm.hpp>

namespace engine {

struct Ray {
    Ray() = default;
    Ray(glm::vec3 from, glm::vec3 towards) : origin(from), direction(glm::normalize(towards)) {}
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }

    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

}  // namespace engine
