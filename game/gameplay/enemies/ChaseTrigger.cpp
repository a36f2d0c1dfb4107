/*
 * Pairs its fighter with an entering unit that has no target by posting OnAttackInRange, then
 * switches the zone off.
 */
#include "game/gameplay/enemies/ChaseTrigger.h"

#include "engine/content/Registry.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/units/Character.h"

namespace game {

THRONG_COMPONENT(ChaseTrigger, base<ActionTrigger>());

void ChaseTrigger::TriggerHandle(engine::GameObject* go) {
    const Character* other = go ? go->GetComponent<Character>() : nullptr;
    if (other && !other->target && character) {
        MessageAttack msg;
        msg.attacker = character->gameObject();
        msg.victim = go;
        PostEvent(EventID::OnAttackInRange, msg);
        // Fired for good: only being switched on again re-arms it.
        SwitchOffZone();
        return;
    }
    // Undoes the flag OnTriggerEnter set just before this call; otherwise one unsuitable visitor
    // would use up the entry shot.
    isTrigger = false;
}

}  // namespace game
