#pragma once
// Sends a pooled burst back to its pool once its particle system has played out. A burst taken
// from the pool again plays again, its child systems too.
#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class ParticleSystemAutoRecycle : public engine::Component {
public:
    void OnEnable() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "ParticleSystemAutoRecycle"; }

private:
    void HandleStopped(engine::ParticleSystem* system);
    engine::Handle<engine::ParticleSystem> system_;
};

}  // namespace game
