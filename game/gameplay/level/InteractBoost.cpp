/*
 * Turns an ally's touch during play into the event set in `eventOn`, after hiding the parent
 * object.
 */
#include "game/gameplay/level/InteractBoost.h"

#include "engine/content/Registry.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(InteractBoost, field("parentActive", &InteractBoost::parentActive),
                 field("eventOn", &InteractBoost::eventOn));

void InteractBoost::OnTriggerEnter(engine::Collider&) {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    if (engine::GameObject* p = parentActive.get()) p->SetActive(false);
    // The identifier goes out as event and as payload, so a listener can read which buff was
    // touched.
    PostEvent(eventOn, eventOn);
}

}  // namespace game
