#include "game/util/UtilTypes.h"

#include "engine/content/Registry.h"
#include "engine/content_types/EngineContentTypes.h"
#include "game/util/BackgroundLoop.h"
#include "game/util/CameraTakeScreenShot.h"
#include "game/util/GradientTexture.h"

namespace game {

void RegisterUtilTypes() {
    // A GradientTexture's gradient is one of the renderer's content types.
    engine::RegisterRenderContentTypes();
    THRONG_USE(BackgroundLoop);
    THRONG_USE(CameraTakeScreenShot);
    THRONG_USE(GradientTexture);
}

}  // namespace game
