#pragma once
// A kill zone on a trap's moving part: whatever the physics layers let into it dies. A crowd on
// the speed boost runs through while playing, but not once the finish has begun.
#include "engine/core/Component.h"
#include "engine/physics/ITriggerHandler.h"

namespace game {

class TrapController : public engine::Component, public engine::ITriggerHandler {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TrapController"; }
};

}  // namespace game
