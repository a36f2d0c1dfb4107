#pragma once
// The muzzle flash of an armed fighter: it plays when its fighter fires, while it is alive.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"
#include "game/gameplay/events/EventParam.h"

namespace game {

class Character;

class GunController : public engine::Component {
public:
    engine::Handle<Character> character;
    engine::Handle<engine::ParticleSystem> gunEfx;

    void OnEnable() override;
    void OnDisable() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "GunController"; }

private:
    void HandleFire(const EventParam& param);
};

}  // namespace game
