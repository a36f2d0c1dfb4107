/*
 * Calls the engine's registration groups one after another: render, UI, audio, physics, then
 * navigation and animation.
 */
#include "engine/content_types/EngineContentTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/nav/NavTypes.h"

namespace engine {

void RegisterEngineContentTypes() {
    RegisterRenderContentTypes();
    RegisterUiContentTypes();
    RegisterAudioContentTypes();
    RegisterPhysicsContentTypes();
    RegisterNavTypes();
    RegisterAnimTypes();
}

}  // namespace engine
