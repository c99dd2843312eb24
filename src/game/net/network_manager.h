#pragma once
// The only way the client talks to the game server.
//
// A feature hands a request message and a callback for the response type to Request; the
// manager numbers it, frames and scrambles it at once and queues it. One send loop posts
// the queued requests strictly one at a time to URL + "/" + the message code, with the
// login token ("Authorization") and the player key ("UserKey") in headers. A reply whose
// checksum fails is refused whole (the fatal handler, nothing of it applied). Otherwise its
// coded messages are dispatched in order, pushes to their registered callbacks and
// responses to the request's callback; then its error block picks the fatal, retryable or
// plain handler. A failed transfer is retried three times
// half a second apart before the player is asked (no automatic retry once the body was
// uploaded and a status came back).
//
//   auto& net = Velmor::NetworkManager::Instance();
//   net.Request<Velmor::Auth::LoginRes>(request,
//       {this, [this](const Velmor::Auth::LoginRes& res) { OnLogin(res); }},   // skipped once `this` is gone
//       {this, [this](Velmor::RequestEnd) { Unlock(); }});                    // ended without its response
//   net.RegisterPushDispatcher<Velmor::Item::GemInventorySyncPush>({this, &NetworkControl::OnGem});
//
// The manager knows nothing of popups or screens. The network glue registers the five
// callbacks of Velmor::Error (delay start and end, three error classes) and the input
// hook, which the loop calls to lock player input during each send attempt and to unlock
// it when a reply arrives or before the player is asked.
//
// It lives on a node of the persistent scene for the rest of the process. Everything runs
// on the main thread.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "game/net/error_handlers.h"
#include "game/net/game_protocol.h"
#include "game/net/game_protocol_request.h"
#include "game/net/request_queue.h"

namespace Velmor {

class NetworkManager : public engine::Component {
public:
    // Text keys of the failures the client detects itself.
    static constexpr const char* kRetryableKey = "TEXT_NET_ERR_RETRYABLE_ERROR";
    static constexpr const char* kInvalidSeqKey = "TEXT_SVR_ERR_INVALID_MSG_SEQ";
    static constexpr const char* kAbusePacketKey = "TEXT_SVR_ERR_INVALID_ABUSE_PACKET";
    static constexpr int32_t kInvalidMsgSeq = 0x1100001;
    static constexpr int32_t kInvalidAbusePacket = 0x1100008;
    static constexpr int kAutoRetries = 3;
    static constexpr double kRetryDelaySec = 0.5;

    // The one manager: found in the loaded scenes, or created on a persistent node named
    // "Velmor.NetworkManager (Singleton)".
    static NetworkManager& Instance();
    // The manager if one exists, without creating it.
    static NetworkManager* Find();

    NetworkManager();
    ~NetworkManager() override;

    // ---- sending -------------------------------------------------------------------------
    // Queues a request with the default time-out. `dispatch` receives the response of type
    // T; `unanswered` runs once if the request ends without it (see request_context.h).
    // A request dropped as a duplicate is never sent and its response callback never runs.
    template <class T>
    void Request(const google::protobuf::Message& reqMsg, typename Response<T>::Dispatch dispatch = {},
                 OnUnanswered unanswered = {}) {
        Request<T>(reqMsg, _requestTimeoutSec, std::move(dispatch), std::move(unanswered));
    }
    template <class T>
    void Request(const google::protobuf::Message& reqMsg, int timeoutSec, typename Response<T>::Dispatch dispatch,
                 OnUnanswered unanswered = {}) {
        Enqueue(std::make_shared<TypedRequestContext<T>>(_sequencer.NextSeq(), reqMsg, timeoutSec, std::move(dispatch),
                                                         std::move(unanswered)));
    }
    // Sends a request ahead of the step that reads its answer: it is queued and goes on the
    // wire as any other, and its reply, once it has come, waits (its messages undispatched, its
    // error block unread, and every request queued after it) until the hold returned is released
    // or let go. Player input is not locked while it waits.
    template <class T>
    std::shared_ptr<ReplyHold> RequestAhead(const google::protobuf::Message& reqMsg,
                                            typename Response<T>::Dispatch dispatch, OnUnanswered unanswered = {}) {
        auto hold = std::make_shared<ReplyHold>();
        auto context = std::make_shared<TypedRequestContext<T>>(_sequencer.NextSeq(), reqMsg, _requestTimeoutSec,
                                                                std::move(dispatch), std::move(unanswered));
        context->HoldReply(hold);
        Enqueue(std::move(context));
        return hold;
    }
    // True while any request is queued, the one in flight or waiting for an answer included.
    bool IsSending() const { return _queue.Count() > 0; }
    // Drops every queued request (the restart path); their unanswered callbacks run. The
    // reply of one in flight is then dropped unread when it comes.
    void ClearQueue();
    // How many sent or queued requests have ended without their response (an error reply, a
    // cleared queue): a waiter compares it before and after its request to learn of a refusal.
    uint64_t UnansweredCount() const { return _unansweredCount; }

