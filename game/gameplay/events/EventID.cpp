/*
 * Builds ToString from the identifier list, so names and numbers cannot drift apart.
 */
#include "game/gameplay/events/EventID.h"

namespace game {

THRONG_ENUM_NAMES(EventID, THRONG_EVENT_IDS, const char* ToString, "Unknown")

}  // namespace game
