/*
 * Hands an error or a slow transfer to the callback registered for it, while the send loop waits
 * on state shared with the answer. Each Call function raises the waiting flag, passes the callback
 * an action that lowers it, and returns the wait that polls it.
 */
#include "game/net/error_handlers.h"

#include "engine/core/time.h"

namespace Velmor::Internal {

WaitForUserAnswer FatalErrorHandler::CallFatalError(int32_t errorCode, const std::string& errorMsgKey,
                                                    const std::string& systemErrorMsg) {
    // Begin() comes before the callback, which may answer at once: raising the flag afterwards
    // would wipe out that answer.
    WaitForUserAnswer wait = Begin();
    std::weak_ptr<State> weak = _state;
    _onFatalError(errorCode, errorMsgKey, systemErrorMsg, [weak] {
        if (auto s = weak.lock()) s->keepWait = false;
    });
    return wait;
}

WaitForUserAnswer RetryableErrorHandler::CallRetryableError(int32_t errorCode, const std::string& errorMsgKey,
                                                            const std::string& systemErrorMsg) {
    WaitForUserAnswer wait = Begin();
    std::weak_ptr<State> weak = _state;
    _onRetryableError(errorCode, errorMsgKey, systemErrorMsg, [weak](bool isRetry) {
        if (auto s = weak.lock()) {
            // The choice is stored before the flag falls, so whoever sees the wait end reads this
            // answer.
            s->retry = isRetry;
            s->keepWait = false;
        }
    });
    return wait;
}

WaitForUserAnswer ErrorHandler::CallError(int32_t errorCode, const std::string& errorMsgKey,
                                          const std::string& systemErrorMsg) {
    WaitForUserAnswer wait = Begin();
    std::weak_ptr<State> weak = _state;
    _onError(errorCode, errorMsgKey, systemErrorMsg, [weak] {
        if (auto s = weak.lock()) s->keepWait = false;
    });
    return wait;
}

engine::Routine NetworkDelayHandler::WaitBarRoutine(float waitBarTimeoutSec, int requestTimeoutSec) {
    // Copies live in the routine's own frame, so no member is needed once it waits between frames.
    std::shared_ptr<bool> isSending = _isSending;
    Error::OnStartDelay onStart = _onStartDelay;
    Error::OnEndDelay onEnd = _onEndDelay;
    *isSending = true;
    bool delayed = false;
    float elapsed = 0;
    const auto timeout = static_cast<float>(requestTimeoutSec);
    co_await engine::NextFrame();
    while (true) {
        elapsed += engine::Time::Delta();
        // With a limit of 1 s and frames of 0.4 s, this fires once, at 1.2 s.
        if (elapsed >= waitBarTimeoutSec && !delayed) {
            delayed = true;
            onStart(elapsed, timeout);
        }
        if (!*isSending) break;
        co_await engine::NextFrame();
    }
    if (delayed) onEnd(elapsed, timeout);
}

}  // namespace Velmor::Internal
