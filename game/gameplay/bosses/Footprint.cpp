#include "game/gameplay/bosses/Footprint.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"

namespace game {

THRONG_COMPONENT(Footprint, field("lifeTime", &Footprint::lifeTime));

void Footprint::OnEnable() {
    // Deactivating the object (the pool's recycle) stops the routine, so each spawn starts anew.
    StartRoutine(DoRecycle());
}

engine::Routine Footprint::DoRecycle() {
    co_await engine::WaitForSeconds(lifeTime);
    engine::ObjectPool::Recycle(gameObject());
}

}  // namespace game
