/*
 * Gives the navigation agent control of the position on entry, steers towards the target each
 * update and takes that control back on exit.
 */
#include "game/gameplay/units/MoveTargetFiniteState.h"

#include "game/gameplay/units/Character.h"

namespace game {

MoveTargetFiniteState::MoveTargetFiniteState(Character* character, FiniteStateMachine* fsm)
    : CharacterFinitState(character, fsm) {}

void MoveTargetFiniteState::Enter(const FiniteStateData& data) {
    CharacterFinitState::Enter(data);
    Character* c = character();
    if (!c || !c->Agent()) return;
    c->Agent()->updatePosition(true);
    c->Agent()->nextPosition(c->tf()->position());
}

void MoveTargetFiniteState::DoUpdate() {
    Character* c = character();
    if (!c) return;
    // The target and its position are read anew each time, so a target that moves or is replaced
    // is followed.
    if (engine::GameObject* t = c->target.get()) c->Move(t->transform()->position());
}

void MoveTargetFiniteState::Exit() {
    CharacterFinitState::Exit();
    Character* c = character();
    if (c && c->Agent()) c->Agent()->updatePosition(false);
}

}  // namespace game
