/*
 * On entry stops the agent from updating the position, but only for a character that stands off
 * its agent; others keep the agent's setting.
 */
#include "game/gameplay/units/StandingFiniteState.h"

#include "game/gameplay/units/Character.h"

namespace game {

StandingFiniteState::StandingFiniteState(Character* character, FiniteStateMachine* fsm)
    : CharacterFinitState(character, fsm) {}

void StandingFiniteState::Enter(const FiniteStateData& data) {
    CharacterFinitState::Enter(data);
    Character* c = character();
    if (c && c->standsOffAgent() && c->Agent()) c->Agent()->updatePosition(false);
}

}  // namespace game
