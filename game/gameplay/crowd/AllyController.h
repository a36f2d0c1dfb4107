#pragma once
// One fighter of the player's crowd. In formation it is snapped onto its agent point every
// frame by the crowd manager; once it has an opponent it chases and fights on its own; on a
// jump pad it jumps along its jump curve while still following its point.
#include <memory>

#include <glm/glm.hpp>

#include "engine/tween/AnimationCurve.h"
#include "game/gameplay/units/Character.h"

namespace game {

class AllyController : public Character {
public:
    // ---- Designer fields.
    engine::AnimationCurve jumpCurve;  // height share over the jump's normalised time
    float jumpHeight = 8.0f;
    float jumpTime = 2.0f;  // seconds; also the jump state's time

    // ---- Run-time state.
    int speedZParam;      // "SpeedZ": the run blend, 0 standing, 1 running
    int idleSpeedZParam;  // "IdleSpeed": each ally idles at its own pace
    std::shared_ptr<FiniteState> jump;
    bool isMoving = false;  // moved this frame (snapped to its point or steered to a target)

    AllyController();

    void GoToPoint(const glm::vec3& destination) override;
    void Move(const glm::vec3& destination) override;
    void StopMove() override;
    void Init() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    bool standsOffAgent() const override { return true; }
    std::string typeName() const override { return "AllyController"; }

private:
    void OnJumpBlock(const EventParam& param);
    // Standing or jumping (or a state made from either): the formation may place the ally.
    bool InFormationState() const;
};

}  // namespace game
