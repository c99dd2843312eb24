#pragma once
// A request of one player to the server inside a fuzz target: it must be answered with a
// well-formed reply frame, whatever the player's record or the server's scenario holds.

#include <cstdlib>
#include <string>

#include "content/Auth.pb.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"
#include "local/server/game_server.h"

// The reply's session token when it is a login that went through, else "".
inline std::string SendAs(local::GameServer& server, const std::string& userKey, const google::protobuf::Message& m,
                          int32_t seq, const std::string& token) {
    const std::string body = m.SerializeAsString();
    const int32_t code = Velmor::GetMsgCode(m);
    auto result = server.HandleGame(code, userKey, token,
                                    Velmor::BuildRequestFrame(code, seq, Velmor::Bytes(body.begin(), body.end())));
    if (result.status != 200) std::abort();
    auto reply = Velmor::ReadReplyFrame(code, result.body);
    if (!reply || reply->clientChecksum != reply->serverChecksum) std::abort();
    for (const auto& message : reply->messages) {
        Velmor::Auth::LoginRes res;
        if (message.code == Velmor::GetMsgCode<Velmor::Auth::LoginRes>() &&
            res.ParseFromArray(message.bytes.data(), static_cast<int>(message.bytes.size())))
            return res.token();
    }
    return {};
}
