#pragma once
// What the application loop needs of a platform: events in, a frame's time, a frame out.
// The headless backend runs on a fixed step with no window, sound device or GPU; the window
// backend (SDL2 + OpenGL) plugs in behind the same interface.
#include <memory>
#include <string>

namespace engine {

class World;

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    virtual bool headless() const = 0;
    // Begins what of the platform's start can go on while the game loads (on a worker); Init
    // finishes it. Called at most once, before Init.
    virtual void StartEarly() {}
    // Returns false with `error` when the platform cannot start.
    virtual bool Init(std::string* error) = 0;
    // Platform events become input, pause/resume and quit requests on the world.
    virtual void PollEvents(World& world) = 0;
    // Real seconds the next frame stands for.
    virtual float NextFrameSeconds() = 0;
    // Shows the frame and waits to keep the frame rate.
    virtual void EndFrame(World& world) = 0;
    virtual void Shutdown() {}
};

// A fixed step (1/60 s by default) and no waiting: every run is repeatable.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(float step = 1.0f / 60.0f) : step_(step) {}
    const char* name() const override { return "headless"; }
    bool headless() const override { return true; }
    bool Init(std::string*) override { return true; }
    void PollEvents(World&) override {}
    float NextFrameSeconds() override { return step_; }
    void EndFrame(World&) override {}

private:
    float step_;
};

}  // namespace engine
