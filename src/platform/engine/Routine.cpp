/*
 * Connects co_await to the scheduler. Each wait type turns itself into a RoutineWait with a
 * deadline, frame number or condition and passes it on with the coroutine's handle. A routine that
 * awaits another one transfers control directly instead: the child records its parent, runs, and
 * resumes it from FinalAwaiter.
 */
#include "platform/engine/Routine.h"

#include <cmath>
#include <utility>

#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Quillfen::Platform {
namespace {

// A wait of not-a-number seconds would never end; treat it, and negative waits, as no wait.
double WaitLength(float seconds) {
    // NaN needs its own test because NaN < 0 is false.
    return std::isnan(seconds) || seconds < 0 ? 0.0 : seconds;
}

}  // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // A nested routine hands control straight back to the routine that awaited it.
    if (auto next = h.promise().continuation) return next;
    // An outermost routine has no continuation; the no-op handle gives control back to whoever
    // resumed it.
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    child.promise().task = parent.promise().task;
    child.promise().continuation = parent;
    return child;
}

void Routine::NestedAwaiter::await_resume() const {
    // An exception kept in the child's promise surfaces here, at the parent's co_await.
    if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

Routine::Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

Routine::Handle Routine::Release() noexcept {
    // Leaves m_handle empty, so the destructor no longer destroys the frame and the caller owns
    // it.
    return std::exchange(m_handle, {});
}

void Routine::Suspend(Handle handle, RoutineWait wait) {
    RoutineScheduler::Suspend(handle, std::move(wait));
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    Routine::Suspend(
        h, {RoutineWait::Kind::ScaledTime, Time::TimeSinceStartPrecise() + WaitLength(seconds), 0, {}});
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    Routine::Suspend(h,
                     {RoutineWait::Kind::RealTime, Time::UnscaledTimePrecise() + WaitLength(seconds), 0, {}});
}

void NextFrame::await_suspend(Routine::Handle h) const {
    Routine::Suspend(h, {RoutineWait::Kind::NextFrame, 0, Runtime::FrameCount(), {}});
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    // Awaited outside a frame, or once the end-of-frame phase has begun, the wait goes to the next
    // frame: with a frame count of 7 it targets 8, but 7 if awaited earlier in that frame.
    bool thisFrame = Runtime::InFrame() && Runtime::CurrentPhase() < Runtime::Phase::EndOfFrame;
    long frame = Runtime::FrameCount() + (thisFrame ? 0 : 1);
    Routine::Suspend(h, {RoutineWait::Kind::EndOfFrame, 0, frame, {}});
}

void WaitUntil::await_suspend(Routine::Handle h) {
    Routine::Suspend(h, {RoutineWait::Kind::Until, 0, 0, std::move(condition)});
}

void WaitWhile::await_suspend(Routine::Handle h) {
    // Inverts the condition to reuse the Until kind; an empty one yields true, so it does not hold
    // the routine.
    Routine::Suspend(h, {RoutineWait::Kind::Until, 0, 0, [c = std::move(condition)] { return !c || !c(); }});
}

}  // namespace Quillfen::Platform
