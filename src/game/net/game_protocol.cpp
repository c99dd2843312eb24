/*
 * Builds two tables from message code to message type, one for pushes and one for responses, and
 * uses them to turn reply bytes into messages. A parsed push then goes through the dispatcher to
 * the callback registered under the same code.
 */
#include "game/net/game_protocol.h"

#include <google/protobuf/descriptor.h>

namespace gp = google::protobuf;

namespace Velmor {

GameProtocol::GameProtocol() {
    for (const gp::FileDescriptor* file : ProtocolFiles()) {
        if (!file) continue;
        for (int i = 0; i < file->message_type_count(); ++i) {
            const gp::Descriptor* d = file->message_type(i);
            MessageKind kind = KindOf(d);
            if (kind != MessageKind::Push && kind != MessageKind::Response) continue;
            int32_t code = Velmor::GetMsgCode(d);
            // Codes start at 1; a push or response type with a lower one is left out, so its bytes
            // are never parsed.
            if (code < 1) {
                engine::Log::Warning("cannot register game protocol(invalid msgCode) - msgName: {}", d->full_name());
                continue;
            }
            // These lines go out at error level so that a saved log always shows the table.
            engine::Log::Error("start register game protocol - msgCode: {}, msgName: {}", code, d->full_name());
            auto& table = kind == MessageKind::Push ? _pushParserDic : _resParserDic;
            // The first type registered for a code keeps it. The name logged here is that of the
            // type already in the table, not of the one turned away.
            if (auto it = table.find(code); it != table.end())
                engine::Log::Error("Contains msgCode - msgCode: {}, msgName: {}", code,
                                   it->second->GetDescriptor()->full_name());
            else
                table[code] = gp::MessageFactory::generated_factory()->GetPrototype(d);
            engine::Log::Error("end register game protocol - msgCode: {}, msgName: {}", code, d->full_name());
        }
    }
}

namespace {

std::unique_ptr<gp::Message> Parse(const std::map<int32_t, const gp::Message*>& table, int32_t code,
                                   std::span<const uint8_t> bytes, bool* rejected) {
    // Cleared first so that a null result can be told apart: with false the code is unknown, with
    // true the code is known but its bytes did not parse.
    if (rejected) *rejected = false;
    auto it = table.find(code);
    if (it == table.end()) return nullptr;
    // The table holds shared prototypes owned by the protobuf factory; New() makes an empty
    // message of the same type for the caller to own.
    std::unique_ptr<gp::Message> msg(it->second->New());
    if (!msg->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        if (rejected) *rejected = true;
        return nullptr;
    }
    return msg;
}

}  // namespace

std::unique_ptr<gp::Message> GameProtocol::ParsePush(int32_t msgCode, std::span<const uint8_t> bytes,
                                                     bool* rejected) const {
    return Parse(_pushParserDic, msgCode, bytes, rejected);
}

std::unique_ptr<gp::Message> GameProtocol::ParseRes(int32_t msgCode, std::span<const uint8_t> bytes,
                                                    bool* rejected) const {
    return Parse(_resParserDic, msgCode, bytes, rejected);
}

void PushGameProtocolDispatcher::Dispatch(int32_t msgCode, const gp::Message& pushMsg) const {
    auto it = _pushDispatcherDic.find(msgCode);
    if (it == _pushDispatcherDic.end()) {
        engine::Log::Error("not registered dispatcher - msgCode: {}, msgName: {}", msgCode,
                           pushMsg.GetDescriptor()->full_name());
        return;
    }
    // The callback casts to its push type unchecked, so pushMsg must be of the type that belongs
    // to msgCode.
    it->second.call(pushMsg);
}

}  // namespace Velmor
