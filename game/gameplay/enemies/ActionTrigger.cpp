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

void ActionTrigger::OnEnable() { isTrigger = false; }

bool ActionTrigger::OwnerAlive() const {
    const Character* c = character.get();
    return c && !c->isDead();
}

void ActionTrigger::OnTriggerEnter(engine::Collider& other) {
    if (isTrigger || !OwnerAlive()) return;
    isTrigger = true;
    TriggerHandle(other.gameObject());
}

void ActionTrigger::OnTriggerStay(engine::Collider& other) {
    if (!triggerUpdate || !OwnerAlive()) return;
    if (!ActsOn(other.gameObject())) return;
    if (!(engine::Time::time() > lastTriggerTime + kStayInterval)) return;
    // A fighter in the middle of a blow is not interrupted by its own zone.
    if (dynamic_cast<AttackFiniteState*>(character->CurrentState().get())) return;
    lastTriggerTime = engine::Time::time();
    TriggerHandle(other.gameObject());
}

}  // namespace game
