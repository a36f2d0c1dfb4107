#include "game/gameplay/level/InteractAlly.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(InteractAlly, field("isPickUp", &InteractAlly::isPickUp));

// A pooled or re-shown figure is a fresh pick-up.
void InteractAlly::OnEnable() { isPickUp = false; }

void InteractAlly::OnTriggerEnter(engine::Collider&) {
    // Two allies can enter in the same physics step; the flag lets only the first one count.
    if (GameStateManager::CurrentState() != GameState::Play || isPickUp) return;
    isPickUp = true;
    gameObject()->SetActive(false);
    PostEvent(EventID::OnItemPickUp,
              MessageInteractItem{InteractType::Ally, engine::Handle<engine::GameObject>(gameObject())});
}

}  // namespace game
