/*
 * Places the boss in the middle of the road beside the foremost ally, then triggers the idle
 * animation. The position is set outright on entering, so the boss jumps there.
 */
#include "game/gameplay/bosses/BossStandingFiniteState.h"

#include "engine/anim/Animator.h"
#include "game/gameplay/bosses/Boss.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/crowd/AllyController.h"

namespace game {

BossStandingFiniteState::BossStandingFiniteState(Boss* boss, FiniteStateMachine* fsm)
    : BossFinitState(boss, fsm), idleParam(engine::Animator::StringToHash("Idle")) {}

void BossStandingFiniteState::Enter(const FiniteStateData& data) {
    BossFinitState::Enter(data);
    Boss* b = boss();
    if (!b) return;
    glm::vec3 at = b->tf()->position();
    // Level with the frontmost ally; with no crowd yet it keeps its own z.
    bool found = false;
    // The first ally found replaces the boss's own z even when it is smaller: a boss at 40 with
    // allies at 12 and 15 ends at 15.
    for (const auto& ally : AlliesManager::Allies()) {
        if (!ally) continue;
        const float z = ally->transform()->position().z;
        if (!found || z > at.z) at.z = z;
        found = true;
    }
    at.x = 0.0f;
    b->tf()->position(at);
    b->TriggerAnimation(idleParam);
}

}  // namespace game
