#pragma once
// A weapon lying on the road. Touching it announces the pick-up; the listeners decide what a
// weapon does (the glass and the glasses start the boss fight). Hiding `parent` makes it
// single-use; without a parent every entering ally picks it up again.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ITriggerHandler.h"
#include "game/state/InteractType.h"

namespace game {

class InteractWeapon : public engine::Component, public engine::ITriggerHandler {
public:
    InteractType weapon = InteractType::Baseball_bat;
    // Never set here: a designer who ticks it makes the weapon inert.
    bool isPickUp = false;
    engine::Handle<engine::GameObject> parent;
    // The no-weapon zone that belongs to this weapon, put back on the road's centre line.
    engine::Handle<engine::GameObject> tfTriggerNoweapon;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "InteractWeapon"; }
};

}  // namespace game
