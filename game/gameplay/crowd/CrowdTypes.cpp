#include "game/gameplay/crowd/CrowdTypes.h"

#include "engine/content/Content.h"

namespace game {

void RegisterCrowdTypes() {
    THRONG_USE(HoldAndDragManager);
    THRONG_USE(InputManager);
    THRONG_USE(ScreenDepthConversion);
    THRONG_USE(TouchScreenDepth);
}

}  // namespace game
