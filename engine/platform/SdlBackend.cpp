/*
 * Runs the game in an SDL window with an OpenGL 3.3 core context. OpenWindow does the opening,
 * either inside Init or ahead of it on a worker begun by StartEarly, which Init then joins to take
 * the context over. In each frame PollEvents turns SDL events into input and world requests,
 * NextFrameSeconds stamps the frame's start, and EndFrame swaps and waits against that stamp.
 * Pointer positions are passed on in drawable pixels, so UpdateScreen must follow each size
 * change. Shutdown undoes as much of the start as was reached.
 */
#include "engine/platform/SdlBackend.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/gpu/GlBackend.h"
#include "engine/gpu/GlPrograms.h"
#include "engine/gpu/GraphicsDevice.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/input/Screen.h"
#include "engine/platform/SdlVibrator.h"

namespace engine {

SdlBackend::SdlBackend(SdlBackendOptions options) : options_(std::move(options)) {}

// Shutdown also joins the opening thread; destroying a std::thread that is still joinable would
// terminate the process.
SdlBackend::~SdlBackend() { Shutdown(); }

// A variable that is set but empty counts as no display. No connection is tried.
bool SdlBackend::DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Stops at the first failure and leaves what was made so far to Shutdown, which goes by
// sdlStarted_, window_ and context_. On success the context is current on the calling thread,
// which may be the worker of StartEarly.
bool SdlBackend::OpenWindow(std::string& error) {
    // SDL's error text belongs to the thread that met it: it is read here.
    auto fail = [&](const std::string& what) {
        error = what + ": " + SDL_GetError();
        return false;
    };
    // The hints come before SDL_InitSubSystem because starting the video system reads them.
    if (options_.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Phones and laptops should not dim the screen under a player holding a finger still.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    // Ctrl-C and SIGTERM are the application's (QuitSignals), the same in a window as headless.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL video");
    sdlStarted_ = true;

    // These must be set before the window is created, as they decide the pixel format it gets.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed the drawable can have more pixels than the window has units;
    // pixelRatio_ bridges the two.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.offscreen) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
    if (!window_) return fail("cannot open the window");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail("cannot make an OpenGL 3.3 core context");
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0)
        return fail("cannot use the OpenGL context");
    return true;
}

// Applies to offscreen runs alone; an ordinary window is opened by Init on its caller's thread.
// The worker writes window_, context_ and earlyError_ without a lock, so nothing else may touch
// them until the thread is joined.
void SdlBackend::StartEarly() {
    if (!options_.offscreen || opening_.joinable() || window_) return;
    openedEarly_ = true;
    opening_ = std::thread([this] {
        if (!OpenWindow(earlyError_)) return;
        // Has to come after OpenWindow and before the release below, while the context is current
        // on this thread.
        GlPrograms::CompileAhead();
        // The context moves to the thread that draws: it may be current on one thread only.
        if (SDL_GL_MakeCurrent(window_, nullptr) != 0)
            earlyError_ = std::string("cannot hand the OpenGL context over: ") + SDL_GetError();
    });
}

// Any failure goes through `fail`, which hands out the reason and then undoes the partial start,
// so the caller need not call Shutdown after a false result. `error` may be null.
bool SdlBackend::Init(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Shutdown();
        return false;
    };
    std::string why;
    if (opening_.joinable()) {
        // The join waits for the worker and makes its writes visible here, so earlyError_ can be
        // read from now on.
        opening_.join();
        if (!earlyError_.empty()) return fail(earlyError_);
        if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0)
            return fail(std::string("cannot use the OpenGL context: ") + SDL_GetError());
    } else if (!OpenWindow(why)) {
        return fail(why);
    }
    InstallSdlVibrator();
    GraphicsDevice::ContextCreated();
    if (openedEarly_) GlPrograms::HandedOver();
    GlBackend::Install();  // the render system draws with GL from the next frame on
    // Sets the Screen size that the log line below prints.
    UpdateScreen();
    ApplySwapInterval();
    Log::Info("Window " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + " on " +
              SDL_GetCurrentVideoDriver() + ", " + GraphicsDevice::name() + " (OpenGL " +
              GraphicsDevice::version() + ")");
    // Frame time counts from here, so the time spent opening the window does not end up in the
    // first frame.
    lastFrame_ = SDL_GetPerformanceCounter();
    frameStart_ = lastFrame_;
    return true;
}

// Reads the size in window units and in pixels. A window of 800x600 with a drawable of 1600x1200
// gives a ratio of 2 and a Screen of 1600x1200. If the drawable reports no size, the window's own
// is used and the ratio is 1.
void SdlBackend::UpdateScreen() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    if (pw <= 0 || ph <= 0) {
        pw = w;
        ph = h;
    }
    pixelRatio_ = w > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
    Screen::SetSize(pw, ph);
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // When the display cannot tell its density, 96 per window unit is assumed, so a ratio of 2
    // gives 192.
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0.0f)
        ddpi = 96.0f * pixelRatio_;
    Screen::dpi(ddpi);
}

namespace {
// The range cases rely on Key listing letters, digits and function keys in unbroken order: SDLK_d
// is 3 past SDLK_a and becomes Key::A + 3. Keys without a match give None, which FeedInput drops.
Key KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        default:
            return Key::None;
    }
}
}  // namespace

// Slot i holds the finger with id i + 1, stored as finger + 1 so that 0 can mean free. Fingers 7
// and 9 get ids 1 and 2; when 7 lifts, the next new finger gets 1 while 9 keeps 2. The list grows
// to the largest number of fingers held at once.
int SdlBackend::PointerIdOf(std::int64_t finger, bool release) {
    // Touches get the smallest free id from 1 up, as phones number fingers.
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == finger + 1) {
            if (release) fingers_[i] = 0;
            return static_cast<int>(i) + 1;
        }
    // The release of a finger that holds no slot gives -1, and the caller ignores the event.
    if (release) return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == 0) {
            fingers_[i] = finger + 1;
            return static_cast<int>(i) + 1;
        }
    fingers_.push_back(finger + 1);
    return static_cast<int>(fingers_.size());
}

