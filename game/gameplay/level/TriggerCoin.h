#pragma once
// A coin on the road. Taking it hides it and reports it as a "death" of the coin, which the
// effect manager turns into the coin burst and the stage's gold.
#include "engine/core/Component.h"
#include "engine/physics/ITriggerHandler.h"

namespace game {

class TriggerCoin : public engine::Component, public engine::ITriggerHandler {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TriggerCoin"; }
};

}  // namespace game
