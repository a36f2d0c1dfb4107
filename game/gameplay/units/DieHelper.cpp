/*
 * Listens for deaths while enabled and, when the victim is its own character, sets the listed
 * objects that still exist to the configured active state.
 */
#include "game/gameplay/units/DieHelper.h"

#include "engine/content/Registry.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/units/Character.h"

namespace game {

THRONG_COMPONENT(DieHelper, field("character", &DieHelper::character), field("active", &DieHelper::active),
                 field("objects", &DieHelper::objects));

void DieHelper::OnEnable() {
    RegisterListener(EventID::OnDeath, engine::Bind<&DieHelper::HandleDeath>(this));
}

void DieHelper::OnDisable() { RemoveListener(EventID::OnDeath, engine::Bind<&DieHelper::HandleDeath>(this)); }

void DieHelper::HandleDeath(const EventParam& param) {
    const auto& msg = param.As<MessageAttack>();
    Character* owner = character.get();
    // Deaths of other units arrive here as well; without this check any death would switch the
    // objects.
    if (!owner || !(msg.victim == owner->gameObject())) return;
    for (const auto& h : objects)
        if (engine::GameObject* g = h.get()) g->SetActive(active);
}

}  // namespace game
