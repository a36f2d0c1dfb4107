#pragma once
// Where a trap's moving part will be some seconds from now, read off its mover's own cycle. The
// autoplay bot times its run past a trap with it; nothing in the game's own play reads it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

struct TrapPose {
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    bool harmful = true;  // its kill zone is live at that moment
};

}  // namespace game
