/*
 * Names each registered crowd type in one function; a type added to the crowd's content needs its
 * own line here as well.
 */
#include "game/gameplay/crowd/CrowdTypes.h"

#include "engine/content/Registry.h"

namespace game {

void RegisterCrowdTypes() {
    THRONG_USE(AlliesManager);
    THRONG_USE(AllyController);
    THRONG_USE(BuffData);
    THRONG_USE(BuffManager);
    THRONG_USE(CameraManager);
    THRONG_USE(ConstraintSource);
    THRONG_USE(HoldAndDragManager);
    THRONG_USE(InputManager);
    THRONG_USE(PositionConstraint);
    THRONG_USE(ScreenDepthConversion);
    THRONG_USE(TouchScreenDepth);
}

}  // namespace game
