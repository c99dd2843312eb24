/*
 * Sends queued requests one at a time and turns each reply into messages, errors or another
 * attempt. RequestRoutine peeks the head and leaves it queued while it is sent, retried or asked
 * about; FinishHead then removes it and releases the exchange. The queue can be cleared during any
 * wait, so the routine compares the head with its own request before it resends or reads a reply.
 * Input is locked while a transfer runs and unlocked before the player is asked anything.
 */
#include "game/net/network_manager.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/text_format.h>

#include "common/Error.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace gp = google::protobuf;
using engine::Log;

namespace Velmor {

namespace {

// Fields that carry a secret: the platform access token and the login token.
bool IsSecretField(const gp::FieldDescriptor* field) {
    // Repeated fields are left out because LogText uses GetString and SetString, which protobuf
    // allows on singular fields only.
    return field->type() == gp::FieldDescriptor::TYPE_STRING && !field->is_repeated() &&
           (field->name() == "ovvoUserToken" || field->name() == "token");
}

}  // namespace

std::string LogText(const gp::Message& message) {
    const gp::Descriptor* d = message.GetDescriptor();
    const gp::Reflection* r = message.GetReflection();
    std::unique_ptr<gp::Message> copy;
    for (int i = 0; i < d->field_count(); ++i) {
        const gp::FieldDescriptor* field = d->field(i);
        if (!IsSecretField(field) || r->GetString(message, field).empty()) continue;
        // The copy is made at the first filled field to hide, so the caller's message stays
        // unchanged and one with nothing to hide is printed without copying.
        if (!copy) {
            copy.reset(message.New());
            copy->CopyFrom(message);
        }
        copy->GetReflection()->SetString(copy.get(), field, "<hidden>");
    }
    const gp::Message& shown = copy ? *copy : message;
    std::string text;
    gp::TextFormat::Printer printer;
    printer.SetSingleLineMode(true);
    printer.PrintToString(shown, &text);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

NetworkManager* NetworkManager::Find() { return engine::Scenes::FindObjectOfType<NetworkManager>(); }

// The first call without an existing manager creates its node under the persistent root; later
// calls find that component.
NetworkManager& NetworkManager::Instance() {
    if (auto* found = Find()) return *found;
    engine::Node* node = engine::Scenes::Persistent().CreateRoot("Velmor.NetworkManager (Singleton)");
    return *node->AddComponent<NetworkManager>();
}

NetworkManager::NetworkManager() : _protocol(std::make_unique<GameProtocol>()) {}

NetworkManager::~NetworkManager() = default;

void NetworkManager::Start() { StartRoutine("RequestRoutine", RequestRoutine()); }

void NetworkManager::OnDestroy() {
    // The routine reads this flag when it finds the queue empty, and returns there.
    _running = false;
    if (_exchange) _exchange->Dispose();
}

void NetworkManager::Enqueue(std::shared_ptr<RequestContext> context) { _queue.Enqueue(std::move(context)); }

void NetworkManager::ClearQueue() {
    // The requests leave the queue before any of them is ended, so one queued during the endings
    // below is not cleared with them.
    auto removed = _queue.Clear();
    for (auto& request : removed)
        if (request->EndUnanswered(RequestEnd::Cleared)) ++_unansweredCount;
}

// Ends the current request. Next and DropHead remove just the head, while ClearAll empties the
// queue. Example: A waits for the player's answer, the queue is cleared and B is queued; Peek()
// now gives B, so ClearAll becomes Next and B stays.
void NetworkManager::FinishHead(Outcome outcome, RequestEnd why) {
    if (_exchange) _exchange->Dispose();
    _exchange.reset();
    auto head = std::move(_current);
    // A head that the restart path already cleared away: what is queued now was asked for
    // after that, by the next session, and stays.
    if (outcome == Outcome::ClearAll && head && _queue.Peek() != head) outcome = Outcome::Next;
    if (outcome == Outcome::ClearAll) {
        // The head is still queued here, so it is ended first with its own reason; ClearQueue then
        // ends the others as Cleared.
        if (head && head->EndUnanswered(why)) ++_unansweredCount;
        ClearQueue();
        return;
    }
    // The head is the current request unless the queue was cleared meanwhile.
    if (head && _queue.Peek() == head) _queue.Dequeue();
    if (head && head->EndUnanswered(why)) ++_unansweredCount;
}

// Handles the entries in the order of the reply. One that is unknown, rejected or throws is logged
// and skipped, and the rest still run.
void NetworkManager::DispatchMessages(RequestContext& context, const ReplyFrame& reply) {
    for (const ReplyFrame::Entry& entry : reply.messages) {
        bool rejected = false;
        std::unique_ptr<gp::Message> message = _protocol->ParsePush(entry.code, entry.bytes, &rejected);
        // A rejected push still counts as a push. Otherwise ParseRes would run, clear the rejected
        // flag and have the entry logged as an unsupported code.
        bool isPush = message != nullptr || rejected;
        if (!isPush) message = _protocol->ParseRes(entry.code, entry.bytes, &rejected);
        if (rejected) {
            Log::Error("[response] msg rejected - code: {}, length: {}", entry.code, entry.bytes.size());
            continue;
        }
        if (!message) {
            Log::Error("[not supported msg] msg - code: {}", entry.code);
            continue;
        }
        Log::Info("[response] msg - name: {}, code: {}, body: {}", message->GetDescriptor()->full_name(), entry.code,
                  LogText(*message));
        // An exception from a callback stops here; past this point it would leave RequestRoutine
        // and end the sending.
        try {
            if (isPush)
                _pushDispatcher.Dispatch(entry.code, *message);
            else
                context.Deliver(*message);
        } catch (const std::exception& e) {
            Log::Error("[response] dispatch failed - name: {}, error: {}", message->GetDescriptor()->full_name(),
                       e.what());
        }
    }
}

// Compares identity, not content. An empty queue peeks as null and so counts as abandoned too.
bool NetworkManager::Abandoned(const RequestContext& context) const { return _queue.Peek().get() != &context; }

void NetworkManager::DropAbandoned(const RequestContext& context) {
    Log::Warning("[response] dropped - seq: {}, the request left the queue before its reply was handled",
                 context.GetMsgSeq());
    // Both callers arrive with input locked. The request is no longer the head, so FinishHead ends
    // it without removing anything from the queue.
    SetInputEnable(true);
    FinishHead(Outcome::Next, RequestEnd::Cleared);
}

engine::Routine NetworkManager::RequestRoutine() {
    while (true) {
        // 1. Idle.
        std::shared_ptr<RequestContext> context = _queue.Peek();
        if (!context) {
            if (!_running) co_return;
            co_await engine::NextFrame();
            continue;
        }
        // FinishHead ends whatever _current holds. The local pointer keeps the request alive
        // across the waits below, even after the queue has let it go.
        _current = context;
        _retryCount = 0;

        // Each pass of this loop is one attempt at the same request: continue with done unset
        // sends it again, with done set it moves on to the queue.
        bool done = false;
        while (!done) {
            // 2. Send attempt.
            SetInputEnable(false);
            std::string url = fmt::format("{}/{}", _url, context->GetMsgCode());
            _exchange = std::make_unique<GameProtocolRequest>(url, _userKey, _token, *context);
            Log::Info("[request] url - {}", url);
            Log::Info("[request] msg - name: {}, code: {}, seq: {}, timeout:{}, body: {}",
                      context->GetReqMsg().GetDescriptor()->full_name(), context->GetMsgCode(), context->GetMsgSeq(),
                      context->GetTimeoutSec(), LogText(context->GetReqMsg()));
            StartRoutine(_delayHandler.WaitBarRoutine(_waitBarTimeoutSec, _requestTimeoutSec));
            _exchange->Send();
            // The wait holds its own reference, because Dispose drops the one inside _exchange
            // while the transfer may still be awaited.
            std::shared_ptr<engine::HttpRequest> http = _exchange->Http();
            co_await engine::Until([http] { return http->IsDone(); });
            // 3. Completed.
            _delayHandler.StopWaitBarRoutine();
            if (!Abandoned(*context) && context->ReplyHeld()) {
                // Asked ahead: the reply, or the failed transfer, waits for the step that reads
                // it, and the player is not kept from the screens meanwhile; then it is read as
                // any reply is, input locked until it is.
                SetInputEnable(true);
                co_await engine::Until([context] { return !context->ReplyHeld(); });
                SetInputEnable(false);
            }
            if (Abandoned(*context)) {
                DropAbandoned(*context);
                done = true;
                continue;
            }

            // A reply too short or malformed for the frame counts as a failed transfer.
            bool failed = _exchange->IsNetworkError() || _exchange->IsHttpError();
            std::string errorText = _exchange->Error();
            Bytes data;
            std::optional<ReplyFrame> reply;
            Error::ErrorDetail detail;
            if (!failed) {
                data = std::move(_exchange->DownloadData());
                std::string fault;
                reply = ReadReplyFrame(context->GetMsgCode(), data, &fault);
                if (reply &&
                    !detail.ParseFromArray(reply->errorBlock.data(), static_cast<int>(reply->errorBlock.size())))
                    fault = "error block rejected", reply.reset();
                if (!reply) {
                    failed = true;
                    errorText = "Malformed reply: " + fault;
                }
            }

            if (failed) {
                // 4. Transfer failure.
                int64_t code = _exchange->ResponseCode();
                float upload = _exchange->UploadProgress();
                Log::Error("network error - err:{}, responseCode:{}, upload:{}, download:{}", errorText, code, upload,
                           _exchange->DownloadProgress());
                // A malformed reply has neither error flag set, so it gets the NetErr prefix: with
                // response code 200 the text is "NetErr:Malformed reply: ...[ResCode: 200]".
                std::string systemMsg = fmt::format("{}{}[ResCode: {}]",
                                                    _exchange->IsHttpError() ? "HttpErr:" : "NetErr:", errorText, code);
                // Only a transfer with an incomplete upload or no response code is resent unasked.
                // A full upload answered with 500 goes straight to the player.
                if (upload < 1 || code == 0) {
                    // Counts before comparing: with a limit of 2, the first two failures resend
                    // silently and the third asks the player.
                    if (++_retryCount <= kAutoRetries) {
                        co_await engine::RealSeconds(kRetryDelaySec);
                        // Input stays locked during the delay, but the queue may have been cleared
                        // meanwhile, and a request that left it must not be sent again.
                        if (Abandoned(*context)) {
                            DropAbandoned(*context);
                            done = true;
                            continue;
                        }
                        _exchange->Dispose();
                        continue;
                    }
                }
                // If the player chooses to retry, the request gets its full number of automatic
                // resends again.
                _retryCount = 0;
                SetInputEnable(true);
                Internal::WaitForUserAnswer wait = _retryableHandler.CallRetryableError(-1, kRetryableKey, systemMsg);
                co_await wait.Wait();
                // Read after the wait, when the answer is in. Even a yes does not resend a request
                // that left the queue while the question was open; FinishHead then spares whatever
                // was queued since.
                if (_retryableHandler.IsRetry() && !Abandoned(*context)) {
                    _exchange->Dispose();
                    continue;
                }
                FinishHead(Outcome::ClearAll, RequestEnd::Error);
                done = true;
                continue;
            }

            // 5. Transfer success.
            SetInputEnable(true);
            // A reply with another sequence number does not belong to this request, so none of its
            // messages are dispatched.
            if (reply->msgSeq != context->GetMsgSeq()) {
                Log::Info("[response] invalid msgSeq - client:{}, server:{}", context->GetMsgSeq(), reply->msgSeq);
                Internal::WaitForUserAnswer wait = _fatalHandler.CallFatalError(kInvalidMsgSeq, kInvalidSeqKey, "");
                co_await wait.Wait();
                FinishHead(Outcome::ClearAll, RequestEnd::Error);
                done = true;
                continue;
            }
            // 7. Checksum, before anything of the reply is acted on: a reply that fails it may
            // hold anything, so it changes nothing (neither its messages nor its error block
            // run) and ends as an abuse packet.
            if (reply->serverChecksum != reply->clientChecksum) {
                Log::Info("[response] invalid checkSum - client:{}, server:{}", reply->clientChecksum,
                          reply->serverChecksum);
                Internal::WaitForUserAnswer wait =
                    _fatalHandler.CallFatalError(kInvalidAbusePacket, kAbusePacketKey, "");
                co_await wait.Wait();
                FinishHead(Outcome::ClearAll, RequestEnd::Error);
                done = true;
                continue;
            }
            // The messages run before the error block is looked at; features rely on it.
            DispatchMessages(*context, *reply);

            // 6. Error block.
            const int32_t errCode = static_cast<int32_t>(detail.errcode());
            if (errCode != 0) {
                // A number missing from the generated enum gives null here, and the log then shows
                // the bare number.
                const gp::EnumValueDescriptor* value = Error::ErrorCode_descriptor()->FindValueByNumber(errCode);
                Log::Info("[response] error - errCode:{}, errMsgKey:{}",
                          value ? value->name() : std::to_string(errCode), detail.errmsgkey());
            }
            // The class bits are tested in the order fatal, retryable, plain, and the first match
            // decides: 0x3000000 carries two bits and ends as fatal. A nonzero code with none of
            // them, such as 5, is logged and finishes like a success.
            if (errCode & Error::kFatalBit) {
                Internal::WaitForUserAnswer wait = _fatalHandler.CallFatalError(errCode, detail.errmsgkey(), "");
                co_await wait.Wait();
                FinishHead(Outcome::ClearAll, RequestEnd::Error);
                done = true;
                continue;
            }
            if (errCode & Error::kRetryableBit) {
                Internal::WaitForUserAnswer wait =
                    _retryableHandler.CallRetryableError(errCode, detail.errmsgkey(), "");
                co_await wait.Wait();
                // The messages of this reply have already run, so a resend delivers those of the
                // next reply on top of them.
                if (_retryableHandler.IsRetry() && !Abandoned(*context)) {
                    _exchange->Dispose();
                    continue;
                }
                FinishHead(Outcome::ClearAll, RequestEnd::Error);
                done = true;
                continue;
            }
            if (errCode & Error::kPlainBit) {
                Internal::WaitForUserAnswer wait = _errorHandler.CallError(errCode, detail.errmsgkey(), "");
                co_await wait.Wait();
                // Unlike the two classes above, this drops the failed request alone; those queued
                // behind it go out once the player has answered.
                FinishHead(Outcome::DropHead, RequestEnd::Error);
                done = true;
                continue;
            }

            // 8. Finish; the next request goes out in this frame.
            FinishHead(Outcome::Next, RequestEnd::NoResponse);
            done = true;
        }
    }
}

}  // namespace Velmor
