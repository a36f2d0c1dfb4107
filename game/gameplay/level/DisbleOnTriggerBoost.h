#pragma once
// A wall that only a boosted crowd gets through: while the buff `eventOn` runs, the first ally
// to hit it smashes it (its breakable shatters on the death event); otherwise it is just a wall.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/ITriggerHandler.h"
#include "game/gameplay/events/EventID.h"

namespace game {

class DisbleOnTriggerBoost : public engine::Component, public engine::ITriggerHandler {
public:
    engine::Handle<engine::GameObject> parentActive;
    EventID eventOn = EventID::OnBoostSpeed;

    void OnTriggerEnter(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "DisbleOnTriggerBoost"; }
};

}  // namespace game
