/*
 * Runs the life of a tween: delay, start, loops, completion and kill. Advance feeds in frame time,
 * turns it into eased progress and passes that to the derived class through Apply. User code may
 * throw or kill the tween at any point, so the steps that run it return false once the tween is
 * dead, and callers must stop there. Natural completion, jumping past the end and killing with
 * completion all go through Kill, which keeps the callback order the same.
 */
#include "engine/tween/TweenCore.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Frame times add up in floats; without a little slack a 0.5 s delay at 60 fps could end a
// frame late. A hundredth of a millisecond is far below anything a player sees.
constexpr double kSlack = 1e-5;
}  // namespace

// The comparison also turns NaN into 0, so duration_ is never negative.
TweenCore::TweenCore(float duration) : duration_(duration > 0.0f ? duration : 0.0f) {}

TweenCore::~TweenCore() = default;

const char* TweenCore::SlotName(int slot) {
    switch (slot) {
        case kStart:
            return "OnStart";
        case kUpdate:
            return "OnUpdate";
        case kStepComplete:
            return "OnStepComplete";
        case kComplete:
            return "OnComplete";
        case kKill:
            return "OnKill";
        default:
            return "callback";
    }
}

float TweenCore::elapsed() const {
    // Completion counts as having played every loop, even when forced early: 4 loops of 0.5 s
    // report 2 s.
    if (completed_ && loops_ >= 0) return duration_ * static_cast<float>(loops_);
    return static_cast<float>(static_cast<double>(loopsDone_) * duration_ + position_);
}

bool TweenCore::Matches(const TweenKey& key) const {
    if (key.isText()) return hasTextId_ && textId_ == key.text();
    const void* p = key.pointer();
    // A null key matches nothing; otherwise it would equal any pointerId_ that is null.
    if (!p) return false;
    if (pointerId_ == p) return true;
    return hasTarget_ && static_cast<const void*>(target_.get()) == p;
}

void TweenCore::Fail(const char* what, const char* message) {
    std::string line = "[Tween] ";
    line += what;
    line += " threw: ";
    line += message;
    if (hasTextId_) line += " (id \"" + textId_ + "\")";
    line += "; the tween was killed";
    Log::Error(line);
    // Kills without completing, but still runs OnKill. If OnKill itself throws, killed_ is already
    // set and this second Kill returns at once.
    Kill(false, true);
}

bool TweenCore::Run(int slot) {
    auto& fn = callbacks_[slot];
    if (fn) {
        // Called from a local so that replacing the callback from inside itself is harmless.
        auto local = std::move(fn);
        // A moved-from function has an unspecified state, so the slot is emptied explicitly for
        // the test below. While it is empty, a nested Run of the same slot does nothing.
        fn = nullptr;
        try {
            local();
        } catch (const std::exception& e) {
            Fail(SlotName(slot), e.what());
        } catch (...) {
            Fail(SlotName(slot), "unknown exception");
        }
        // Puts the callback back for later loops unless the call installed a replacement.
        if (!fn) fn = std::move(local);
    }
    return !killed_;
}

bool TweenCore::SafeCapture() {
    try {
        Capture();
    } catch (const std::exception& e) {
        Fail("getter", e.what());
    } catch (...) {
        Fail("getter", "unknown exception");
    }
    return !killed_;
}

bool TweenCore::SafeApply(float p) {
    // Checked before every write, since a callback may have destroyed the target since the last
    // check.
    if (TargetGone()) {
        SilentKill();
        return false;
    }
    try {
        Apply(p);
    } catch (const std::exception& e) {
        Fail("setter", e.what());
    } catch (...) {
        Fail("setter", "unknown exception");
    }
    return !killed_;
}

bool TweenCore::EnsureStarted(bool callbacks) {
    if (started_) return !killed_;
    // Set before any user code runs, so a nested call cannot capture or run OnStart twice.
    // Clearing the delay lets Goto and a completing Kill skip what remains of it.
    started_ = true;
    delayLeft_ = 0.0;
    if (TargetGone()) {
        SilentKill();
        return false;
    }
    if (!fromApplied_ && !SafeCapture()) return false;
    return callbacks ? Run(kStart) : !killed_;
}

