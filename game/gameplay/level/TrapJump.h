#pragma once
// A block that hops up and down while it drifts from side to side, forever.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/tween/AnimationCurve.h"
#include "game/gameplay/level/TrapPose.h"

namespace game {

class TrapJump : public engine::Component {
public:
    engine::Handle<engine::Transform> tfObject;
    glm::vec3 posStart{0.0f};
    glm::vec3 posEnd{0.0f};        // only x: the far end of the sideways drift
    float jumpPower = 1.0f;        // local height of a hop
    engine::AnimationCurve curve;  // one hop over its 1 s period

    // The block's pose `seconds` of game time from now: a hop and a sideways drift per second.
    TrapPose PoseIn(float seconds) const;

    void Start() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TrapJump"; }

private:
    float startedAt_ = -1.0f;  // game time the hops began; below 0 before
};

}  // namespace game
