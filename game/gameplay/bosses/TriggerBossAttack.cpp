#include "game/gameplay/bosses/TriggerBossAttack.h"

#include "engine/content/Registry.h"
#include "game/gameplay/events/EventDispatcher.h"

namespace game {

THRONG_COMPONENT(TriggerBossAttack, field("pointAttack", &TriggerBossAttack::pointAttack));

// The physics layers decide who can cross it.
void TriggerBossAttack::OnTriggerEnter(engine::Collider&) {
    if (isTrigger) return;
    isTrigger = true;
    PostEvent(EventID::OnBossAttack, pointAttack);
}

}  // namespace game
