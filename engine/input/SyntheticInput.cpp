/*
 * Turns made-up touches and key presses into InputEvents and hands them to Input::Inject, either
 * at once or through `frames_`, a queue with one list of events for each coming frame. Scripts
 * append at the back and FeedFrame takes from the front, so they play in the order they were
 * queued.
 */
#include "engine/input/SyntheticInput.h"

#include <glm/common.hpp>

#include "engine/input/Input.h"

namespace engine {

namespace {
using Type = InputEvent::Type;
InputEvent PointerEvent(Type t, glm::vec2 p, int id) { return {t, id, p, Key::None, -1.0}; }
}  // namespace

void SyntheticInput::Press(glm::vec2 p, int id) { Input::Inject(PointerEvent(Type::PointerDown, p, id)); }
void SyntheticInput::MoveTo(glm::vec2 p, int id) { Input::Inject(PointerEvent(Type::PointerMove, p, id)); }
void SyntheticInput::Release(glm::vec2 p, int id) { Input::Inject(PointerEvent(Type::PointerUp, p, id)); }
void SyntheticInput::KeyDown(Key key) { Input::Inject({Type::KeyDown, 0, {}, key, -1.0}); }
void SyntheticInput::KeyUp(Key key) { Input::Inject({Type::KeyUp, 0, {}, key, -1.0}); }

void SyntheticInput::Tap(glm::vec2 p, int id) { Hold(p, 0, id); }

void SyntheticInput::Hold(glm::vec2 p, int frames, int id) {
    frames_.push_back({PointerEvent(Type::PointerDown, p, id)});
    // An empty list is a frame without events, so the pointer stays down through it; with `frames`
    // 0 (Tap) the up comes on the very next frame.
    for (int i = 0; i < frames; ++i) frames_.emplace_back();
    frames_.push_back({PointerEvent(Type::PointerUp, p, id)});
}

void SyntheticInput::Drag(glm::vec2 from, glm::vec2 to, int frames, int id) {
    // Guards the division below and keeps at least one move. From x 0 to 10 in 4 frames gives
    // moves at 2.5, 5, 7.5 and 10.
    if (frames < 1) frames = 1;
    frames_.push_back({PointerEvent(Type::PointerDown, from, id)});
    for (int i = 1; i <= frames; ++i) {
        // The last step lands exactly on `to`, whatever the rounding of the ones before.
        const glm::vec2 at =
            i == frames ? to : glm::mix(from, to, static_cast<float>(i) / static_cast<float>(frames));
        frames_.push_back({PointerEvent(Type::PointerMove, at, id)});
    }
    frames_.push_back({PointerEvent(Type::PointerUp, to, id)});
}

void SyntheticInput::PressKey(Key key) {
    frames_.push_back({{Type::KeyDown, 0, {}, key, -1.0}});
    frames_.push_back({{Type::KeyUp, 0, {}, key, -1.0}});
}

void SyntheticInput::Wait(int frames) {
    for (int i = 0; i < frames; ++i) frames_.emplace_back();
}

void SyntheticInput::FeedFrame() {
    if (frames_.empty()) return;
    // Taken off the queue even when empty, which is how a waiting frame passes.
    auto events = std::move(frames_.front());
    frames_.pop_front();
    for (const auto& e : events) Input::Inject(e);
}

}  // namespace engine
