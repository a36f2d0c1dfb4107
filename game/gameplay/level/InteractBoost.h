#pragma once
// A boost on the road (speed, shield). It posts the buff's own identifier, which the buff
// manager starts. Hiding `parentActive` is the only thing that keeps it from firing again.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ITriggerHandler.h"
#include "game/gameplay/events/EventID.h"

namespace game {

class InteractBoost : public engine::Component, public engine::ITriggerHandler {
public:
    engine::Handle<engine::GameObject> parentActive;
    EventID eventOn = EventID::None;

    void OnTriggerEnter(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "InteractBoost"; }
};

}  // namespace game
