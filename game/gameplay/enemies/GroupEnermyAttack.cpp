#include "game/gameplay/enemies/GroupEnermyAttack.h"

#include "engine/content/Content.h"

namespace game {

THRONG_COMPONENT(GroupEnermyAttack);

}  // namespace game
