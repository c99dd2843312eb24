#pragma once
// Routines: C++20 coroutines that wait across frames on the main thread.
//
//   Routine Popup::Close() {
//       PlayClip("popup_close");
//       co_await Seconds(ClipLength("popup_close"));
//       co_await FadeOut();          // another routine, run inline: no frame if it never waits
//       Destroy(this);
//   }
//   StartRoutine(Close());
//
// A started routine runs at once up to its first wait. It belongs to the component that
// started it (its host) and ends silently when the host's node is deactivated or
// destroyed; it may be stopped by handle, by name, or all at once, also from inside
// itself (it then ends at its next wait). A member routine keeps its object's memory
// alive for as long as it lives. A routine that throws is logged and ends; a routine
// waiting on one that fails or is stopped goes on.
//
// Parameters go by value, and no capturing lambda is a coroutine.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
struct RoutineRecord;

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Predicate, Other };

// The scheduler's record of one started routine: its frames and what it waits for.
struct RoutineRecord {
    std::coroutine_handle<> root;  // owned: destroying it destroys every frame of the chain
    std::coroutine_handle<> leaf;  // the innermost frame, resumed when the wait is over
    std::shared_ptr<ObjectHandle> host;
    std::string name;
    WaitKind wait = WaitKind::None;
    int64_t waitFrame = 0;
    uint64_t waitSerial = 0;
    double until = 0;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineRecord> other;
    bool running = false;
    bool finished = false;  // completed, failed or stopped
    bool stopped = false;

    ~RoutineRecord();
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineRecord* record = nullptr;
        std::coroutine_handle<> continuation;
        std::shared_ptr<ObjectHandle> pinned;

        promise_type() = default;
        // A member routine (or one whose first parameter is an engine object) pins that
        // object's memory until the routine's frame is gone.
        template <class Self, class... Args>
            requires std::is_base_of_v<Object, std::remove_cvref_t<Self>>
        promise_type(Self& self, Args&...) : pinned(self.Handle()) {
            ++pinned->pins;
        }
        ~promise_type() {
            if (pinned) --pinned->pins;
        }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    // Gives up ownership of the frame (to the scheduler).
    Handle Release() { return std::exchange(_handle, {}); }

    // Awaiting a routine runs it inline inside the awaiting one's chain.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// A started routine, seen from outside. Empty once it has finished.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineRecord> record) : _record(record) {}
    bool IsRunning() const {
        auto r = _record.lock();
        return r && !r->finished;
    }
    explicit operator bool() const { return IsRunning(); }
    std::shared_ptr<RoutineRecord> Record() const { return _record.lock(); }
    bool operator==(const RoutineHandle& o) const {
        return !_record.owner_before(o._record) && !o._record.owner_before(_record);
    }

    // Awaiting a handle waits until that routine has finished, however it ends.
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle waiter) noexcept;
    void await_resume() const noexcept {}

private:
    std::weak_ptr<RoutineRecord> _record;
};

// ---- waits ----------------------------------------------------------------------------

struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle self) noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the next frame's routine step.
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame}; }
// Resumes after this frame has been drawn (the next frame's, when already past drawing).
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame}; }
// Resumes once this many scaled seconds have passed; 0 waits one frame.
inline WaitAwaiter Seconds(double seconds) { return {WaitKind::Seconds, seconds}; }
// Resumes once this many real seconds have passed.
inline WaitAwaiter RealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds}; }
// Resumes in the first later frame in which the predicate holds; never in this frame.
inline WaitAwaiter Until(std::function<bool()> predicate) { return {WaitKind::Predicate, 0, std::move(predicate)}; }
inline WaitAwaiter While(std::function<bool()> predicate) {
    return {WaitKind::Predicate, 0, [p = std::move(predicate)] { return !p(); }};
}

// ---- the scheduler --------------------------------------------------------------------

class Routines {
public:
    // Starts a routine hosted by `host` and runs it up to its first wait.
    static RoutineHandle Start(Component* host, Routine routine, std::string name = {});
    // Stops one routine; from inside itself it ends at its next wait.
    static void Stop(const RoutineHandle& handle);
    // Stops every routine hosted by the object with this handle (optionally only those of a name).
    static void StopHostedBy(const std::shared_ptr<ObjectHandle>& host, const std::string* name = nullptr);
    static void StopHostedByPrefix(const std::shared_ptr<ObjectHandle>& host, const std::string& prefix);

    // The frame's two routine steps.
    static void RunUpdateStep();
    static void RunEndOfFrameStep();

    static size_t Count();
    // Stops everything (process end, tests).
    static void Clear();
};

}  // namespace engine
