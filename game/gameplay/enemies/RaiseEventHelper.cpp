/*
 * Registers the component without fields; it has nothing to set.
 */
#include "game/gameplay/enemies/RaiseEventHelper.h"

#include "engine/content/Registry.h"

namespace game {

THRONG_COMPONENT(RaiseEventHelper);

}  // namespace game
