/*
 * Base for zones that react to colliders on behalf of an owning fighter. The enter and stay
 * callbacks decide when to fire, and the derived TriggerHandle decides what happens; a dead or
 * missing owner turns the collider off, and OnEnable re-arms the zone.
 */
#include "game/gameplay/enemies/ActionTrigger.h"

#include "engine/content/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/units/AttackFiniteState.h"
#include "game/gameplay/units/Character.h"

namespace game {

THRONG_COMPONENT(ActionTrigger, field("character", &ActionTrigger::character),
                 field("triggerUpdate", &ActionTrigger::triggerUpdate));

ActionTrigger::~ActionTrigger() = default;

void ActionTrigger::Awake() { zone_ = GetComponent<engine::Collider>(); }

void ActionTrigger::OnEnable() {
    isTrigger = false;
    // Back from the pool: a zone switched off by its last life listens again.
    if (engine::Collider* c = zone_.get(); c && !c->enabled()) c->enabled(true);
}

void ActionTrigger::SwitchOffZone() {
    if (engine::Collider* c = zone_.get(); c && c->enabled()) c->enabled(false);
}

bool ActionTrigger::OwnerAlive() const {
    const Character* c = character.get();
    return c && !c->isDead();
}

void ActionTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!OwnerAlive()) {
        SwitchOffZone();
        return;
    }
    if (isTrigger) return;
    // Set before the call so that TriggerHandle can clear it again to keep the entry shot, as
    // ChaseTrigger does.
    isTrigger = true;
    TriggerHandle(other.gameObject());
}

void ActionTrigger::OnTriggerStay(engine::Collider& other) {
    if (!OwnerAlive()) {
        SwitchOffZone();
        return;
    }
    if (!triggerUpdate) return;
    if (!ActsOn(other.gameObject())) return;
    // The wait is counted in game time from the last stay firing; a firing on entry does not
    // restart it.
    if (!(engine::Time::time() > lastTriggerTime + kStayInterval)) return;
    // A fighter in the middle of a blow is not interrupted by its own zone.
    if (dynamic_cast<AttackFiniteState*>(character->CurrentState().get())) return;
    lastTriggerTime = engine::Time::time();
    TriggerHandle(other.gameObject());
}

}  // namespace game
