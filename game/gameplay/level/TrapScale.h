#pragma once
// Pulses a trap's part between two scales forever. Its collider is off while it shrinks, so it
// only hurts while it grows and stays large.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Ease.h"
#include "game/gameplay/level/TrapPose.h"

namespace game {

class TrapScale : public engine::Component {
public:
    engine::Handle<engine::Transform> tfScale;
    engine::Handle<engine::Collider> mesh;  // optional
    float timeLoop = 0.0f;
    glm::vec3 minScale{0.0f};
    glm::vec3 maxScale{0.0f};
    float speed = 1.0f;  // seconds per leg
    engine::Ease typeEase = engine::Ease::InOutSine;
    glm::vec3 temp{0.0f};  // the scale the current leg goes to

    // The part's scale `seconds` of game time from now, and whether its collider is live then.
    TrapPose PoseIn(float seconds) const;

    void Start() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TrapScale"; }

private:
    void Leg();
    engine::Routine RestThenTurn();

    // The cycle as it runs: the scale the current leg began at, when, and whether it rests.
    glm::vec3 legFrom_{0.0f};
    float phaseStart_ = 0.0f;
    bool resting_ = false;
    bool started_ = false;
};

}  // namespace game
