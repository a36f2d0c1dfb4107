/*
 * Creates the unit's state machine in Awake and passes frame and physics updates on to it while it
 * exists.
 */
#include "game/gameplay/units/Unit.h"

#include "engine/content/Registry.h"

namespace game {

THRONG_COMPONENT(Unit);

void Unit::Awake() {
    tf_ = transform();
    fsm = std::make_unique<FiniteStateMachine>();
}

void Unit::Update() {
    if (fsm) fsm->Update();
}

void Unit::FixedUpdate() {
    if (fsm) fsm->FixedUpdate();
}

}  // namespace game
