#pragma once
// Error classes of a reply and the handlers that ask the player.
//
// Every reply ends with an ErrorDetail whose code carries one class bit, tested in this
// order: fatal 0x1000000 (the queue is cleared, the glue goes back to login), retryable
// 0x2000000 (ask, then resend the same frame or give up and clear), plain 0x4000000 (show
// it, drop the failed request, keep the rest). A code with none of the bits is a success.
//
// A handler shows nothing itself: it calls the callback the network glue registered with
// the code, the text key, a system message and an answer action, and the send loop waits
// until that action has been called, at once or from a popup button later. Without a
// registered callback nobody answers, so the glue registers all three before the first
// request. The answer actions stay harmless after the network component is gone.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/callback.h"
#include "engine/core/routine.h"

// The callback types live beside the generated error block, in its package's namespace.
namespace Velmor::Error {

// A transfer has run for `elapseSec` seconds (the request time-out passed along).
using OnStartDelay = engine::Callback<float /*elapseSec*/, float /*timeoutSec*/>;
// A slow transfer has completed after `elapseSec` seconds.
using OnEndDelay = engine::Callback<float /*elapseSec*/, float /*timeoutSec*/>;
// Answer with true to resend the same request, false to give up (the queue is cleared).
using OnRetryableError =
    engine::Callback<int32_t /*errorCode*/, const std::string& /*errorMsgKey*/, const std::string& /*systemErrorMsg*/,
                     std::function<void(bool)> /*AnswerIsRetry*/>;
using OnFatalError =
    engine::Callback<int32_t, const std::string&, const std::string&, std::function<void()> /*AnswerGotoIntro*/>;
using OnError = engine::Callback<int32_t, const std::string&, const std::string&, std::function<void()> /*Answer*/>;

constexpr int32_t kFatalBit = 0x1000000;
constexpr int32_t kRetryableBit = 0x2000000;
constexpr int32_t kPlainBit = 0x4000000;

}  // namespace Velmor::Error

namespace Velmor::Internal {

// A wait that lasts while its function returns true; the send loop awaits Wait().
struct WaitForUserAnswer {
    std::function<bool()> answerFunc;
    engine::WaitAwaiter Wait() const { return engine::While(answerFunc); }
};

// What the three handlers share: the waiting flag behind the answer actions.
class AnswerHandlerBase {
public:
    bool KeepWait() const { return _state->keepWait; }
    // Ends the wait without an answer.
    void Terminate() { _state->keepWait = false; }

protected:
    struct State {
        bool keepWait = true;
        bool retry = false;
    };
    WaitForUserAnswer Begin() {
        _state->keepWait = true;
        std::weak_ptr<State> weak = _state;
        return {[weak] {
            auto s = weak.lock();
            return s && s->keepWait;
        }};
    }
    std::shared_ptr<State> _state = std::make_shared<State>();
};

class FatalErrorHandler : public AnswerHandlerBase {
public:
    void RegisterFatalError(Error::OnFatalError onFatalError) { _onFatalError = std::move(onFatalError); }
    WaitForUserAnswer CallFatalError(int32_t errorCode, const std::string& errorMsgKey,
                                     const std::string& systemErrorMsg);
    void AnswerGotoIntro() { _state->keepWait = false; }

private:
    Error::OnFatalError _onFatalError;
};

class RetryableErrorHandler : public AnswerHandlerBase {
public:
    enum class ActionType { GOTO_INTRO = 1, RETRY = 2 };

    void RegisterRetryableError(Error::OnRetryableError onRetryableError) {
        _onRetryableError = std::move(onRetryableError);
    }
    WaitForUserAnswer CallRetryableError(int32_t errorCode, const std::string& errorMsgKey,
                                         const std::string& systemErrorMsg);
    void AnswerIsRetry(bool isRetry) {
        _state->retry = isRetry;
        _state->keepWait = false;
    }
    // Not reset by a new failure: the answer to that failure sets it.
    ActionType GetActionType() const { return _state->retry ? ActionType::RETRY : ActionType::GOTO_INTRO; }
    bool IsRetry() const { return _state->retry; }

private:
    Error::OnRetryableError _onRetryableError;
};

class ErrorHandler : public AnswerHandlerBase {
public:
    void RegisterError(Error::OnError onError) { _onError = std::move(onError); }
    WaitForUserAnswer CallError(int32_t errorCode, const std::string& errorMsgKey, const std::string& systemErrorMsg);
    void Answer() { _state->keepWait = false; }

private:
    Error::OnError _onError;
};

// Tells the glue when a transfer has run long enough for a wait indicator, and when such
// a slow transfer has ended. The send loop launches one watch per send attempt.
class NetworkDelayHandler {
public:
    void RegisterStartDelay(Error::OnStartDelay onStartDelay) { _onStartDelay = std::move(onStartDelay); }
    void RegisterEndDelay(Error::OnEndDelay onEndDelay) { _onEndDelay = std::move(onEndDelay); }
    void CallStartDelay(float waitTime, float timeoutSec) { _onStartDelay(waitTime, timeoutSec); }
    void CallEndDelay(float waitTime, float timeoutSec) { _onEndDelay(waitTime, timeoutSec); }
    void StopWaitBarRoutine() { *_isSending = false; }
    bool IsSending() const { return *_isSending; }

    // The delay watch of one send attempt, in game time. Started by the send loop.
    engine::Routine WaitBarRoutine(float waitBarTimeoutSec, int requestTimeoutSec);

private:
    Error::OnStartDelay _onStartDelay;
    Error::OnEndDelay _onEndDelay;
    // Shared by every watch; also keeps a watch safe should the handler go first.
    std::shared_ptr<bool> _isSending = std::make_shared<bool>(false);
};

}  // namespace Velmor::Internal
