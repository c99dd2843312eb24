/*
 * Drives coroutines across frames: an awaiter writes what it waits for into the routine's record,
 * and a later step checks that wait and resumes the innermost frame. Start puts the record into
 * one process-wide list and runs the routine up to its first wait; the two step functions then
 * walk that list and drop finished records at the end. Stopping sets flags first and destroys
 * frames only when the routine is not executing. Nothing here locks, so all calls belong on one
 * thread.
 */
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {

struct SchedulerState {
    std::vector<std::shared_ptr<RoutineRecord>> records;
    uint64_t serial = 1;  // one per routine step, so a wait never resumes in the step that set it
};

SchedulerState& Scheduler() {
    static SchedulerState state;
    return state;
}

// Root is emptied before the destroy, so a destructor in the frame that gets back here finds
// nothing to destroy twice. Nested frames go along, because each awaited Routine object lives in
// its parent's frame and destroys its own handle.
void DestroyFrames(RoutineRecord& record) {
    if (record.root) {
        auto root = std::exchange(record.root, {});
        record.leaf = {};
        root.destroy();
    }
}

void Resume(const std::shared_ptr<RoutineRecord>& record) {
    if (record->finished || !record->leaf) return;
    record->running = true;
    // The old wait is cleared before resuming, since the routine writes its next one during
    // resume(); clearing afterwards would erase it.
    record->wait = WaitKind::None;
    record->predicate = nullptr;
    record->other.reset();
    record->leaf.resume();
    record->running = false;
    // Covers both a normal end and a routine stopped while running, whose frames Stop had to leave
    // alone.
    if (record->finished) DestroyFrames(*record);
}

// No host means no restriction, while a host handle whose target is gone refuses. A target that is
// not a Component doesn't restrict either.
bool HostAllowsResume(const RoutineRecord& record) {
    if (!record.host) return true;
    Object* target = record.host->target;
    if (!target) return false;
    auto* component = dynamic_cast<Component*>(target);
    return !component || component->CanHostRoutines();
}

void Compact() {
    auto& records = Scheduler().records;
    std::erase_if(records, [](const std::shared_ptr<RoutineRecord>& r) { return r->finished && !r->running; });
}

}  // namespace

