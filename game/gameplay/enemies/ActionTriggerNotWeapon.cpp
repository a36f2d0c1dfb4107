/*
 * Posts OnTriggerNoWeapon the first time a collider enters; the flag is set before posting, so
 * later entries do nothing.
 */
#include "game/gameplay/enemies/ActionTriggerNotWeapon.h"

#include "engine/content/Registry.h"
#include "game/gameplay/events/EventDispatcher.h"

namespace game {

THRONG_COMPONENT(ActionTriggerNotWeapon, field("isTrigger", &ActionTriggerNotWeapon::isTrigger));

void ActionTriggerNotWeapon::OnTriggerEnter(engine::Collider&) {
    if (isTrigger) return;
    isTrigger = true;
    PostEvent(EventID::OnTriggerNoWeapon);
}

}  // namespace game
