/*
 * Names the registrations of the unit bases and their helpers; a component added to this group
 * needs its own THRONG_USE line here.
 */
#include "game/gameplay/units/UnitTypes.h"

#include "engine/content/Registry.h"
#include "game/gameplay/units/DieHelper.h"
#include "game/gameplay/units/RagdollController.h"
#include "game/gameplay/units/SkinmeshHelper.h"

namespace game {

void RegisterUnitTypes() {
    THRONG_USE(Unit);
    THRONG_USE(Character);
    THRONG_USE(RagdollController);
    THRONG_USE(DieHelper);
    THRONG_USE(SkinmeshHelper);
}

}  // namespace game
