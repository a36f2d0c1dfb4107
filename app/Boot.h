#pragma once
// Wiring of the engine modules and the game into a world, shared by the executable and the
// whole-game tests.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Backend;
class World;
}  // namespace engine

namespace app {

struct BootOptions {
    bool headless = true;          // no sound device (a window run says false)
    bool loadStartupScene = true;  // Main, else Demo
};

// The window backend when there is a display; otherwise the headless one. A headless run that
// must still draw (`drawOffscreen`, for --screenshot) gets the window backend on SDL's offscreen
// driver with the headless fixed step.
std::unique_ptr<engine::Backend> MakeBackend(bool headless, bool drawOffscreen = false);
// Installs the engine modules and loads the start-up scene; false when that scene did not load,
// with why in `error` (the scene manager's own message, naming the file and what is wrong).
bool Boot(engine::World& world, const BootOptions& options = {}, std::string* error = nullptr);
// The scene a run starts in: "Main" when <contentDir>/scenes/Main.json exists, else "Demo".
std::string StartupScene(const std::filesystem::path& contentDir);

}  // namespace app
