#pragma once
// A path found on the navigation mesh: its corners, from the start to the (reachable) end.
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class NavMeshPathStatus {
    PathComplete,  // reaches the asked-for end
    PathPartial,   // the end cannot be reached: ends at the nearest reachable point
    PathInvalid,   // no path (no mesh, or the start is not near it)
};

class NavMeshPath {
public:
    const std::vector<glm::vec3>& corners() const { return corners_; }
    NavMeshPathStatus status() const { return status_; }
    // Length along the corners.
    float length() const;
    void ClearCorners() {
        corners_.clear();
        status_ = NavMeshPathStatus::PathInvalid;
    }

private:
    friend class NavMeshData;
    std::vector<glm::vec3> corners_;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

}  // namespace engine
