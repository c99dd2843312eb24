// The login: opens a session for the player key sent in the "UserKey" header, creating
// the player from the scenario's starting state on first sight.

#include <openssl/rand.h>

#include <stdexcept>

#include "content/Auth.pb.h"
#include "content/System.pb.h"
#include "local/server/handler.h"

namespace {

constexpr int kTokenBytes = 24;

// A warned or sanctioned account hears of it with the login's answer: the client's login looks
// for both pushes before it opens the town. A sanction is {"reason": text, "endMillis": the
// moment it ends}; without an end it has none (told as -1), and once its end has passed it is
// over and nothing is sent.
void AddAbuserPushes(local::HandlerContext& ctx) {
    auto warned = ctx.player.find("abuserWarning");
    if (warned != ctx.player.end() && warned->is_boolean() && warned->get<bool>())
        ctx.AddPush(Velmor::System::AbuserWarningPush());
    auto sanction = ctx.player.find("abuserSanction");
    if (sanction == ctx.player.end() || !sanction->is_object()) return;
    Velmor::System::AbuserSanctionPush push;
    if (auto reason = sanction->find("reason"); reason != sanction->end() && reason->is_string())
        push.set_reason(reason->get<std::string>());
    auto end = sanction->find("endMillis");
    if (end == sanction->end() || !end->is_number_integer()) {
        push.set_remainmills(-1);
    } else {
        int64_t remain = end->get<int64_t>() - ctx.nowMillis;
        if (remain <= 0) return;
        push.set_remainmills(remain);
    }
    ctx.AddPush(push);
}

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
    AddAbuserPushes(ctx);
}

const bool registered = local::Handlers::Add(&Login, /*needsSession=*/false);

}  // namespace
