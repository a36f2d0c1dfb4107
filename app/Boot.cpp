#include "app/Boot.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Backend.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"

namespace app {

std::unique_ptr<engine::Backend> MakeBackend(bool headless, bool drawOffscreen) {
    if (headless && drawOffscreen) {
        engine::SdlBackendOptions options;
        options.offscreen = true;
        options.fixedStep = 1.0f / 60.0f;
        return std::make_unique<engine::SdlBackend>(options);
    }
    if (headless) return std::make_unique<engine::HeadlessBackend>();
    if (!engine::SdlBackend::DisplayAvailable()) {
        engine::Log::Info("No display (DISPLAY and WAYLAND_DISPLAY are unset): running headless");
        return std::make_unique<engine::HeadlessBackend>();
    }
    return std::make_unique<engine::SdlBackend>();
}

void Boot(engine::World& world) {
    engine::InstallTweens(world);
    // Draws with GL under the window backend; counts draws with the null renderer headless.
    engine::InstallRenderer(world);
}

}  // namespace app
