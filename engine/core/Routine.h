#pragma once
// Waiting routines: C++20 coroutines started on a component, resumed by the World.
//
//   engine::Routine Flash() {
//       co_await engine::WaitForSeconds(0.5f);         // scaled time: stands still in a pause
//       co_await engine::WaitForSecondsRealtime(1.0f); // real time
//       co_await engine::NextFrame{};                  // the next frame's routine phase
//       co_await engine::WaitUntil([&] { return ready; });
//       co_await engine::WaitForEndOfFrame{};          // after drawing, this frame
//       co_await OtherRoutine();                       // runs nested, to its end
//       co_await someHandle;                           // waits for a routine started elsewhere
//   }
//
// A routine runs at once up to its first wait when started. It ends when its body returns,
// when it is stopped, or when its component's object is deactivated or destroyed. An exception
// thrown by a step is logged as an error and ends that routine only.
#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/BlockPool.h"

namespace engine {

class Component;
struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;         // the routine this frame runs in
        std::coroutine_handle<> continuation;  // the parent, when awaited nested
        // A fight starts a routine for every hit: frames come from the kept blocks.
        static void* operator new(std::size_t bytes) { return TakeBlock(bytes); }
        static void operator delete(void* p, std::size_t bytes) noexcept { GiveBlock(p, bytes); }
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // co_await of a routine runs it nested, within the awaiting routine, to its end.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// What a routine is waiting for.
enum class WaitKind { None, NextFrame, ScaledSeconds, RealtimeSeconds, Until, While, EndOfFrame, Routine };

// Names a started routine: to stop it, to ask whether it still runs, or to wait for it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : s_(std::move(s)) {}
    bool running() const;
    explicit operator bool() const { return running(); }
    void Stop();
    bool operator==(const RoutineHandle& o) const { return !s_.owner_before(o.s_) && !o.s_.owner_before(s_); }

    bool await_ready() const noexcept { return !running(); }
    void await_suspend(Routine::Handle waiter) const noexcept;
    void await_resume() const noexcept {}

    std::shared_ptr<RoutineState> lock() const { return s_.lock(); }

private:
    std::weak_ptr<RoutineState> s_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame : detail::WaitAwaiter {
    NextFrame() : WaitAwaiter{WaitKind::NextFrame, 0.0, {}} {}
};
struct WaitForEndOfFrame : detail::WaitAwaiter {
    WaitForEndOfFrame() : WaitAwaiter{WaitKind::EndOfFrame, 0.0, {}} {}
};
struct WaitForSeconds : detail::WaitAwaiter {
    explicit WaitForSeconds(double s) : WaitAwaiter{WaitKind::ScaledSeconds, s, {}} {}
};
struct WaitForSecondsRealtime : detail::WaitAwaiter {
    explicit WaitForSecondsRealtime(double s) : WaitAwaiter{WaitKind::RealtimeSeconds, s, {}} {}
};
struct WaitUntil : detail::WaitAwaiter {
    explicit WaitUntil(std::function<bool()> c) : WaitAwaiter{WaitKind::Until, 0.0, std::move(c)} {}
};
struct WaitWhile : detail::WaitAwaiter {
    explicit WaitWhile(std::function<bool()> c) : WaitAwaiter{WaitKind::While, 0.0, std::move(c)} {}
};

// The scheduler's record of one started routine.
struct RoutineState {
    Component* owner = nullptr;
    std::coroutine_handle<> root;     // owned; destroyed when the routine ends
    std::coroutine_handle<> current;  // the innermost frame, resumed next
    WaitKind kind = WaitKind::None;
    double wakeAt = 0.0;
    int suspendedFrame = 0;
    std::function<bool()> condition;
    std::weak_ptr<RoutineState> awaited;
    bool running = false;  // inside resume() right now
    bool finished = false;
    bool stopRequested = false;
    bool failed = false;
};

}  // namespace engine
