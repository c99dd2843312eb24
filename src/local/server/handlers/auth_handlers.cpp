// The login: opens a session for the player key sent in the "UserKey" header, creating
// the player from the scenario's starting state on first sight.

#include <openssl/rand.h>

#include <stdexcept>

#include "content/Auth.pb.h"
#include "local/server/handler.h"

namespace {

constexpr int kTokenBytes = 24;

std::string NewToken() {
    unsigned char raw[kTokenBytes];
    if (RAND_bytes(raw, kTokenBytes) != 1) throw std::runtime_error("no random bytes for a session token");
    static const char* hex = "0123456789abcdef";
    std::string token;
    for (unsigned char b : raw) {
        token.push_back(hex[b >> 4]);
        token.push_back(hex[b & 15]);
    }
    return token;
}

void Login(local::HandlerContext& ctx, const Velmor::Auth::LoginReq& req, Velmor::Auth::LoginRes& res) {
    ctx.newToken = NewToken();
    auto& profile = ctx.player["profile"];
    if (!req.displayname().empty()) profile["displayName"] = req.displayname();
    if (!req.profileimgurl().empty()) profile["profileImgUrl"] = req.profileimgurl();
    if (!req.language().empty()) profile["language"] = req.language();
    ctx.player["lastLoginMillis"] = ctx.nowMillis;
    res.set_token(ctx.newToken);
    res.set_oastatustype(static_cast<Velmor::Enum::OAStatusType>(ctx.player.value("oaStatus", 0)));
}

const bool registered = local::Handlers::Add(&Login, /*needsSession=*/false);

}  // namespace
