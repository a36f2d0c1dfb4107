#include "game/gameplay/enemies/RaiseEventHelper.h"

#include "engine/content/Content.h"

namespace game {

THRONG_COMPONENT(RaiseEventHelper);

}  // namespace game
