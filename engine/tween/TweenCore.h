#pragma once
// The clockwork every tween shares: delay, start, loops, easing, callbacks, kill and complete.
// What a tween changes (a float through a setter, a transform's shake) lives in a subclass.
// Game code never touches this class; it holds a TweenHandle.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenManager;
class TweenHandle;

enum class LoopType : std::uint8_t {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // every other loop runs back, so two loops end where they began
};

// What Kill, Complete and IsTweening look for: a target or pointer id, or a text id.
// Built implicitly, so `Tween::Kill(transform)` and `Tween::Kill("AudioSourceReal")` both read well.
class TweenKey {
public:
    TweenKey(const Object* object) : ptr_(object) {}
    TweenKey(const void* id) : ptr_(id) {}
    TweenKey(const char* id) : str_(id ? id : ""), isText_(true) {}
    TweenKey(std::string_view id) : str_(id), isText_(true) {}
    TweenKey(const std::string& id) : str_(id), isText_(true) {}

    const void* pointer() const { return ptr_; }
    std::string_view text() const { return str_; }
    bool isText() const { return isText_; }

private:
    const void* ptr_ = nullptr;
    std::string_view str_;
    bool isText_ = false;
};

class TweenCore {
public:
    explicit TweenCore(float duration);
    virtual ~TweenCore();
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Runs `dt` seconds of this tween's own clock. Called by the manager once per update.
    void Advance(float dt);
    // Ends the tween. With `complete` it first jumps to its final value (OnUpdate, OnComplete);
    // with `callbacks` false no callback runs at all.
    void Kill(bool complete, bool callbacks = true);
    // Jumps to `seconds` of tween time (loops included); pauses unless `andPlay`.
    void Goto(float seconds, bool andPlay);

    bool live() const { return !killed_; }
    bool started() const { return started_; }
    bool completed() const { return completed_; }
    bool paused() const { return paused_; }
    bool unscaled() const { return unscaled_; }
    float duration() const { return duration_; }
    int loops() const { return loops_; }
    int completedLoops() const { return loopsDone_; }
    float delay() const { return delay_; }
    // Seconds played, loops included, delay excluded.
    float elapsed() const;
    bool Matches(const TweenKey& key) const;
    bool TargetGone() const { return hasTarget_ && !target_.get(); }

    // Drops every closure (callbacks, getter, setter) so captured objects are freed and a callback
    // that captured its own handle does not keep the tween alive. Only called when no callback runs.
    void Release();

protected:
    // Reads the start value; called once, when the delay ends.
    virtual void Capture() {}
    // Sets the value for eased progress `p` (0 = start, 1 = end; exact at both).
    virtual void Apply(float /*p*/) {}
    // Turns "to the end value" into "from the given value to the current one"; false if unsupported.
    virtual bool MakeFrom(bool /*relative*/) { return false; }
    virtual void ReleaseValue() {}

    bool relative() const { return relative_; }
    bool snapping() const { return snapping_; }
    // For subclasses whose natural defaults differ from a plain value tween's.
    void SetDefaults(Ease ease, bool snapping) {
        ease_ = ease;
        snapping_ = snapping;
    }

private:
    friend class TweenHandle;
    friend class TweenManager;

    enum Slot { kStart, kUpdate, kStepComplete, kComplete, kKill, kSlotCount };
    static const char* SlotName(int slot);

    bool Run(int slot);
    bool EnsureStarted(bool callbacks);
    bool SetProgress(float loopTime);
    bool SetFinal();
    bool SafeCapture();
    bool SafeApply(float p);
    void Fail(const char* what, const char* message);
    void SilentKill() { killed_ = true; }
    float EaseAt(float t) const;

    // Settings.
    float duration_;
    float delay_ = 0.0f;
    Ease ease_ = kDefaultEase;
    float overshoot_ = kDefaultOvershoot;
    std::shared_ptr<const AnimationCurve> curve_;
    int loops_ = 1;  // -1 forever
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    bool relative_ = false;
    bool snapping_ = false;
    Handle<Object> target_;
    bool hasTarget_ = false;
    const void* pointerId_ = nullptr;
    std::string textId_;
    bool hasTextId_ = false;
    std::function<void()> callbacks_[kSlotCount];

    // State.
    TweenManager* owner_ = nullptr;
    double delayLeft_ = 0.0;
    double position_ = 0.0;  // seconds into the current loop
    int loopsDone_ = 0;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool paused_ = false;
    bool fromApplied_ = false;
};

}  // namespace engine
