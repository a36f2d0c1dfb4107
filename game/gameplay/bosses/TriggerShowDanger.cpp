#include "game/gameplay/bosses/TriggerShowDanger.h"

#include "engine/content/Registry.h"
#include "game/gameplay/events/EventDispatcher.h"

namespace game {

THRONG_COMPONENT(TriggerShowDanger, field("parent", &TriggerShowDanger::parent));

// The physics layers decide who can cross it.
void TriggerShowDanger::OnTriggerEnter(engine::Collider&) {
    if (isTrigger) return;
    isTrigger = true;
    PostEvent(EventID::OnTriggerShowDanger, parent);
}

}  // namespace game
