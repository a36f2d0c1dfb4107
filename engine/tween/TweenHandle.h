#pragma once
// What game code holds of a tween: the chainable settings right after creation, and control
// afterwards. A handle to a tween that has finished or was killed is harmless: every call on
// it does nothing and IsActive() reads false.
//
//   Tween::To(get, set, 1.0f, 0.3f).SetDelay(0.1f).SetEase(Ease::OutCubic).OnComplete(done);
#include <functional>
#include <memory>
#include <string>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

    // Settings. They take effect before the tween's first update; delay, relative and From
    // mean nothing once it has started.
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
    // The curve's value at normalised time t (0..1) is the progress; it may leave 0..1.
    TweenHandle& SetEase(AnimationCurve curve);
    // `loops` runs in all (1 = once); -1 loops forever.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // A tween on a target dies quietly (no callbacks) when the target is destroyed, and is
    // found by Tween::Kill(target) and friends.
    TweenHandle& SetTarget(Object* target);
    TweenHandle& SetId(std::string id);
    TweenHandle& SetId(const char* id);
    TweenHandle& SetId(const void* id);
    // True: runs on the unscaled clock, so it plays on while the game is paused.
    TweenHandle& SetUpdate(bool unscaled);
    // The end value is taken as an offset from the value the tween starts at.
    TweenHandle& SetRelative(bool relative = true);
    // Rounds every in-between value to whole units (the end value is set as given).
    TweenHandle& SetSnapping(bool snapping = true);
    // Plays from the given value to the current one; the value jumps to the given one now.
    TweenHandle& From(bool relative = false);

    // Callbacks. OnStart: once, when the delay ends. OnUpdate: after every change of the value.
    // OnStepComplete: at the end of every loop but the last. OnComplete: after the final value is
    // set. OnKill: whenever the tween ends, completed or not (not when its target died).
    TweenHandle& OnStart(std::function<void()> fn) { return Set(TweenCore::kStart, std::move(fn)); }
    TweenHandle& OnUpdate(std::function<void()> fn) { return Set(TweenCore::kUpdate, std::move(fn)); }
    TweenHandle& OnStepComplete(std::function<void()> fn) {
        return Set(TweenCore::kStepComplete, std::move(fn));
    }
    TweenHandle& OnComplete(std::function<void()> fn) { return Set(TweenCore::kComplete, std::move(fn)); }
    TweenHandle& OnKill(std::function<void()> fn) { return Set(TweenCore::kKill, std::move(fn)); }

    // Control.
    void Kill(bool complete = false);
    // Jumps to the final value and ends; with `withCallbacks` false not even OnComplete runs.
    void Complete(bool withCallbacks = true);
    void Pause();
    void Play();
    // Jumps to `seconds` of tween time (loops included) and pauses there unless `andPlay`.
    void Goto(float seconds, bool andPlay = false);

    bool IsActive() const { return core_ && core_->live(); }
    bool IsPlaying() const { return IsActive() && !core_->paused(); }
    bool IsComplete() const { return core_ && core_->completed(); }
    // Seconds played, loops included, delay excluded.
    float Elapsed() const { return core_ ? core_->elapsed() : 0.0f; }
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const { return core_ ? core_->completedLoops() : 0; }
    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenHandle& o) const { return core_ == o.core_; }

    TweenCore* core() const { return core_.get(); }

private:
    TweenHandle& Set(int slot, std::function<void()> fn);
    bool Settable() const { return core_ && core_->live(); }

    std::shared_ptr<TweenCore> core_;
};

}  // namespace engine
