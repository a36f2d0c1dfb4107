/*
 * Settings write straight into the shared tween core and return the handle for chaining, while
 * control calls forward to that same core. Both do nothing once the core is missing or no longer
 * live. Kill, Complete and Goto hold a Busy on the owning manager, so a Sweep reached from a
 * callback cannot release closures that are still running. A tween ended here stays in the
 * manager's lists until the next sweep.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (Settable() && !core_->started_) {
        core_->delay_ = seconds > 0.0f ? seconds : 0.0f;
        // Add has already copied delay_ into delayLeft_, so a later change must reach both.
        core_->delayLeft_ = core_->delay_;
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot) {
    if (Settable()) {
        core_->ease_ = ease;
        core_->overshoot_ = overshoot;
        // Drops a curve set earlier, leaving the preset as the only easing.
        core_->curve_.reset();
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(AnimationCurve curve) {
    if (Settable()) core_->curve_ = std::make_shared<const AnimationCurve>(std::move(curve));
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (Settable()) {
        // -5 becomes -1 and 0 becomes 1, so Duration can read any negative count as forever.
        core_->loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        core_->loopType_ = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetTarget(Object* target) {
    if (Settable()) {
        core_->target_ = Handle<Object>(target);
        // Lets TargetGone tell a destroyed target from one that was never given.
        core_->hasTarget_ = target != nullptr;
    }
    return *this;
}

TweenHandle& TweenHandle::SetId(std::string id) {
    if (Settable()) {
        core_->textId_ = std::move(id);
        core_->hasTextId_ = true;
    }
    return *this;
}

TweenHandle& TweenHandle::SetId(const char* id) { return SetId(std::string(id ? id : "")); }

TweenHandle& TweenHandle::SetId(const void* id) {
    if (Settable()) core_->pointerId_ = id;
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
    if (Settable()) core_->unscaled_ = unscaled;
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    // MakeFrom has already worked out both ends, so a change after From would come too late.
    if (Settable() && !core_->started_ && !core_->fromApplied_) core_->relative_ = relative;
    return *this;
}

TweenHandle& TweenHandle::SetSnapping(bool snapping) {
    if (Settable()) core_->snapping_ = snapping;
    return *this;
}

TweenHandle& TweenHandle::From(bool relative) {
    // Works once only: a second call would read the start value just written as the end value.
    if (!Settable() || core_->started_ || core_->fromApplied_) return *this;
    if (core_->TargetGone()) return *this;
    bool ok = false;
    try {
        ok = core_->MakeFrom(relative);
    } catch (const std::exception& e) {
        core_->Fail("From", e.what());
        return *this;
    }
    if (ok) {
        core_->fromApplied_ = true;
    } else {
        Log::Warning("[Tween] From() needs a tween of a value; ignored");
    }
    return *this;
}

TweenHandle& TweenHandle::Set(int slot, std::function<void()> fn) {
    if (Settable()) core_->callbacks_[slot] = std::move(fn);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (!IsActive()) return;
    TweenManager::Busy busy(core_->owner_);
    core_->Kill(complete, true);
}

void TweenHandle::Complete(bool withCallbacks) {
    if (!IsActive()) return;
    TweenManager::Busy busy(core_->owner_);
    core_->Kill(true, withCallbacks);
}

void TweenHandle::Pause() {
    if (IsActive()) core_->paused_ = true;
}

void TweenHandle::Play() {
    if (IsActive()) core_->paused_ = false;
}

void TweenHandle::Goto(float seconds, bool andPlay) {
    if (!IsActive()) return;
    TweenManager::Busy busy(core_->owner_);
    core_->Goto(seconds, andPlay);
}

float TweenHandle::Duration(bool includeLoops) const {
    if (!core_) return 0.0f;
    if (!includeLoops) return core_->duration();
    if (core_->loops() < 0) return -1.0f;  // forever
    // 0.5 seconds with 3 loops gives 1.5; the delay is not counted.
    return core_->duration() * static_cast<float>(core_->loops());
}

}  // namespace engine
