/*
 * Collects raw input events in a queue and turns them once per frame into the state the game
 * reads. The Inject functions convert window pixels to screen space and append; ApplyQueuedEvents
 * clears last frame's down and up flags, offers new events to frameTap, applies what it can and
 * keeps the rest for the next frame. Touches and mouse button 0 are then derived from the pointer
 * list, so they are current only after that call. All state is static and has no locking, so
 * injecting and applying must not overlap across threads.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/input/Screen.h"

namespace engine {

namespace {
using Type = InputEvent::Type;

bool IsPointerEvent(Type t) {
    return t == Type::PointerDown || t == Type::PointerMove || t == Type::PointerUp ||
           t == Type::PointerCancel;
}
bool IsKeyEvent(Type t) { return t == Type::KeyDown || t == Type::KeyUp; }

// Which pointer, key or mouse button an event is about, as one number.
long Subject(const InputEvent& e) {
    // Keys and mouse buttons get number ranges of their own: pointer 1 is 1 while mouse button 1
    // is 2000001, so holding back one does not delay the other.
    if (IsPointerEvent(e.type)) return e.pointerId;
    if (IsKeyEvent(e.type)) return 1'000'000L + static_cast<long>(e.key);
    return 2'000'000L + e.pointerId;
}

// The shared rule of keys and buttons: a second press in one frame waits for the next.
template <class S>
bool ApplyButton(S& s, bool pressed) {
    // False asks the caller to hold the event back. Only a press can wait; a press and release in
    // one frame leave down and up both set and held false. A repeated press while held changes
    // nothing, so key repeat does not set down again.
    if (pressed) {
        if (s.up) return false;
        if (!s.held) s.held = s.down = true;
    } else if (s.held) {
        s.held = false;
        s.up = true;
    }
    return true;
}
}  // namespace

// On a screen 1920 high, y = 100 becomes 1820. The flip undoes itself, so both directions share
// one formula. It uses the height at the time of the call, so events already queued are not
// adjusted when the window is resized.
glm::vec2 Input::WindowToScreen(glm::vec2 p) { return {p.x, static_cast<float>(Screen::height()) - p.y}; }
glm::vec2 Input::ScreenToWindow(glm::vec2 p) { return {p.x, static_cast<float>(Screen::height()) - p.y}; }

void Input::InjectPointerDown(int id, glm::vec2 px, double time) {
    Inject({Type::PointerDown, id, WindowToScreen(px), Key::None, time});
}
void Input::InjectPointerMove(int id, glm::vec2 px, double time) {
    Inject({Type::PointerMove, id, WindowToScreen(px), Key::None, time});
}
void Input::InjectPointerUp(int id, glm::vec2 px, double time) {
    Inject({Type::PointerUp, id, WindowToScreen(px), Key::None, time});
}
void Input::InjectMouseButton(int button, bool pressed, glm::vec2 px, double time) {
    // The primary button travels as a pointer, on the same path as a touch; UpdateMouse later
    // copies its state into mouse_[0].
    if (button == 0) {
        Inject({pressed ? Type::PointerDown : Type::PointerUp, kMousePointer, WindowToScreen(px), Key::None,
                time});
        return;
    }
    if (button < 0 || button > 2) return;
    Inject(
        {pressed ? Type::MouseButtonDown : Type::MouseButtonUp, button, WindowToScreen(px), Key::None, time});
}
void Input::InjectKeyDown(Key key, double time) { Inject({Type::KeyDown, 0, {}, key, time}); }
void Input::InjectKeyUp(Key key, double time) { Inject({Type::KeyUp, 0, {}, key, time}); }

void Input::Inject(const InputEvent& e) {
    // Key::Count would index one past the end of keys_ when the event is applied.
    if (IsKeyEvent(e.type) && (e.key == Key::None || e.key == Key::Count)) return;
    queue_.push_back(e);
}

// Queues releases instead of changing state directly, so the game sees ordinary up flags after the
// next ApplyQueuedEvents.
void Input::CancelAll() {
    // Presses still waiting never reach the game; what it holds now is let go.
    queue_.clear();
    // With an old count left here, the releases added below would pass for events held back
    // earlier and be kept from frameTap.
    heldBack_ = 0;
    for (auto& p : pointers_)
        if (p.held) queue_.push_back({Type::PointerCancel, p.id, p.position, Key::None, -1.0});
    for (int k = 0; k < kKeyCount; ++k)
        if (keys_[static_cast<std::size_t>(k)].held)
            queue_.push_back({Type::KeyUp, 0, {}, static_cast<Key>(k), -1.0});
    // Button 0 is left out because its state mirrors a pointer, and held pointers are already
    // canceled above.
    for (int b = 1; b < 3; ++b)
        if (mouse_[static_cast<std::size_t>(b)].held)
            queue_.push_back({Type::MouseButtonUp, b, mousePosition_, Key::None, -1.0});
}

PointerState* Input::FindPointer(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

// The result points into pointers_, whose entries move or vanish when events are applied, so do
// not keep it across frames.
const PointerState* Input::GetPointer(int id) { return FindPointer(id); }

// Returns false when the event must wait for the next frame. True also covers events that change
// nothing, such as the release of an unknown pointer; those are used up.
bool Input::Apply(const InputEvent& e, double now) {
    const double t = e.time >= 0.0 ? e.time : now;
    PointerState* p = IsPointerEvent(e.type) ? FindPointer(e.pointerId) : nullptr;
    switch (e.type) {
        case Type::PointerDown:
            // A released pointer stays listed for the rest of the frame so that readers can see
            // up. The new press waits until that entry has been erased.
            if (p && p->up) return false;
            if (p) {  // a repeated press: the pointer only moved
                p->position = e.position;
                p->maxTravel = std::max(p->maxTravel, glm::distance(e.position, p->downPosition));
                return true;
            }
            {
                PointerState s;
                s.id = e.pointerId;
                s.position = s.previousPosition = s.downPosition = e.position;
                s.downTime = t;
                s.held = s.down = true;
                pointers_.push_back(s);
            }
            return true;
        case Type::PointerMove:
            if (!p) {
                if (e.pointerId == kMousePointer) mousePosition_ = e.position;  // hovering
                return true;
            }
            // Moves after a release wait too, which keeps the position where the pointer lifted
            // readable for this frame.
            if (p->up) return false;
            p->position = e.position;
            p->maxTravel = std::max(p->maxTravel, glm::distance(e.position, p->downPosition));
            return true;
        case Type::PointerUp:
        case Type::PointerCancel:
            if (!p || !p->held) return true;
            p->position = e.position;
            p->maxTravel = std::max(p->maxTravel, glm::distance(e.position, p->downPosition));
            p->held = false;
            p->up = true;
            p->upTime = t;
            p->canceled = e.type == Type::PointerCancel;
            return true;
        case Type::MouseButtonDown:
        case Type::MouseButtonUp:
            mousePosition_ = e.position;
            return ApplyButton(mouse_[static_cast<std::size_t>(e.pointerId)],
                               e.type == Type::MouseButtonDown);
        case Type::KeyDown:
        case Type::KeyUp:
            return ApplyButton(keys_[static_cast<std::size_t>(e.key)], e.type == Type::KeyDown);
    }
    return true;
}

int Input::ApplyQueuedEvents() {
    const double now = Time::realtimeSinceStartupAsDouble();
    // A new frame: what was released last frame is gone, the rest starts from where it was.
    pointers_.erase(
        std::remove_if(pointers_.begin(), pointers_.end(), [](const PointerState& p) { return !p.held; }),
        pointers_.end());
    for (auto& p : pointers_) {
        p.down = p.up = p.canceled = false;
        p.previousPosition = p.position;
    }
    for (auto& k : keys_) k.down = k.up = false;
    for (auto& b : mouse_) b.down = b.up = false;

    // Taking the whole queue first keeps anything injected while applying apart from this frame's
    // batch.
    auto pending = std::move(queue_);
    queue_.clear();
    if (frameTap) {
        // Events held back were shown to frameTap in the frame they arrived. With 5 pending and 2
        // held back, the tap sees the last 3, and whatever it leaves follows the 2.
        const std::size_t held = std::min(heldBack_, pending.size());
        std::vector<InputEvent> fresh(pending.begin() + static_cast<std::ptrdiff_t>(held), pending.end());
        frameTap(fresh);
        pending.resize(held);
        pending.insert(pending.end(), fresh.begin(), fresh.end());
    }
    std::vector<InputEvent> later;
    std::vector<long> waiting;  // subjects with an event held back: their later events wait too
    int applied = 0;
    for (const auto& e : pending) {
        const long subject = Subject(e);
        // The waiting list is checked first, so a later event cannot overtake one held back for
        // the same subject. For down, up, down, move on pointer 1, the first two apply and the
        // last two wait in order, while events of pointer 2 still go through.
        if (std::find(waiting.begin(), waiting.end(), subject) != waiting.end() || !Apply(e, now)) {
            waiting.push_back(subject);
            later.push_back(e);
            continue;
        }
        ++applied;
    }
    // Events injected while applying (none today) go after the held-back ones.
    heldBack_ = later.size();
    later.insert(later.end(), queue_.begin(), queue_.end());
    queue_ = std::move(later);

    touches_.clear();
    for (const auto& p : pointers_) {
        if (p.id == kMousePointer) continue;
        Touch t;
        t.fingerId = p.id;
        t.position = p.position;
        t.deltaPosition = p.position - p.previousPosition;
        if (p.down)
            t.phase = TouchPhase::Began;
        else if (p.up)
            t.phase = p.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else
            t.phase = t.deltaPosition == glm::vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
        touches_.push_back(t);
    }
    UpdateMouse();
    return applied;
}

// A hovering mouse has no entry in pointers_, so only a pressed or just released one takes
// precedence over touches. Among touches, the one that went down first wins, since presses are
// appended.
void Input::UpdateMouse() {
    const PointerState* m = FindPointer(kMousePointer);
    if (!m && simulateMouseWithTouches)
        for (const auto& p : pointers_)
            if (p.id != kMousePointer) {
                m = &p;
                break;
            }
    auto& b = mouse_[0];
    if (m) {
        b.held = m->held;
        b.down = m->down;
        b.up = m->up;
        mousePosition_ = m->position;
    } else {
        // Only the button is cleared; mousePosition_ keeps its last value, so the cursor does not
        // jump when a finger lifts.
        b = {};
    }
}

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < 3 && mouse_[static_cast<std::size_t>(button)].held;
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < 3 && mouse_[static_cast<std::size_t>(button)].down;
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < 3 && mouse_[static_cast<std::size_t>(button)].up;
}

Touch Input::GetTouch(int index) {
    // The default Touch returned for a bad index has phase Began, so compare with touchCount
    // before trusting it.
    if (index < 0 || index >= touchCount()) return {};
    return touches_[static_cast<std::size_t>(index)];
}

bool Input::GetKey(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < keys_.size() && keys_[i].held;
}
bool Input::GetKeyDown(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < keys_.size() && keys_[i].down;
}
bool Input::GetKeyUp(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < keys_.size() && keys_[i].up;
}
bool Input::anyKeyDown() {
    for (const auto& k : keys_)
        if (k.down) return true;
    // Button 0 is among these, so a touch counts as well while simulateMouseWithTouches is on.
    for (const auto& b : mouse_)
        if (b.down) return true;
    return false;
}

// Unlike CancelAll, this drops held pointers and keys without reporting a release. frameTap stays
// installed.
void Input::Reset() {
    queue_.clear();
    heldBack_ = 0;
    pointers_.clear();
    touches_.clear();
    keys_ = {};
    mouse_ = {};
    mousePosition_ = glm::vec2(0.0f);
    simulateMouseWithTouches = true;
}

}  // namespace engine
