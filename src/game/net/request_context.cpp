/*
 * Fixes a request at construction, as its own copy of the message plus the finished frame, and
 * later lets it end without a response at most once.
 */
#include "game/net/request_context.h"

namespace Velmor {

const char* ToString(RequestEnd end) {
    switch (end) {
        case RequestEnd::Duplicate: return "duplicate";
        case RequestEnd::Error: return "error";
        case RequestEnd::Cleared: return "cleared";
        case RequestEnd::NoResponse: return "no response";
    }
    return "?";
}

RequestContext::RequestContext(int32_t msgSeq, const google::protobuf::Message& reqMsg, int timeoutSec,
                               OnUnanswered unanswered)
    : _msgSeq(msgSeq),
      _msgCode(Velmor::GetMsgCode(reqMsg)),
      _reqMsg(reqMsg.New()),
      _timeoutSec(timeoutSec),
      _unanswered(std::move(unanswered)) {
    // New() gave an empty message of the caller's concrete type, so the copy survives the caller's
    // message.
    _reqMsg->CopyFrom(reqMsg);
    std::string encoded = reqMsg.SerializeAsString();
    _body = BuildRequestFrame(_msgCode, _msgSeq,
                              std::span(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size()));
}

bool RequestContext::EndUnanswered(RequestEnd why) {
    if (_ended || _answered) return false;
    // Set before the callback runs, so a nested call from inside it returns false.
    _ended = true;
    _unanswered(why);
    return true;
}

}  // namespace Velmor
