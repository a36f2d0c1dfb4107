#pragma once
// Pointers, mouse buttons and keys as the game reads them each frame.
//
// Two coordinate systems meet here, converted once, on the way in:
//   - window pixels, origin top-left, y down: what the window backend reports;
//   - engine screen space, origin bottom-left, y up: what every reader gets (mousePosition,
//     touches, fingers, UI pointer events).
//
// Pointer ids: 0 is the mouse's primary button (the desktop's finger); real touches use 1, 2, ...
// (the backend maps the platform's finger ids to small numbers). Events injected between frames
// wait in a queue and are applied, in order, in the input phase of the next frame. A pointer or a
// key changes at most once each way per frame: a press that follows a release in the same frame
// waits for the next one, so no press or release is ever lost to a fast finger.
#include <array>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       // engine screen space
    glm::vec2 deltaPosition{0.0f};  // since last frame
    TouchPhase phase = TouchPhase::Began;
};

// A pointer's state this frame, in engine screen space.
struct PointerState {
    int id = 0;
    glm::vec2 position{0.0f};
    glm::vec2 previousPosition{0.0f};  // at the end of last frame
    glm::vec2 downPosition{0.0f};
    double downTime = 0.0;
    double upTime = 0.0;
    float maxTravel = 0.0f;  // farthest it got from downPosition while held, in pixels
    bool held = false;       // pressed at the end of this frame's events
    bool down = false;       // went down this frame
    bool up = false;         // went up this frame
    bool canceled = false;   // went up because the platform took it away (focus lost)
};

namespace detail {
struct ButtonState {
    bool held = false, down = false, up = false;
};
}  // namespace detail

class Input {
public:
    static constexpr int kMousePointer = 0;

    // ---- The backend's side: window pixels, y down from the top-left.
    // `time` is seconds on the realtimeSinceStartup clock; leave it negative to stamp the event
    // with the frame that applies it.
    static void InjectPointerDown(int pointerId, glm::vec2 windowPixels, double time = -1.0);
    static void InjectPointerMove(int pointerId, glm::vec2 windowPixels, double time = -1.0);
    static void InjectPointerUp(int pointerId, glm::vec2 windowPixels, double time = -1.0);
    // The secondary mouse buttons (1 right, 2 middle); button 0 is pointer 0.
    static void InjectMouseButton(int button, bool pressed, glm::vec2 windowPixels, double time = -1.0);
    static void InjectKeyDown(Key key, double time = -1.0);
    static void InjectKeyUp(Key key, double time = -1.0);
    // Releases every held pointer and key (the window lost focus, the app was paused).
    static void CancelAll();
    // Already in engine screen space (synthetic input, tests).
    static void Inject(const InputEvent& e);

    static glm::vec2 WindowToScreen(glm::vec2 windowPixels);
    static glm::vec2 ScreenToWindow(glm::vec2 screen);

    // ---- The game's side: this frame's state.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Engine screen space; z is always 0.
    static glm::vec3 mousePosition() { return glm::vec3(mousePosition_, 0.0f); }
    static int touchCount() { return static_cast<int>(touches_.size()); }
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches() { return touches_; }
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool anyKeyDown();
    // Escape or the phone's back button went down this frame.
    static bool backKeyDown() { return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back); }

    // While no mouse button is held, the first touch also acts as mouse button 0, so code that
    // reads the mouse works on a phone as it does on a desktop.
    static bool simulateMouseWithTouches;

    // Every pointer held, pressed or released this frame (the mouse only then), by id.
    static const std::vector<PointerState>& pointers() { return pointers_; }
    static const PointerState* GetPointer(int id);

    // Sees, and may change, the events that arrived for this frame just before they apply: how a
    // run is recorded and replayed. Events held back from an earlier frame are not among them.
    static inline std::function<void(std::vector<InputEvent>& fresh)> frameTap;

    // ---- The frame loop's side.
    // Applies the queued events (input phase). Returns the number applied.
    static int ApplyQueuedEvents();
    static int queuedEventCount() { return static_cast<int>(queue_.size()); }
    static void Reset();

private:
    using KeyState = detail::ButtonState;
    static bool Apply(const InputEvent& e, double now);
    static PointerState* FindPointer(int id);
    static void UpdateMouse();

    static inline std::vector<InputEvent> queue_;
    static inline std::size_t heldBack_ = 0;  // the first events of queue_ waited from a frame before
    static inline std::vector<PointerState> pointers_;
    static inline std::vector<Touch> touches_;
    static inline std::array<KeyState, kKeyCount> keys_{};
    static inline std::array<KeyState, 3> mouse_{};
    static inline glm::vec2 mousePosition_{0.0f};
};

inline bool Input::simulateMouseWithTouches = true;

}  // namespace engine
