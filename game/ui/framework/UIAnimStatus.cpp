#include "game/ui/framework/UIAnimStatus.h"

namespace game {

THRONG_ENUM_NAMES(UIAnimStatus, THRONG_UI_ANIM_STATUSES, const char* UIAnimStatusName, "Unknown")

}  // namespace game
