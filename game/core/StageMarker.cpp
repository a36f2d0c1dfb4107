/*
 * Ties the field name "role" to the marker's role member.
 */
#include "game/core/StageMarker.h"

#include "engine/content/Content.h"

namespace game {

THRONG_COMPONENT(StageMarker, field("role", &StageMarker::role));

}  // namespace game
