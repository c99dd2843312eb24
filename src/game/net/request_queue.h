#pragma once
// Sequence numbers and the queue of waiting requests.
//
// MessageSequencer starts from the seconds since 1 January of the current UTC year (below
// 31,622,400) so that a new process keeps rising over the last one's numbers; the server
// echoes the number in every reply.
//
// RequestQueue holds the requests in order; its head is the one in flight. While it is
// not empty, a request with the code of the last accepted one, offered within the
// duplicate window of real (unscaled) time, is dropped.

#include <cstdint>
#include <deque>
#include <memory>

#include "game/net/request_context.h"

namespace Velmor {

class MessageSequencer {
public:
    // Starts from the engine's wall clock.
    MessageSequencer();
    explicit MessageSequencer(int64_t wallMillisUtc);
    int32_t NextSeq() { return ++_seq; }
    int32_t Current() const { return _seq; }

    // Whole seconds from the start of the UTC year of `wallMillisUtc`.
    static int32_t SecondsIntoYear(int64_t wallMillisUtc);

private:
    int32_t _seq = 0;
};

class RequestQueue {
public:
    size_t Count() const { return _queue.size(); }
    void SetDupMsgIgnoreSec(float seconds) { _dupMsgIgnoreSec = seconds; }
    float DupMsgIgnoreSec() const { return _dupMsgIgnoreSec; }

    // True when queued; false when dropped as a duplicate (its unanswered callback runs).
    bool Enqueue(std::shared_ptr<RequestContext> request);
    std::shared_ptr<RequestContext> Peek() const { return _queue.empty() ? nullptr : _queue.front(); }
    std::shared_ptr<RequestContext> Dequeue();
    // Removes every request; the last code and time stay. Returns what was removed, head first.
    std::deque<std::shared_ptr<RequestContext>> Clear();

private:
    std::deque<std::shared_ptr<RequestContext>> _queue;
    float _dupMsgIgnoreSec = 0;
    int32_t _lastEnqueuedMsgCode = -1;
    double _lastTimeEnqueued = 0;
};

}  // namespace Velmor
