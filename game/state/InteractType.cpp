/*
 * Generates the names of the InteractType values from the list in the header.
 */
#include "game/state/InteractType.h"

namespace game {

THRONG_ENUM_NAMES(InteractType, THRONG_INTERACT_TYPES, const char* ToString, "Unknown")

}  // namespace game
