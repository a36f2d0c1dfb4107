#pragma once
// Swings a trap's part between two local rotations: forever, or once each time its pressure
// plate (a TrapNote naming the same `parent`) is pressed.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/UIEvent.h"
#include "game/gameplay/events/EventParam.h"
#include "game/gameplay/level/TrapPose.h"

namespace game {

class TrapDoRotate : public engine::Component {
public:
    engine::Handle<engine::Transform> tfObject;
    float timeLoop = 0.0f;  // rest after each full swing
    glm::vec3 minRotate{0.0f};
    glm::vec3 maxRotate{0.0f};
    float speedDoRotate = 0.0f;  // seconds per swing
    engine::Ease typeEase = engine::Ease::InOutSine;
    bool isAction = false;  // swing once per press of its plate instead of forever
    engine::Handle<engine::GameObject> parent;
    // Called each time a swing reaches minRotate.
    engine::UIEvent<> onComplete;

    // The part's rotation `seconds` of game time from now. A plate's trap that has not swung yet
    // stays where it is until its plate is pressed: see armed() and SwungPose().
    TrapPose PoseIn(float seconds) const;
    // A plate's trap that has not swung yet.
    bool armed() const { return isAction && phase_ == Phase::Idle; }
    // Where a plate's trap ends its one swing.
    TrapPose SwungPose() const;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TrapDoRotate"; }

private:
    void SwingToMin();
    engine::Routine RestThenSwing();
    void OnTrapNote(const EventParam& param);
    void BeginPhase(int phase);

    // The cycle as it runs: which swing (or the rest), when it began, and from where.
    enum Phase { Idle, ToMin, ToMax, Rest, Swung };
    int phase_ = Idle;
    float phaseStart_ = 0.0f;
    glm::quat swingFrom_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
