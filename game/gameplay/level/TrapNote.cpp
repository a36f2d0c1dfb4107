/*
 * Sinks the plate when a collider enters during play, then posts OnTrapNote with objParent once
 * the tween completes.
 */
#include "game/gameplay/level/TrapNote.h"

#include "engine/content/Registry.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(TrapNote, field("objParent", &TrapNote::objParent), field("isPickUp", &TrapNote::isPickUp));

void TrapNote::OnTriggerEnter(engine::Collider&) {
    if (GameStateManager::CurrentState() != GameState::Play || isPickUp) return;
    // Set before the tween starts, so another collider entering during its 0.2 s cannot post the
    // event again.
    isPickUp = true;
    engine::ScaleYTo(*transform(), 0.25f, 0.2f).OnComplete([this] {
        PostEvent(EventID::OnTrapNote, objParent);
    });
}

}  // namespace game
