#pragma once
// Routines: C++20 coroutines that run on a component and wait between frames.
//
//   Routine Blink() {
//       co_await Seconds{0.5f};   // scaled game time; resumes no earlier than the next frame
//       co_await NextFrame{};
//       co_await RealSeconds{1};  // unscaled time
//       co_await Other();         // runs the nested routine now, resumes when it ends
//   }
//   handle = StartRoutine(Blink());
//
// StartRoutine runs the first step at once, before it returns. Routines are resumed once per
// frame, after Update. Every routine of a component stops (its frame is destroyed, the code after
// its wait never runs) when the component is destroyed or its object is deactivated. Stopping a
// routine from inside itself, or another one, is safe.
//
// @warning A lambda coroutine's captures live in the lambda object, not in the routine: write
// routines as member functions or as free functions taking their arguments by value.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Component;

struct NextFrame {};
struct Seconds {
    float seconds;
};
struct RealSeconds {
    float seconds;
};
// Polls done(context) once per frame from the next frame on; resumes when it returns true.
// Engine modules build their awaitables on it (a tween's completion) without allocating.
struct WaitUntil {
    bool (*done)(std::uint64_t context);
    std::uint64_t context;
};
// Resumes at the end of the current frame, after deferred destroys and before a scene load
// (the save files are written there).
struct EndOfFrame {};

class RoutineHandle {
public:
    RoutineHandle() = default;
    // True while the routine has not ended and was not stopped.
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

private:
    friend class RoutineScheduler;
    RoutineHandle(std::uint32_t slot, std::uint32_t generation)
        : slot_(slot), generation_(generation) {}
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;  // 0 never names a live routine
};

// What a suspended routine waits for.
enum class WaitKind : std::uint8_t { NextFrame, Seconds, RealSeconds, Until, EndOfFrame };

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        std::uint32_t slot = 0;
        std::coroutine_handle<promise_type> parent;

        // Frames come from a size-class free list, so starting a routine in steady play (a unit
        // changing state) reuses memory instead of allocating.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }

        struct WaitAwaiter {
            promise_type& promise;
            WaitKind kind;
            double amount;
            WaitUntil condition;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) const noexcept;
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(NextFrame) { return {*this, WaitKind::NextFrame, 0, {}}; }
        WaitAwaiter await_transform(Seconds s) { return {*this, WaitKind::Seconds, s.seconds, {}}; }
        WaitAwaiter await_transform(RealSeconds s) {
            return {*this, WaitKind::RealSeconds, s.seconds, {}};
        }
        WaitAwaiter await_transform(WaitUntil w) { return {*this, WaitKind::Until, 0, w}; }
        WaitAwaiter await_transform(EndOfFrame) { return {*this, WaitKind::EndOfFrame, 0, {}}; }
        Routine&& await_transform(Routine&& nested) { return std::move(nested); }
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Awaiting a routine runs it nested in the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Runs every started routine; one per process. The frame loop calls Tick after Update.
class RoutineScheduler {
public:
    static RoutineHandle Start(Component& owner, Routine routine);
    static void Stop(RoutineHandle handle);
    static void StopAllOf(Component& owner);
    static void Tick();
    static void TickEndOfFrame();
    static std::size_t RunningCount();
    // Destroys every routine (scene reset in tests).
    static void Clear();

private:
    friend class RoutineHandle;
    friend struct Routine::promise_type;
    friend class Routine;
    static void SetLeaf(std::uint32_t slot, std::coroutine_handle<> leaf);
    static void SetWait(std::uint32_t slot, WaitKind kind, double amount, WaitUntil condition);
    static void Finish(std::uint32_t slot);
    static bool Alive(std::uint32_t slot, std::uint32_t generation);
    static void Free(std::uint32_t slot);
    static void Resume(std::uint32_t slot);
};

}  // namespace engine
