#pragma once
// A jump pad: squashed while nobody stands on it, it springs up when an ally steps on and sends
// that ally into its jump.
#include "engine/core/Component.h"
#include "engine/physics/ITriggerHandler.h"

namespace game {

class InteractJump : public engine::Component, public engine::ITriggerHandler {
public:
    float scaleYstart = 0.5f;
    float timeDelayScale = 0.5f;  // seconds for the spring back to full height

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "InteractJump"; }

private:
    void Squash();
};

}  // namespace game
