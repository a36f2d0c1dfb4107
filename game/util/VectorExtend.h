#pragma once
// Component-wise products; mostly to flatten a vector onto the ground by (1, 0, 1).
#include <glm/glm.hpp>

namespace game::VectorExtend {

inline glm::vec3 Multi(const glm::vec3& a, const glm::vec3& b) { return a * b; }
inline glm::vec3 Multi(const glm::vec3& a, float x, float y, float z) { return a * glm::vec3(x, y, z); }
inline glm::vec2 Multi(const glm::vec2& a, const glm::vec2& b) { return a * b; }
// The flat offset of the gameplay code: height left out.
inline glm::vec3 Flat(const glm::vec3& v) { return v * glm::vec3(1.0f, 0.0f, 1.0f); }

}  // namespace game::VectorExtend
