#pragma once
// A line across the road that tells, once, that the crowd reached it. The physics layers decide
// who can touch it.
#include <string>

#include "engine/core/Component.h"
#include "engine/physics/ITriggerHandler.h"

namespace game {

class ActionTriggerNotWeapon : public engine::Component, public engine::ITriggerHandler {
public:
    bool isTrigger = false;  // never cleared: the line speaks once

    void OnTriggerEnter(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "ActionTriggerNotWeapon"; }
};

}  // namespace game
