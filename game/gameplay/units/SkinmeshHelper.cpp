/*
 * Listens for init and death events while enabled and, when the event concerns its own character,
 * puts the matching material on the body. Both handlers check the character first, then look up
 * the body, and change nothing if the body or the material is missing.
 */
#include "game/gameplay/units/SkinmeshHelper.h"

#include "engine/content/Registry.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"

namespace game {

THRONG_COMPONENT(SkinmeshHelper, field("character", &SkinmeshHelper::character),
                 field("skin", &SkinmeshHelper::skin), field("matOnInit", &SkinmeshHelper::matOnInit),
                 field("matOnDeath", &SkinmeshHelper::matOnDeath));

void SkinmeshHelper::OnEnable() {
    RegisterListener(EventID::OnInit, engine::Bind<&SkinmeshHelper::HandleInit>(this));
    RegisterListener(EventID::OnDeath, engine::Bind<&SkinmeshHelper::HandleDeath>(this));
}

void SkinmeshHelper::OnDisable() {
    RemoveListener(EventID::OnInit, engine::Bind<&SkinmeshHelper::HandleInit>(this));
    RemoveListener(EventID::OnDeath, engine::Bind<&SkinmeshHelper::HandleDeath>(this));
}

// With skin unset the body is searched for again on each call; the result is not stored.
engine::Humanoid* SkinmeshHelper::Body() const {
    return skin ? skin.get() : GetComponentInChildren<engine::Humanoid>(true);
}

void SkinmeshHelper::HandleInit(const EventParam& param) {
    if (!character || param.gameObject() != character.get()) return;
    if (engine::Humanoid* body = Body(); body && matOnInit) body->material(matOnInit);
}

void SkinmeshHelper::HandleDeath(const EventParam& param) {
    const auto& msg = param.As<MessageAttack>();
    // The victim comes from the attack message here, not from the event's own object as in
    // HandleInit.
    if (!character || !(msg.victim == character.get())) return;
    if (engine::Humanoid* body = Body(); body && matOnDeath) body->material(matOnDeath);
}

}  // namespace game