// Mouse positions come in window units and are multiplied by pixelRatio_; finger positions come as
// fractions of the window and are multiplied by the Screen size. At ratio 2 the mouse at (100,50)
// becomes (200,100), and a finger at (0.5,0.5) on 1600x1200 becomes (800,600).
void SdlBackend::FeedInput(const SDL_Event& e) {
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the touch itself comes as a finger
            // SDL numbers the buttons left, middle, right, so right and middle trade places here.
            // Others give -1 and are dropped.
            const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                               : e.button.button == SDL_BUTTON_RIGHT  ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
            if (button >= 0)
                Input::InjectMouseButton(
                    button, e.type == SDL_MOUSEBUTTONDOWN,
                    glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * pixelRatio_);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::InjectPointerMove(
                Input::kMousePointer,
                glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * pixelRatio_);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const glm::vec2 at = glm::vec2(e.tfinger.x, e.tfinger.y) * screen;
            const int id = PointerIdOf(static_cast<std::int64_t>(e.tfinger.fingerId), e.type == SDL_FINGERUP);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN)
                Input::InjectPointerDown(id, at);
            else if (e.type == SDL_FINGERMOTION)
                Input::InjectPointerMove(id, at);
            else
                Input::InjectPointerUp(id, at);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL repeats key-down events while a key is held; just the first one counts as a
            // press.
            if (e.key.repeat) break;
            const Key k = KeyOf(e.key.keysym.sym);
            if (k == Key::None) break;
            if (e.type == SDL_KEYDOWN)
                Input::InjectKeyDown(k);
            else
                Input::InjectKeyUp(k);
            break;
        }
        default:
            break;
    }
}

// Called for each frame, but it reaches the driver only when the setting has changed.
// swapInterval_ keeps the wanted value even if the driver refused it, so a refusal is not tried
// again on each frame.
void SdlBackend::ApplySwapInterval() {
    const int want = Time::vSyncCount();
    if (want == swapInterval_) return;
    swapInterval_ = want;
    // A driver that cannot wait for several refreshes waits for one; without vsync EndFrame paces by the
    // clock.
    if (SDL_GL_SetSwapInterval(want) != 0 && want > 0) SDL_GL_SetSwapInterval(1);
}

void SdlBackend::PollEvents(World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                world.RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        world.RequestQuit();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // minimised_ pairs the pause with one resume, as several of the events
                        // below can follow a single restore.
                        if (!minimised_) {
                            minimised_ = true;
                            world.ApplicationPause(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        if (minimised_) {
                            minimised_ = false;
                            world.ApplicationPause(false);
                        }
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateScreen();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Releases may go to another window once focus is gone, which would leave
                        // keys and pointers held down.
                        Input::CancelAll();
                        break;
                    default:
                        break;
                }
                break;
            default:
                FeedInput(e);
                break;
        }
        // The hook sees each polled event, after the backend has dealt with it.
        if (onEvent) onEvent(e);
    }
}

// Must run before EndFrame in each frame, because EndFrame measures its wait from frameStart_.
// With a fixed step the measured time is not used.
float SdlBackend::NextFrameSeconds() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    frameStart_ = now;
    if (options_.fixedStep > 0.0f) return options_.fixedStep;
    const double seconds =
        static_cast<double>(now - lastFrame_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastFrame_ = now;
    return static_cast<float>(seconds);
}

void SdlBackend::EndFrame(World&) {
    if (!window_) return;
    ApplySwapInterval();
    SDL_GL_SwapWindow(window_);
    // Fixed-step runs do not pace themselves, so they go as fast as the swap lets them.
    if (options_.fixedStep > 0.0f) return;
    // With vsync on the swap waits for the display; otherwise wait out the frame's share of a second.
    const int fps = Time::targetFrameRate();
    // A minimised window is held to about ten frames a second, whatever the other settings.
    // Otherwise there is a wait only with vsync off and a target rate set: 60 gives about 16.7 ms.
    double budget = minimised_ ? 0.1 : (swapInterval_ == 0 && fps > 0 ? 1.0 / fps : 0.0);
    if (budget <= 0.0) return;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // The end is counted from the frame's start, so work already done shortens the wait: 10 ms of
    // work in a 16.7 ms frame leaves about 6.7 ms.
    const std::uint64_t end = frameStart_ + static_cast<std::uint64_t>(budget * freq);
    for (;;) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (now >= end) break;
        const double left = static_cast<double>(end - now) / freq;
        // A sleep can run over, so it aims 1 ms short and drops the fraction: 6.7 ms left sleeps 5
        // ms. The loop then looks at the clock again.
        if (left > 0.002)
            SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
        else
            SDL_Delay(0);  // the last moments: yield rather than oversleep
    }
}

// Each step checks its own marker and clears it, so a second call does nothing; Init's failure
// path, the application and the destructor can all end up here. The context goes before its
// window, and the window before SDL.
void SdlBackend::Shutdown() {
    // A start begun early and never finished (the game did not load): wait for it, then undo it.
    if (opening_.joinable()) opening_.join();
    if (context_) {
        // Told first, while the context still exists.
        GraphicsDevice::ContextDestroyed();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (sdlStarted_) {
        // Stops the two subsystems started here and leaves other parts of SDL running.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        sdlStarted_ = false;
    }
}

}  // namespace engine
