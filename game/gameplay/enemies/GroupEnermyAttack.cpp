/*
 * Registers the marker with no fields, as it holds no data.
 */
#include "game/gameplay/enemies/GroupEnermyAttack.h"

#include "engine/content/Registry.h"

namespace game {

THRONG_COMPONENT(GroupEnermyAttack);

}  // namespace game
