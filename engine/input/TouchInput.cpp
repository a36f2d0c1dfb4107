/*
 * Follows pointers from touch-down to lift and reports the stages through the four notifications.
 * Update recycles the fingers lifted the frame before, makes fingers for new pointers, then walks
 * the active ones, matching each to its pointer by id. Finger objects stay in `pool_`, and the
 * other lists only point to them, so a pointer kept by a listener may later stand for another
 * touch.
 */
#include "engine/input/TouchInput.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

namespace engine {

// With a default of 160 dpi, a threshold of 25 pixels becomes 50 on a 320 dpi screen.
float TouchInput::ScaledSwipeThreshold() { return swipeThreshold * Screen::dpi() / Screen::kDefaultDpi; }

std::vector<Finger*> TouchInput::GetFingers(bool ignoreStartedOverGui) {
    std::vector<Finger*> out;
    for (Finger* f : active_)
        if (f->set && !(ignoreStartedOverGui && f->startedOverGui)) out.push_back(f);
    return out;
}

Finger* TouchInput::FindFinger(int index) {
    for (Finger* f : active_)
        if (f->index == index) return f;
    return nullptr;
}

Finger* TouchInput::Acquire() {
    Finger* f;
    if (!free_.empty()) {
        f = free_.back();
        free_.pop_back();
    } else {
        pool_.push_back(std::make_unique<Finger>());
        f = pool_.back().get();
    }
    *f = Finger{};
    return f;
}

void TouchInput::Update() {
    const double now = Time::realtimeSinceStartupAsDouble();
    // Fingers lifted last frame go back to the pool.
    for (Finger* f : active_)
        if (!f->set) free_.push_back(f);
    // Must follow the loop above: once erased here, a lifted finger could no longer be handed to
    // `free_`.
    active_.erase(std::remove_if(active_.begin(), active_.end(), [](Finger* f) { return !f->set; }),
                  active_.end());

    std::vector<Finger*>& fresh = fresh_;
    fresh.clear();
    for (const PointerState& p : Input::pointers()) {
        if (!p.down || FindFinger(p.id)) continue;
        Finger* f = Acquire();
        f->index = p.id;
        f->set = true;
        f->startTime = p.downTime;
        f->startScreenPosition = f->lastScreenPosition = f->screenPosition = p.downPosition;
        if (overGuiTest)
            World::Guard("finger over UI test", nullptr,
                         [&] { f->startedOverGui = overGuiTest(p.downPosition); });
        active_.push_back(f);
        fresh.push_back(f);
    }

    walk_ = active_;  // handlers cannot change it, but keep the walk honest anyway
    for (Finger* f : walk_) {
        const PointerState* p = Input::GetPointer(f->index);
        if (!p) {  // the input was reset under the finger: let it go quietly
            f->set = false;
            continue;
        }
        const bool isNew = std::find(fresh.begin(), fresh.end(), f) != fresh.end();
        // Sent while screenPosition is still the touch-down point; the newest position is applied
        // only after it.
        if (isNew) World::Guard("OnFingerDown", nullptr, [&] { OnFingerDown.Invoke(*f); });
        f->lastScreenPosition = f->screenPosition;
        f->screenPosition = p->position;
        // A lifted finger's age ends at its up time, not at this frame's, so a slow frame cannot
        // spoil a tap.
        f->age = static_cast<float>((p->up ? p->upTime : now) - f->startTime);
        World::Guard("OnFingerUpdate", nullptr, [&] { OnFingerUpdate.Invoke(*f); });
        if (!p->up) continue;
        // Cleared before the up and tap handlers run, so GetFingers no longer lists the finger
        // there, though fingers() still does.
        f->set = false;
        f->up = true;
        // The small slack absorbs rounding from narrowing the time difference to float.
        f->tap = !p->canceled && f->age <= tapThreshold + 1e-5f && p->maxTravel <= ScaledSwipeThreshold();
        World::Guard("OnFingerUp", nullptr, [&] { OnFingerUp.Invoke(*f); });
        if (f->tap) World::Guard("OnFingerTap", nullptr, [&] { OnFingerTap.Invoke(*f); });
    }
}

void TouchInput::Reset() {
    for (Finger* f : active_) {
        f->set = false;
        free_.push_back(f);
    }
    active_.clear();
    OnFingerDown.Clear();
    OnFingerUpdate.Clear();
    OnFingerUp.Clear();
    OnFingerTap.Clear();
    overGuiTest = nullptr;
    tapThreshold = 0.25f;
    swipeThreshold = 25.0f;
}

}  // namespace engine
