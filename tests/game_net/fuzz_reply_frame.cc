// libFuzzer target: the client's reply reader. Any bytes, read as a reply to any request
// code, are refused or read within their bounds, and every message they carry is offered
// to the protocol's parsers as the send loop would.

#include <cstdint>
#include <cstring>

#include "common/Error.pb.h"
#include "game/net/game_protocol.h"
#include "game/wire/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Velmor::GameProtocol protocol;
    if (size < 4) return 0;
    int32_t code;
    std::memcpy(&code, data, 4);
    Velmor::Bytes reply(data + 4, data + size);
    auto frame = Velmor::ReadReplyFrame(code, reply);
    if (!frame) return 0;
    for (const auto& entry : frame->messages) {
        if (!protocol.ParsePush(entry.code, entry.bytes)) protocol.ParseRes(entry.code, entry.bytes);
    }
    Velmor::Error::ErrorDetail detail;
    detail.ParseFromArray(frame->errorBlock.data(), static_cast<int>(frame->errorBlock.size()));
    return 0;
}
