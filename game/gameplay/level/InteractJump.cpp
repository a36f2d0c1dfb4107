/*
 * Drives a pad's height from its trigger. Enabling and leaving both go through Squash, while
 * entering during play posts the jump with the entering object and starts the spring back up.
 */
#include "game/gameplay/level/InteractJump.h"

#include "engine/content/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/state/GameStateManager.h"

namespace game {

THRONG_COMPONENT(InteractJump, field("scaleYstart", &InteractJump::scaleYstart),
                 field("timeDelayScale", &InteractJump::timeDelayScale));

void InteractJump::OnEnable() { Squash(); }

void InteractJump::OnTriggerEnter(engine::Collider& other) {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    PostEvent(EventID::OnJumpBlock, other.gameObject());
    engine::ScaleYTo(*transform(), 1.0f, timeDelayScale);
}

// Leaving resets the pad in any state, so a pause never leaves it standing.
void InteractJump::OnTriggerExit(engine::Collider&) { Squash(); }

void InteractJump::Squash() {
    // The spring tween has to go first: if still running, it would go on writing the scale and
    // raise the pad again after the reset.
    engine::Tween::Kill(transform());
    transform()->localScale(glm::vec3(1.0f, scaleYstart, 1.0f));
}

}  // namespace game
