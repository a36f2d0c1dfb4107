#pragma once
// The main loop: frames until the game quits or a frame limit is reached, then the normal quit
// (OnApplicationQuit, then every object destroyed), so quit handlers always run.
#include <functional>
#include <memory>
#include <optional>

#include "engine/platform/Backend.h"

namespace engine {

class World;

class Application {
public:
    struct Options {
        std::optional<long> frames;  // stop after this many frames
    };

    Application(World& world, std::unique_ptr<Backend> backend, Options options);
    // Runs the loop; returns the process exit code.
    int Run();
    // Called once the platform has started, before the first frame (launch timing).
    std::function<void()> afterInit;
    // Called after each frame (tools, screenshots, bots).
    std::function<void(long frame)> afterFrame;
    Backend& backend() { return *backend_; }

private:
    World& world_;
    std::unique_ptr<Backend> backend_;
    Options options_;
};

}  // namespace engine
