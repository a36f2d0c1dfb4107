/*
 * Lists the components of the play flow and the debug tools; a new one needs its line here.
 */
#include "game/core/FlowTypes.h"

#include "engine/content/Registry.h"

namespace game {

void RegisterFlowTypes() {
    THRONG_USE(GameStateManager);
    THRONG_USE(GameCoreManager);
    THRONG_USE(GameManager);
    THRONG_USE(GameUIManager);
    THRONG_USE(LoadGameContent);
    THRONG_USE(DebugMode);
    THRONG_USE(AutoPlayTesting);
}

}  // namespace game
