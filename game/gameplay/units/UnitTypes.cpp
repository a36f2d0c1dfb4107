#include "game/gameplay/units/UnitTypes.h"

#include "engine/content/Content.h"

namespace game {

void RegisterUnitTypes() {
    THRONG_USE(Unit);
    THRONG_USE(Character);
}

}  // namespace game
