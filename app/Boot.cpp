#include "app/Boot.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Backend.h"
#include "engine/tween/TweenManager.h"

namespace app {

std::unique_ptr<engine::Backend> MakeBackend(bool /*headless*/) {
    // The window backend comes with the renderer; until then every run is headless.
    return std::make_unique<engine::HeadlessBackend>();
}

void Boot(engine::World& world) { engine::InstallTweens(world); }

}  // namespace app
