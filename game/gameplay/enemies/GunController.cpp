/*
 * While enabled, listens on the bus for shots and plays its particle effect when the attacker is
 * its own living character. OnEnable and OnDisable must bind the same method, because removal
 * finds the registration by equality.
 */
#include "game/gameplay/enemies/GunController.h"

#include "engine/content/Registry.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/units/Character.h"

namespace game {

THRONG_COMPONENT(GunController, field("character", &GunController::character),
                 field("gunEfx", &GunController::gunEfx));

void GunController::OnEnable() {
    RegisterListener(EventID::OnFire, engine::Bind<&GunController::HandleFire>(this));
}

void GunController::OnDisable() {
    RemoveListener(EventID::OnFire, engine::Bind<&GunController::HandleFire>(this));
}

void GunController::HandleFire(const EventParam& param) {
    const auto& msg = param.As<MessageAttack>();
    const Character* c = character.get();
    // OnFire reaches every enabled gun, so shots by other fighters are dropped here.
    if (!c || c->isDead() || !(msg.attacker == c->gameObject())) return;
    if (engine::ParticleSystem* fx = gunEfx.get()) fx->Play();
}

}  // namespace game
