#include "engine/platform/Application.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Application::Application(World& world, std::unique_ptr<Backend> backend, Options options)
    : world_(world), backend_(std::move(backend)), options_(options) {}

int Application::Run() {
    std::string error;
    if (!backend_->Init(&error)) {
        Log::Error(std::string("Cannot start the ") + backend_->name() + " platform: " + error);
        return 1;
    }
    long frame = 0;
    while (!world_.quitRequested()) {
        if (options_.frames && frame >= *options_.frames) break;
        backend_->PollEvents(world_);
        if (world_.quitRequested()) break;
        world_.Step(backend_->NextFrameSeconds());
        backend_->EndFrame(world_);
        ++frame;
        if (afterFrame) afterFrame(frame);
    }
    world_.Quit();
    backend_->Shutdown();
    return 0;
}

}  // namespace engine
