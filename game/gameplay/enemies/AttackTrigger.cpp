/*
 * Starts a mutual blow when the fighter's own target is in the zone, by posting OnAttack once for
 * each side with the same damage and duration.
 */
#include "game/gameplay/enemies/AttackTrigger.h"

#include "engine/content/Registry.h"
#include "engine/core/Random.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/gameplay/units/Character.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(AttackTrigger, base<ActionTrigger>());

// Only its own opponent: a blow is always one for one.
bool AttackTrigger::ActsOn(const engine::GameObject* go) const {
    const Character* self = character.get();
    return self && go && self->target == go;
}

void AttackTrigger::TriggerHandle(engine::GameObject* go) {
    Character* self = character.get();
    // The entry path in ActionTrigger does not ask ActsOn, so the check is repeated here.
    if (!self || !ActsOn(go)) return;
    // In the finale the blow lasts a whole 1 or 2 seconds, drawn once so both sides share it.
    const float time = GameStateManager::CurrentState() == GameState::Finishing
                           ? static_cast<float>(engine::Random::RangeInclusive(1, 2))
                           : kAttackTime;
    MessageAttack msg;
    msg.attacker = self->gameObject();
    msg.victim = go;
    msg.damage = 1.0f;
    msg.time = time;
    PostEvent(EventID::OnAttack, msg);
    std::swap(msg.attacker, msg.victim);
    PostEvent(EventID::OnAttack, msg);
}

}  // namespace game
