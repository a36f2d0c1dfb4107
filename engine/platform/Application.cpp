#include "engine/platform/Application.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/QuitSignals.h"

namespace engine {

Application::Application(World& world, std::unique_ptr<Backend> backend, Options options)
    : world_(world), backend_(std::move(backend)), options_(options) {}

int Application::Run() {
    QuitSignals::Install();  // before the backend, which would otherwise take them
    std::string error;
    if (!backend_->Init(&error)) {
        Log::Error(std::string("Cannot start the ") + backend_->name() + " platform: " + error);
        return 1;
    }
    if (afterInit) afterInit();
    bool signalSeen = false;
    // A quit signal is the player's quit: the loop ends here and the normal quit below runs.
    auto quitOnSignal = [&] {
        if (signalSeen || !QuitSignals::Received()) return;
        signalSeen = true;
        Log::Info(std::string("Quitting on ") + QuitSignals::ReceivedName());
        world_.RequestQuit();
    };
    long frame = 0;
    for (;;) {
        quitOnSignal();
        if (world_.quitRequested()) break;
        if (options_.frames && frame >= *options_.frames) break;
        backend_->PollEvents(world_);
        quitOnSignal();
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
