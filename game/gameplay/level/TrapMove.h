#pragma once
// Slides a trap's part back and forth between two local positions forever, resting at each end.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "game/gameplay/level/TrapPose.h"

namespace game {

class TrapMove : public engine::Component {
public:
    engine::Handle<engine::Transform> tfMove;
    glm::vec3 minPos{0.0f};
    glm::vec3 maxPos{0.0f};
    float timeLoop = 0.0f;   // rest at each end, seconds
    float speedMove = 0.0f;  // seconds per leg
    engine::Ease typeEase = engine::Ease::InOutSine;
    glm::vec3 tempX{0.0f};  // where the current leg goes

    // The part's pose `seconds` of game time from now, following the legs and rests ahead.
    TrapPose PoseIn(float seconds) const;

    void Start() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TrapMove"; }

private:
    void Leg();
    engine::Routine RestThenTurn();

    // The cycle as it runs: where the current leg began, when, and whether it is resting.
    glm::vec3 legFrom_{0.0f};
    float phaseStart_ = 0.0f;
    bool resting_ = false;
    bool started_ = false;
};

}  // namespace game
