/*
 * Takes the coin when a collider enters during play: its object is switched off, then OnDeath is
 * posted with the entering object as attacker and the coin as victim.
 */
#include "game/gameplay/level/TriggerCoin.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageAttack.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(TriggerCoin);

void TriggerCoin::OnTriggerEnter(engine::Collider& other) {
    // In any other state the coin stays and nothing is posted.
    if (GameStateManager::CurrentState() != GameState::Play) return;
    gameObject()->SetActive(false);
    MessageAttack message;
    message.attacker = engine::Handle<engine::GameObject>(other.gameObject());
    message.victim = engine::Handle<engine::GameObject>(gameObject());
    PostEvent(EventID::OnDeath, message);
}

}  // namespace game
