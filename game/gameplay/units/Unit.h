#pragma once
// The base of every fighting unit: it owns the unit's state machine and drives it, the current
// state's HandleInput and DoUpdate every frame and its DoFixedUpdate every physics step.
// A kind that overrides Awake calls this one first (so tf and fsm exist); one that overrides
// Update without calling this one gives up the driving.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/gameplay/units/FiniteStateMachine.h"

namespace game {

class Unit : public engine::Component {
public:
    // The unit's own transform, kept when the component is created.
    engine::Transform* tf() const { return tf_; }
    // Made when the component is created.
    std::unique_ptr<FiniteStateMachine> fsm;

    // Back to a neutral pose when a stage ends; every kind says what that means.
    virtual void ResetAll() = 0;

    void Awake() override;
    void OnEnable() override {}
    void OnDisable() override {}
    void Update() override;
    void FixedUpdate() final;

private:
    engine::Transform* tf_ = nullptr;
};

}  // namespace game