float TweenCore::EaseAt(float t) const {
    if (curve_) return curve_->Evaluate(t);
    return EvaluateEase(ease_, t, overshoot_);
}

bool TweenCore::SetProgress(float loopTime) {
    float t = duration_ > 0.0f ? loopTime / duration_ : 1.0f;
    // Odd yoyo loops run backwards: 0.2 s into a 0.5 s loop gives 0.6 instead of 0.4. Flipping
    // before the ease makes the way back retrace the same values.
    if (loopType_ == LoopType::Yoyo && (loopsDone_ & 1)) t = 1.0f - t;
    return SafeApply(EaseAt(t));
}

bool TweenCore::SetFinal() {
    // An even number of yoyo loops comes back to the start.
    const bool backAtStart = loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
    return SafeApply(EaseAt(backAtStart ? 0.0f : 1.0f));
}

void TweenCore::Advance(float dt) {
    if (killed_ || paused_) return;
    if (TargetGone()) {
        SilentKill();
        return;
    }
    double step = dt;
    if (!started_) {
        const double left = delayLeft_ - step;
        if (left > kSlack) {
            delayLeft_ = left;
            return;
        }
        step = left < 0.0 ? -left : 0.0;  // what is left of this frame after the delay
        if (!EnsureStarted(true)) return;
    }
    // A zero duration must leave here: with endless loops the while below would never finish.
    if (duration_ <= 0.0f) {
        Kill(true, true);
        return;
    }
    position_ += step;
    // One long frame can finish several loops: position 1.2 with a 0.5 s duration runs
    // OnStepComplete twice and leaves 0.2. The last loop goes to Kill instead, without an
    // OnStepComplete.
    while (position_ + kSlack >= duration_) {
        if (loops_ >= 0 && loopsDone_ + 1 >= loops_) {
            loopsDone_ = loops_;
            position_ = duration_;
            Kill(true, true);
            return;
        }
        position_ -= duration_;
        // The slack can end a loop slightly early, which would leave a tiny negative position.
        if (position_ < 0.0) position_ = 0.0;
        ++loopsDone_;
        if (!Run(kStepComplete)) return;
    }
    if (!SetProgress(static_cast<float>(position_))) return;
    Run(kUpdate);
}

void TweenCore::Kill(bool complete, bool callbacks) {
    if (killed_) return;
    if (complete && !completed_) {
        // Set first, so a callback that asks for completion again goes straight to the kill. The
        // order is OnStart if still due, the final value, OnUpdate, OnComplete, then OnKill.
        completed_ = true;
        if (!EnsureStarted(callbacks)) return;
        if (loops_ >= 0) loopsDone_ = loops_;
        if (!SetFinal()) return;
        if (callbacks) {
            if (!Run(kUpdate)) return;
            if (!Run(kComplete)) return;
        }
    }
    if (killed_) return;
    // Set before OnKill runs, so a Kill from inside that callback returns at once.
    killed_ = true;
    if (callbacks) Run(kKill);
}

void TweenCore::Goto(float seconds, bool andPlay) {
    if (killed_) return;
    if (!EnsureStarted(true)) return;
    const double t = seconds > 0.0f ? seconds : 0.0;
    if (duration_ <= 0.0f || (loops_ >= 0 && t + kSlack >= static_cast<double>(duration_) * loops_)) {
        Kill(true, true);
        return;
    }
    // Jumping to 1.2 s with a 0.5 s duration gives 2 loops done and 0.2 s into the third. The
    // skipped loops do not run OnStepComplete.
    loopsDone_ = static_cast<int>(std::floor(t / duration_));
    position_ = t - static_cast<double>(loopsDone_) * duration_;
    if (!SetProgress(static_cast<float>(position_))) return;
    if (!Run(kUpdate)) return;
    // Written last, so it overrides a pause or resume made inside OnUpdate.
    paused_ = !andPlay;
}

void TweenCore::Release() {
    // Emptying the callbacks frees whatever their lambdas captured, even if a handle still keeps
    // the tween itself alive.
    for (auto& fn : callbacks_) fn = nullptr;
    curve_.reset();
    ReleaseValue();
}

}  // namespace engine
