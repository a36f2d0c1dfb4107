/*
 * Covers a share of the remaining distance to the target on each update, so the steps shrink on
 * approach; without a character or target nothing moves.
 */
#include "game/gameplay/units/BossMoveFiniteState.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/gameplay/units/Character.h"

namespace game {

BossMoveFiniteState::BossMoveFiniteState(Character* character, FiniteStateMachine* fsm,
                                         engine::Transform* goal)
    : CharacterFinitState(character, fsm), target(goal) {}

void BossMoveFiniteState::Enter(const FiniteStateData& data) { CharacterFinitState::Enter(data); }

void BossMoveFiniteState::DoUpdate() {
    Character* c = character();
    engine::Transform* t = target.get();
    if (!c || !t) return;
    // At speed 10 a 0.02 s frame gives 0.2, so 10 units left become 8; the clamp stops frames over
    // 0.1 s from overshooting.
    const float share = std::clamp(engine::Time::deltaTime() * speed, 0.0f, 1.0f);
    const glm::vec3 from = c->tf()->position();
    c->tf()->position(from + (t->position() - from) * share);
}

void BossMoveFiniteState::Exit() { CharacterFinitState::Exit(); }

}  // namespace game
