/*
 * Seeds the message numbers from the wall clock and keeps the requests in arrival order. The date
 * helpers turn a UTC time into its year and back into that year's first day, and the difference
 * gives the seed. Enqueue filters on the code and time of the last accepted request, while Dequeue
 * and Clear leave both untouched.
 */
#include "game/net/request_queue.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Velmor {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so a leap day falls at the year's end: 1 January 1970 belongs
    // to year 1969 as day 306, and the result is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, for the year only: day 0 gives March-based year 1969 and month 1,
// which the last line raises to 1970.
int64_t YearOfDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

}  // namespace

int32_t MessageSequencer::SecondsIntoYear(int64_t wallMillisUtc) {
    // Rounds down before 1970 too: -1 ms is day -1, in 1969, where plain division would give day
    // 0.
    int64_t days = wallMillisUtc >= 0 ? wallMillisUtc / 86400000 : (wallMillisUtc - 86399999) / 86400000;
    int64_t yearStartMillis = DaysFromCivil(YearOfDays(days), 1, 1) * 86400000;
    return static_cast<int32_t>((wallMillisUtc - yearStartMillis) / 1000);
}

MessageSequencer::MessageSequencer() : MessageSequencer(engine::Time::WallMillisUtc()) {}

// NextSeq increments first, so the first number handed out is this value plus one.
MessageSequencer::MessageSequencer(int64_t wallMillisUtc) : _seq(SecondsIntoYear(wallMillisUtc)) {
    engine::Log::Info("messageSequencer is initialized - seq: {}", _seq);
}

bool RequestQueue::Enqueue(std::shared_ptr<RequestContext> request) {
    double now = engine::Time::RealtimeNow();
    // With a window of 0.5 s and a request accepted at 10.0, the same code is dropped at 10.3 and
    // accepted at 10.5. A different code accepted in between also lets it through.
    bool duplicate =
        !_queue.empty() && request->GetMsgCode() == _lastEnqueuedMsgCode && _dupMsgIgnoreSec > now - _lastTimeEnqueued;
    if (duplicate) {
        engine::Log::Error("Cancel Message {}", request->GetReqMsg().GetDescriptor()->full_name());
        // Runs before Enqueue returns; the stored code and time stay, so a dropped request does
        // not extend the window.
        request->EndUnanswered(RequestEnd::Duplicate);
        return false;
    }
    _lastEnqueuedMsgCode = request->GetMsgCode();
    _lastTimeEnqueued = now;
    _queue.push_back(std::move(request));
    return true;
}

std::shared_ptr<RequestContext> RequestQueue::Dequeue() {
    if (_queue.empty()) return nullptr;
    auto head = std::move(_queue.front());
    _queue.pop_front();
    return head;
}

// Runs no callbacks itself; ending the removed requests is left to the caller, by which time the
// queue is already empty.
std::deque<std::shared_ptr<RequestContext>> RequestQueue::Clear() {
    std::deque<std::shared_ptr<RequestContext>> removed;
    removed.swap(_queue);
    return removed;
}

}  // namespace Velmor
