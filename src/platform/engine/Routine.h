#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace Quillfen::Platform {

struct RoutineTask;

// Identifies a started routine; default-constructed means "none". Stays safe to use after the
// routine has ended (stopping an ended routine does nothing).
struct RoutineHandle {
    std::uint64_t id = 0;

    bool IsValid() const { return id != 0; }
    explicit operator bool() const { return IsValid(); }
    bool operator==(const RoutineHandle&) const = default;
};

// What a suspended routine waits for. Filled by the awaitables below, read by the frame loop.
struct RoutineWait {
    enum class Kind { None, ScaledTime, RealTime, NextFrame, EndOfFrame, Until };
    Kind kind = Kind::None;
    double until = 0;  // ScaledTime / RealTime: the clock value to reach
    long frame = 0;    // NextFrame: resume in a later frame; EndOfFrame: resume at the end of this frame
    std::function<bool()> predicate;
};

// A timed routine: a C++20 coroutine that the frame loop resumes (no threads).
//   Routine IEFoo() { co_await WaitForSeconds(1.0f); ... }
// Started with Component::StartRoutine, which runs it at once up to its first wait.
// Another routine may `co_await IEFoo();` to run it to completion as a nested step.
// A lambda coroutine keeps its captures in the lambda object, not in the routine: use member
// functions (or parameters, which are copied into the routine) for anything that must outlive
// the statement that started it.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;           // the started routine this frame runs under
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };

    // Awaiting a routine runs it to completion inside the awaiting one; its exception propagates.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool IsValid() const { return static_cast<bool>(m_handle); }
    NestedAwaiter operator co_await() const noexcept { return {m_handle}; }

    // Gives up ownership of the coroutine frame (the frame loop takes it over).
    Handle Release() noexcept;

    // Records the wait of the innermost running routine; called by the awaitables.
    static void Suspend(Handle handle, RoutineWait wait);

private:
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

// When waits end: a wait is checked in every routines stage from the one of the frame it began
// in (a wait begun during the routines stage itself is first checked in the next frame), and the
// routine resumes in the first stage in which it holds. EndOfFrame is the exception (see there).

// Resumes once the scaled clock (Time::TimeSinceStart) has advanced by `scaledSeconds`.
struct WaitForSeconds {
    explicit WaitForSeconds(float scaledSeconds) : seconds(scaledSeconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes once the unscaled clock (Time::UnscaledTime) has advanced by `seconds`;
// time scale, pause included, does not slow it down.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float unscaledSeconds) : seconds(unscaledSeconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the routines stage of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the end-of-frame stage of the current frame (of the next frame when awaited
// outside a frame or from the end-of-frame stage itself).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first routines stage in which `predicate` returns true.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate) : condition(std::move(predicate)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Resumes in the first routines stage in which `predicate` returns false.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> predicate) : condition(std::move(predicate)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace Quillfen::Platform
