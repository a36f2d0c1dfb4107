/*
 * Turns a trigger hit during play into a death of parentActive while the buff eventOn is active,
 * reporting the object that owns the collider as the attacker.
 */
#include "game/gameplay/level/DisbleOnTriggerBoost.h"

#include "engine/content/Registry.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/crowd/BuffManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(DisbleOnTriggerBoost, field("parentActive", &DisbleOnTriggerBoost::parentActive),
                 field("eventOn", &DisbleOnTriggerBoost::eventOn));

void DisbleOnTriggerBoost::OnTriggerEnter(engine::Collider& other) {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    // No buff manager on the stage means no boost can be running.
    BuffManager* buffs = BuffManager::Instace.get();
    if (!buffs || !buffs->IsActive(eventOn)) return;
    MessageAttack message;
    message.attacker = engine::Handle<engine::GameObject>(other.gameObject());
    message.victim = parentActive;
    // Posted before the wall is hidden, so it goes out while the victim is still active. With
    // parentActive empty the victim is empty too, and BreakManager ignores the message.
    PostEvent(EventID::OnDeath, message);
    if (engine::GameObject* p = parentActive.get()) p->SetActive(false);
}

}  // namespace game
