/*
 * Lets nested coroutines run as one routine sharing a single RoutineState. Awaiting a child gives
 * it that state and makes it the current frame; when it ends, control returns to the parent. Waits
 * only record their kind and details in the state, for the World to act on.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // After a failure or a stop request the parent is not resumed; the no-op coroutine returns
    // control to whoever called resume.
    bool goOn = !p.state || (!p.state->failed && !p.state->stopRequested);
    if (p.continuation && goOn) {
        if (p.state) p.state->current = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrows the exception in flight just to read its text.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string where;
    if (state && state->owner)
        where = " of " + state->owner->typeName() + " on '" + state->owner->name() + "'";
    Log::Error("Exception in routine" + where + ": " + what);
    // Final suspend comes after this handler, so FinalAwaiter sees the flag and ends the whole
    // chain of parents.
    if (state) state->failed = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    RoutineState* st = parent.promise().state;
    h_.promise().state = st;
    h_.promise().continuation = parent;
    if (st) st->current = h_;
    // Returning the handle starts the child at once, as the parent suspends.
    return h_;
}

bool RoutineHandle::running() const {
    auto s = s_.lock();
    return s && !s->finished;
}

void RoutineHandle::Stop() {
    auto s = s_.lock();
    if (!s || s->finished) return;
    if (auto* w = World::Current()) w->FinishRoutine(s);
}

void RoutineHandle::await_suspend(Routine::Handle waiter) const noexcept {
    RoutineState* st = waiter.promise().state;
    if (!st) return;
    st->kind = WaitKind::Routine;
    st->awaited = s_;
    st->suspendedFrame = Time::frameCount();
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineState* st = h.promise().state;
    if (!st) return;
    st->kind = kind;
    st->suspendedFrame = Time::frameCount();
    // wakeAt is a point on the clock, not a duration: 0.5 seconds asked at 10.0 gives 10.5.
    if (kind == WaitKind::ScaledSeconds) st->wakeAt = Time::timeAsDouble() + seconds;
    if (kind == WaitKind::RealtimeSeconds) st->wakeAt = Time::realtimeSinceStartupAsDouble() + seconds;
    st->condition = std::move(condition);
}
}  // namespace detail

}  // namespace engine