    // ---- hooks -----------------------------------------------------------------------------
    template <class T>
    bool RegisterPushDispatcher(typename Push<T>::Dispatch dispatch) {
        return _pushDispatcher.Register<T>(std::move(dispatch));
    }
    // A later registration replaces the earlier one.
    void RegisterOnStartDelay(Error::OnStartDelay cb) { _delayHandler.RegisterStartDelay(std::move(cb)); }
    void RegisterOnEndDelay(Error::OnEndDelay cb) { _delayHandler.RegisterEndDelay(std::move(cb)); }
    void RegisterOnRetryableError(Error::OnRetryableError cb) {
        _retryableHandler.RegisterRetryableError(std::move(cb));
    }
    void RegisterOnError(Error::OnError cb) { _errorHandler.RegisterError(std::move(cb)); }
    void RegisterOnFatalError(Error::OnFatalError cb) { _fatalHandler.RegisterFatalError(std::move(cb)); }
    // The common root's input switch: called with false at each send attempt, true when done.
    void RegisterOnInputEnable(engine::Callback<bool> cb) { _onInputEnable = std::move(cb); }

    // ---- settings ----------------------------------------------------------------------------
    const std::string& URL() const { return _url; }
    void SetURL(std::string url) { _url = std::move(url); }
    const std::string& Token() const { return _token; }
    void SetToken(std::string token) { _token = std::move(token); }
    const std::string& UserKey() const { return _userKey; }
    void SetUserKey(std::string userKey) { _userKey = std::move(userKey); }
    int RequestTimeoutSec() const { return _requestTimeoutSec; }
    void SetRequestTimeoutSec(int seconds) { _requestTimeoutSec = seconds; }
    float WaitBarTimeoutSec() const { return _waitBarTimeoutSec; }
    void SetWaitBarTimeoutSec(float seconds) { _waitBarTimeoutSec = seconds; }
    void SetDupMsgIgnoreSec(float seconds) { _queue.SetDupMsgIgnoreSec(seconds); }

    // ---- parts, for the glue and tests ------------------------------------------------------
    const GameProtocol& Protocol() const { return *_protocol; }
    size_t QueueCount() const { return _queue.Count(); }

    void Start() override;
    void OnDestroy() override;

private:
    enum class Outcome { Next, Resend, ClearAll, DropHead };

    void Enqueue(std::shared_ptr<RequestContext> context);
    engine::Routine RequestRoutine();
    void SetInputEnable(bool enable) { _onInputEnable(enable); }
    void DispatchMessages(RequestContext& context, const ReplyFrame& reply);
    void FinishHead(Outcome outcome, RequestEnd why);
    // The head was cleared from the queue (the restart to login) while it was in flight or
    // waiting to be resent: nothing of its reply is handled and it is not sent again.
    bool Abandoned(const RequestContext& context) const;
    void DropAbandoned(const RequestContext& context);

    // Owned parts, in the order they are made.
    std::unique_ptr<GameProtocol> _protocol;
    MessageSequencer _sequencer;
    RequestQueue _queue;
    PushGameProtocolDispatcher _pushDispatcher;
    Internal::NetworkDelayHandler _delayHandler;
    Internal::RetryableErrorHandler _retryableHandler;
    Internal::ErrorHandler _errorHandler;
    Internal::FatalErrorHandler _fatalHandler;
    engine::Callback<bool> _onInputEnable;

    std::string _url, _token, _userKey;
    int _requestTimeoutSec = 0;
    uint64_t _unansweredCount = 0;
    float _waitBarTimeoutSec = 0;

    // The send loop's state.
    std::shared_ptr<RequestContext> _current;
    int _retryCount = 0;
    std::unique_ptr<GameProtocolRequest> _exchange;
    bool _running = true;
};

// The text form of a message for log lines, with access and login tokens blanked.
std::string LogText(const google::protobuf::Message& message);

}  // namespace Velmor
