#pragma once
// The window backend: an SDL2 window with an OpenGL 3.3 core context (through libepoxy),
// frame pacing to Time::targetFrameRate() or the display's vsync (Time::vSyncCount()), and the
// window's life (minimise/restore pause the game, closing quits it).
//
// With `offscreen` it uses SDL's offscreen video driver (EGL, no X server) and a fixed step:
// the headless run that still draws, for screenshots and visual tests.
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Backend.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct SdlBackendOptions {
    int width = 540;  // window size in points
    int height = 960;
    std::string title = "Throng";
    bool offscreen = false;
    float fixedStep = 0.0f;  // > 0: every frame stands for this many seconds, no waiting
};

class SdlBackend : public Backend {
public:
    explicit SdlBackend(SdlBackendOptions options = {});
    ~SdlBackend() override;

    const char* name() const override { return options_.offscreen ? "offscreen" : "window"; }
    bool headless() const override { return options_.offscreen; }
    // Offscreen: the window and its context are made on a worker (with the renderer's programs
    // compiled there) while the game loads. A real window is made in Init, on the thread that
    // pumps its events, as window systems want.
    void StartEarly() override;
    bool Init(std::string* error) override;
    void PollEvents(World& world) override;
    float NextFrameSeconds() override;
    void EndFrame(World& world) override;
    void Shutdown() override;

    // Every SDL event after the backend's own handling (tools hook in here).
    std::function<void(const SDL_Event&)> onEvent;
    bool minimised() const { return minimised_; }
    SDL_Window* window() const { return window_; }
    // Whether a display server is there to open a window on.
    static bool DisplayAvailable();

private:
    // SDL video, the window and a current GL context on the calling thread; false with why in
    // `error`. Touches no engine state, so that a worker may do it.
    bool OpenWindow(std::string& error);
    void UpdateScreen();
    void ApplySwapInterval();
    // Mouse, touch and keys become the input layer's events (window pixels, y down).
    void FeedInput(const SDL_Event& e);
    int PointerIdOf(std::int64_t finger, bool release);

    SdlBackendOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlStarted_ = false;
    bool minimised_ = false;
    int swapInterval_ = -1;
    std::uint64_t frameStart_ = 0;
    std::uint64_t lastFrame_ = 0;
    float pixelRatio_ = 1.0f;  // drawable pixels per window point
    std::thread opening_;      // StartEarly's worker, joined by Init or Shutdown
    bool openedEarly_ = false;
    std::string earlyError_;
    std::vector<std::int64_t> fingers_;  // SDL finger of pointer id i + 1; 0 when free
};

}  // namespace engine
