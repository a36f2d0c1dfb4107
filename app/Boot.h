#pragma once
// Wiring of the engine modules and the game into a world, shared by the executable and the
// whole-game tests.
#include <memory>

namespace engine {
class Backend;
class World;
}  // namespace engine

namespace app {

// The window backend when there is a display; otherwise the headless one. A headless run that
// must still draw (`drawOffscreen`, for --screenshot) gets the window backend on SDL's offscreen
// driver with the headless fixed step.
std::unique_ptr<engine::Backend> MakeBackend(bool headless, bool drawOffscreen = false);
// Installs the engine modules and loads the start-up scene.
void Boot(engine::World& world);

}  // namespace app
