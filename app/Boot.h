#pragma once
// Wiring of the engine modules and the game into a world, shared by the executable and the
// whole-game tests.
#include <memory>

namespace engine {
class Backend;
class World;
}  // namespace engine

namespace app {

// The window backend when there is one and a display; otherwise the headless one.
std::unique_ptr<engine::Backend> MakeBackend(bool headless);
// Installs the engine modules and loads the start-up scene.
void Boot(engine::World& world);

}  // namespace app
