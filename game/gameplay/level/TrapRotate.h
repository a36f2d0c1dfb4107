#pragma once
// A steady spin about the part's own axes: spinning blades, and the coins along the road (which
// each draw their own speed so they do not turn in step).
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/gameplay/level/TrapPose.h"

namespace game {

class TrapRotate : public engine::Component {
public:
    engine::Handle<engine::Transform> tfRotate;
    glm::vec3 velocity{0.0f};  // degrees per second about each axis, before speedRotate
    float speedRotate = 0.0f;

    // The part's pose `seconds` of game time from now, spun on at its steady rate.
    TrapPose PoseIn(float seconds) const;

    void OnEnable() override;
    void Update() override;
    std::string typeName() const override { return "TrapRotate"; }
};

}  // namespace game
