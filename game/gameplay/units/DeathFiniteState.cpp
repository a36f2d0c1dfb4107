/*
 * Starts the death animation on entry, then turns the body a little each update towards a facing
 * given at construction; leaving resets the trigger. Each step looks the character up again and
 * stops there once it is gone.
 */
#include "game/gameplay/units/DeathFiniteState.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "game/gameplay/units/Character.h"

namespace game {

DeathFiniteState::DeathFiniteState(Character* character, FiniteStateMachine* fsm, const glm::vec3& facing)
    : DeathFiniteState(character, fsm, facing, -1) {}

DeathFiniteState::DeathFiniteState(Character* character, FiniteStateMachine* fsm, const glm::vec3& facing,
                                   int death)
    : CharacterFinitState(character, fsm),
      deathParam(engine::Animator::StringToHash("Death")),
      deathTypeParam(engine::Animator::StringToHash("Front Twist Flip")),
      forward(facing),
      deathType(death) {}

void DeathFiniteState::Enter(const FiniteStateData& data) {
    CharacterFinitState::Enter(data);
    Character* c = character();
    if (!c) return;
    if (deathType >= 0) c->SetAnimationFloat(deathTypeParam, deathType);
    c->ResetTriggerAnimation({deathParam});
    c->TriggerAnimation(deathParam);
}

void DeathFiniteState::DoUpdate() {
    Character* c = character();
    if (!c || glm::length(forward) <= 0.1f) return;
    // A 0.02 s frame closes 0.2 of the gap; from 0.1 s on the clamp closes all of it and never
    // overshoots.
    const float factor = std::clamp(engine::Time::deltaTime() * 10.0f, 0.0f, 1.0f);
    const glm::vec3 old = c->tf()->forward();
    const glm::vec3 next = old + (forward - old) * factor;
    // Opposite directions can cancel out: at factor 0.5 the blend is zero, which is no direction,
    // so the old one is kept.
    if (glm::length(next) > 1e-5f) c->tf()->forward(next);
}

void DeathFiniteState::Exit() {
    CharacterFinitState::Exit();
    if (Character* c = character()) c->ResetTriggerAnimation({deathParam});
}

}  // namespace game
