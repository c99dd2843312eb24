#pragma once
// One request as the queue and the send loop see it, and the callback types through which
// responses and pushes reach the features.
//
// A context is fixed when the feature calls NetworkManager::Request: its sequence number,
// code, message copy, finished frame and time-out never change, so every retry uploads the
// same bytes. Its callbacks are bound to their owners (engine::Callback): once the screen
// that asked is gone, they are skipped.
//
// Besides the response callback a request may carry an `unanswered` callback. It runs once,
// when the request leaves the queue without its response having been delivered: dropped as
// a duplicate, answered by an error, cleared from the queue after a fatal error or a
// give-up, or answered by a reply that held no response of its type. Screens that lock
// themselves while they wait use it to unlock. It never runs for a delivered response.

#include <cstdint>
#include <memory>
#include <string>

#include <google/protobuf/message.h>

#include "engine/core/callback.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"

namespace Velmor {

// Callback for the response of type T.
template <class T>
struct Response {
    using Dispatch = engine::Callback<const T&>;
};
// Callback for pushes of type T.
template <class T>
struct Push {
    using Dispatch = engine::Callback<const T&>;
};

// Why a request ended without its response.
enum class RequestEnd {
    Duplicate,   // dropped by the duplicate window, never sent
    Error,       // the reply or the transfer failed and an error handler was called
    Cleared,     // removed with the queue after another request's fatal error or give-up
    NoResponse,  // the reply succeeded but held no response of the expected type
};
const char* ToString(RequestEnd end);
using OnUnanswered = engine::Callback<RequestEnd>;

// The hold on the reply of a request sent ahead of the step that reads it
// (NetworkManager::RequestAhead): the reply is handled once the hold is released, or once its
// last owner lets it go.
class ReplyHold {
public:
    void Release() { _released = true; }
    bool Released() const { return _released; }

private:
    bool _released = false;
};

class RequestContext {
public:
    RequestContext(int32_t msgSeq, const google::protobuf::Message& reqMsg, int timeoutSec, OnUnanswered unanswered);
    virtual ~RequestContext() = default;

    int32_t GetMsgSeq() const { return _msgSeq; }
    int32_t GetMsgCode() const { return _msgCode; }
    const google::protobuf::Message& GetReqMsg() const { return *_reqMsg; }
    const Bytes& GetBody() const { return _body; }
    int GetTimeoutSec() const { return _timeoutSec; }

    // Offers one response message of a reply. Throws when it is not of the callback's
    // type (the send loop logs that and goes on); returns false when there is no callback.
    virtual bool Deliver(const google::protobuf::Message& response) = 0;

    // Calls the unanswered callback, once, unless a response was delivered; true when this
    // call ended the request.
    bool EndUnanswered(RequestEnd why);
    bool Answered() const { return _answered; }

    // Holds the reply back while `hold` is alive and not released.
    void HoldReply(const std::shared_ptr<ReplyHold>& hold) { _hold = hold; }
    bool ReplyHeld() const {
        auto hold = _hold.lock();
        return hold && !hold->Released();
    }

protected:
    void MarkAnswered() { _answered = true; }

private:
    int32_t _msgSeq;
    int32_t _msgCode;
    std::unique_ptr<google::protobuf::Message> _reqMsg;
    Bytes _body;
    int _timeoutSec;
    OnUnanswered _unanswered;
    std::weak_ptr<ReplyHold> _hold;
    bool _answered = false;
    bool _ended = false;
};

template <class RES>
class TypedRequestContext final : public RequestContext {
public:
    TypedRequestContext(int32_t msgSeq, const google::protobuf::Message& reqMsg, int timeoutSec,
                        typename Response<RES>::Dispatch dispatch, OnUnanswered unanswered)
        : RequestContext(msgSeq, reqMsg, timeoutSec, std::move(unanswered)), _dispatch(std::move(dispatch)) {}

    bool Deliver(const google::protobuf::Message& response) override {
        if (response.GetDescriptor() != RES::descriptor())
            throw std::runtime_error("response " + response.GetDescriptor()->full_name() + " cannot be delivered to " +
                                     RES::descriptor()->full_name());
        MarkAnswered();
        if (!_dispatch) return false;
        _dispatch(static_cast<const RES&>(response));
        return true;
    }

private:
    typename Response<RES>::Dispatch _dispatch;
};

}  // namespace Velmor
