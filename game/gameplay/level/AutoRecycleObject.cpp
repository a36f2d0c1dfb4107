#include "game/gameplay/level/AutoRecycleObject.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"

namespace game {

THRONG_COMPONENT(AutoRecycleObject, field("timeRecycleStep", &AutoRecycleObject::timeRecycleStep));

void AutoRecycleObject::Start() { StartRoutine(DoRecycle()); }

// Scaled time: a paused game keeps its effects on screen.
engine::Routine AutoRecycleObject::DoRecycle() {
    co_await engine::WaitForSeconds(timeRecycleStep);
    Recycle();
}

void AutoRecycleObject::Recycle() { engine::ObjectPool::Recycle(gameObject()); }

}  // namespace game