RoutineRecord::~RoutineRecord() { DestroyFrames(*this); }

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle self) noexcept {
    auto& promise = self.promise();
    RoutineRecord* record = promise.record;
    // An inner routine hands control straight back to its parent without a scheduler step. After a
    // stop or an exception the parent is not continued, so the whole chain ends and control
    // returns to Resume.
    if (promise.continuation && record && !record->stopped) {
        record->leaf = promise.continuation;
        return promise.continuation;
    }
    if (record && !promise.continuation) record->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (record) {
        // With stopped set, the final awaiter won't continue a parent: an exception in an inner
        // routine ends the entire chain, not just that frame.
        record->stopped = true;
        record->finished = true;
        Log::Exception(record->name.empty() ? "routine" : "routine " + record->name, what);
    } else {
        Log::Exception("routine", what);
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& promise = _handle.promise();
    promise.record = parent.promise().record;
    promise.continuation = parent;
    // The child shares the parent's record and becomes its leaf, so a wait inside the child
    // suspends the whole chain and resumes at the child.
    if (promise.record) promise.record->leaf = _handle;
    return _handle;
}

void RoutineHandle::await_suspend(Routine::Handle waiter) noexcept {
    RoutineRecord* record = waiter.promise().record;
    if (!record) return;
    record->leaf = waiter;
    record->wait = WaitKind::Other;
    record->waitFrame = Time::FrameCount();
    record->waitSerial = Scheduler().serial;
    // Holds the awaited record so its finished flag stays readable after the scheduler drops it; a
    // null here counts as finished.
    record->other = _record.lock();
}

void WaitAwaiter::await_suspend(Routine::Handle self) noexcept {
    RoutineRecord* record = self.promise().record;
    if (!record) {
        Log::Error("a routine waited without being started; it will never resume");
        return;
    }
    record->leaf = self;
    record->wait = kind;
    record->waitFrame = Time::FrameCount();
    record->waitSerial = Scheduler().serial;
    // Deadlines are absolute: Seconds(0.5) awaited at time 10.0 stores 10.5.
    if (kind == WaitKind::Seconds) record->until = Time::Now() + amount;
    if (kind == WaitKind::RealSeconds) record->until = Time::Realtime() + amount;
    if (kind == WaitKind::Predicate) record->predicate = std::move(predicate);
}

RoutineHandle Routines::Start(Component* host, Routine routine, std::string name) {
    if (!routine.Valid()) return {};
    auto frame = routine.Release();
    if (host && !host->CanHostRoutines()) {
        Log::Warning("routine '{}' not started: its host is inactive", name);
        // The body has not begun, since a routine suspends initially, so only the frame and its
        // parameters are released.
        frame.destroy();
        return {};
    }
    auto record = std::make_shared<RoutineRecord>();
    record->root = frame;
    record->leaf = frame;
    record->host = host ? host->Handle() : nullptr;
    record->name = std::move(name);
    frame.promise().record = record.get();
    // Listed before the first resume, so that the routine can already be found by host or name
    // while its first stretch runs.
    Scheduler().records.push_back(record);
    Resume(record);
    return RoutineHandle(record);
}

void Routines::Stop(const RoutineHandle& handle) {
    auto record = handle.Record();
    if (!record || record->finished) return;
    record->stopped = true;
    record->finished = true;
    // A running coroutine must not be destroyed; Resume does it once the routine suspends.
    if (!record->running) DestroyFrames(*record);
}

void Routines::StopHostedBy(const std::shared_ptr<ObjectHandle>& host, const std::string* name) {
    // A null host would otherwise match every routine started without one.
    if (!host) return;
    // Copy first: destroying frames may start or stop other routines.
    std::vector<std::shared_ptr<RoutineRecord>> hits;
    for (auto& record : Scheduler().records) {
        if (record->host == host && !record->finished && (!name || record->name == *name)) hits.push_back(record);
    }
    for (auto& record : hits) Stop(RoutineHandle(record));
}

void Routines::StopHostedByPrefix(const std::shared_ptr<ObjectHandle>& host, const std::string& prefix) {
    std::vector<std::shared_ptr<RoutineRecord>> hits;
    for (auto& record : Scheduler().records)
        if (record->host == host && !record->finished && record->name.starts_with(prefix)) hits.push_back(record);
    for (auto& record : hits) Stop(RoutineHandle(record));
}

void Routines::RunUpdateStep() {
    auto& state = Scheduler();
    uint64_t serial = ++state.serial;
    int64_t frame = Time::FrameCount();
    // The count is taken once: routines started during this step are appended beyond n and have
    // already run to their first wait.
    for (size_t i = 0, n = state.records.size(); i < n; ++i) {
        {
            // Peek without taking a share: most records are asleep.
            const RoutineRecord& peek = *state.records[i];
            if (peek.wait == WaitKind::Seconds && !peek.finished && Time::Now() + 1e-9 < peek.until) continue;
        }
        // An own share keeps the record alive and the reference valid if a resumed routine starts
        // others and the vector reallocates.
        std::shared_ptr<RoutineRecord> record = state.records[i];
        if (record->finished || record->running || record->waitSerial >= serial) continue;
        // A sleeping routine costs one comparison: the host is checked only when the wait is
        // over (or before a predicate runs). Deactivation and destruction stop hosted routines
        // at once anyway; this check only catches a host that went away some other way.
        if (record->wait == WaitKind::Seconds && Time::Now() + 1e-9 < record->until) continue;
        if (record->wait == WaitKind::RealSeconds && Time::Realtime() + 1e-9 < record->until) continue;
        if (!HostAllowsResume(*record)) {
            Stop(RoutineHandle(record));
            continue;
        }
        bool ready = false;
        switch (record->wait) {
            // A wait set in frame 7 is ready in frame 8 at the earliest, even if it was set before
            // this step ran. That is also why Seconds(0) costs one frame.
            case WaitKind::NextFrame: ready = record->waitFrame < frame; break;
            case WaitKind::Seconds: ready = record->waitFrame < frame && Time::Now() + 1e-9 >= record->until; break;
            case WaitKind::RealSeconds:
                ready = record->waitFrame < frame && Time::Realtime() + 1e-9 >= record->until;
                break;
            case WaitKind::Other:
                // If the awaited routine stands earlier in the list and finishes in this step, the
                // waiter can go on in the same step.
                ready = record->waitFrame < frame && (!record->other || record->other->finished);
                break;
            case WaitKind::Predicate:
                if (record->waitFrame < frame) {
                    try {
                        ready = !record->predicate || record->predicate();
                    } catch (const std::exception& e) {
                        Log::Exception("routine wait " + record->name, e.what());
                        // Ready stays false, so the stopped routine is not resumed below.
                        Stop(RoutineHandle(record));
                    }
                }
                break;
            case WaitKind::EndOfFrame:
            case WaitKind::None: break;
        }
        if (ready) Resume(record);
    }
    Compact();
}

void Routines::RunEndOfFrameStep() {
    auto& state = Scheduler();
    uint64_t serial = ++state.serial;
    for (size_t i = 0, n = state.records.size(); i < n; ++i) {
        std::shared_ptr<RoutineRecord> record = state.records[i];
        if (record->finished || record->running || record->wait != WaitKind::EndOfFrame) continue;
        // Compares steps, not frames: a wait set in update step 5 resumes in end-of-frame step 6
        // of the same frame, while one set during step 6 has serial 6 and is left for a later
        // step.
        if (record->waitSerial >= serial) continue;
        if (!HostAllowsResume(*record)) {
            Stop(RoutineHandle(record));
            continue;
        }
        Resume(record);
    }
    Compact();
}

size_t Routines::Count() {
    // Finished records can stay listed until the next step compacts them, so they are filtered out
    // here.
    return std::count_if(Scheduler().records.begin(), Scheduler().records.end(),
                         [](const auto& r) { return !r->finished; });
}

void Routines::Clear() {
    // The list is moved out first, so destructors that start or stop routines don't alter the one
    // being walked.
    auto records = std::move(Scheduler().records);
    Scheduler().records.clear();
    for (auto& record : records) {
        record->stopped = record->finished = true;
        if (!record->running) DestroyFrames(*record);
    }
}

}  // namespace engine
