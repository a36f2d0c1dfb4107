/*
 * Copies a scene's look into the shared RenderSettings and, if asked, into the main camera's
 * background.
 */
#include "engine/content_types/SceneRenderSettings.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace engine {

void SceneRenderSettings::Apply() const {
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    // Without a main camera the colour goes nowhere on this call; Start calls Apply again.
    if (setClearColor)
        if (Camera* cam = Camera::main()) cam->backgroundColor = clearColor;
}

}  // namespace engine
