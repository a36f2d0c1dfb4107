/*
 * Decides from the game state and the speed boost whether an entering object dies, and posts the
 * damage event with that object as the victim.
 */
#include "game/gameplay/level/TrapController.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/crowd/BuffManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(TrapController);

void TrapController::OnTriggerEnter(engine::Collider& other) {
    const GameState state = GameStateManager::CurrentState();
    // Finishing kills without asking about the boost; in states other than Play and Finishing the
    // trap harms nobody.
    bool kills = state == GameState::Finishing;
    if (state == GameState::Play) {
        // No buff manager on the stage means no boost can be running.
        BuffManager* buffs = BuffManager::Instace.get();
        kills = !buffs || !buffs->IsActive(EventID::OnBoostSpeed);
    }
    // This runs on entry only, so a boost that ends while an ally is already inside does not
    // trigger a kill here.
    if (!kills) return;
    MessageAttack message;
    message.victim = engine::Handle<engine::GameObject>(other.gameObject());
    PostEvent(EventID::OnTakeDamage, message);
}

}  // namespace game
