/*
 * Announces a weapon pick-up when something enters its trigger, then hides the weapon's parent.
 * Enabling the weapon also puts its no-weapon zone in place.
 */
#include "game/gameplay/level/InteractWeapon.h"

#include "engine/content/Registry.h"
#include "engine/core/Transform.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/MessageInteractItem.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(InteractWeapon, field("weapon", &InteractWeapon::weapon),
                 field("isPickUp", &InteractWeapon::isPickUp), field("parent", &InteractWeapon::parent),
                 field("tfTriggerNoweapon", &InteractWeapon::tfTriggerNoweapon));

void InteractWeapon::OnEnable() {
    if (engine::GameObject* zone = tfTriggerNoweapon.get()) {
        engine::Transform* t = zone->transform();
        // World position: x goes to 0 and y to 0.5, while z is kept, so the zone stays at its own
        // distance along the road.
        t->position(glm::vec3(0.0f, 0.5f, t->position().z));
    }
}

void InteractWeapon::OnTriggerEnter(engine::Collider&) {
    if (isPickUp) return;
    // A weapon left in the finish area can still be taken while the finish plays.
    const GameState state = GameStateManager::CurrentState();
    if (state != GameState::Play && state != GameState::Finishing) return;
    // The message carries the weapon type and a handle to this object, not to `parent`, and is
    // posted before the parent is hidden.
    PostEvent(EventID::OnItemPickUp,
              MessageInteractItem{weapon, engine::Handle<engine::GameObject>(gameObject())});
    if (engine::GameObject* p = parent.get()) p->SetActive(false);
}

}  // namespace game
