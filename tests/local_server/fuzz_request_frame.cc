// libFuzzer target: the server's request reader, through the whole request path into the
// handlers. The input is a message code, a flag choosing a valid session, and the frame's
// bytes; the server must answer each with a status and, for 200, a reply frame it can read
// back. It serves the packed content with many events running (CMakeLists.txt), so that the
// handlers reach their tables, and one player keeps what the inputs did to them.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "content/Auth.pb.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"
#include "local/kit/kit_token.h"
#include "local/server/game_server.h"

namespace {

struct Fixture {
    std::filesystem::path dir;
    std::unique_ptr<local::GameServer> server;
    std::string token;
    Fixture() {
        dir = std::filesystem::temp_directory_path() / ("mabrel_fuzz_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        local::ServerOptions options;
        options.dataDir = dir;
        options.contentDir = std::filesystem::path(MABREL_CONTENT) / "cdn";
        options.scenarioFile = MABREL_FUZZ_SCENARIO;
        server = std::make_unique<local::GameServer>(std::move(options));
        Velmor::Auth::LoginReq login;
        login.set_ovvousertoken(kit::MintToken(server->KitTokenKey(), "fuzz"));
        std::string body = login.SerializeAsString();
        int32_t code = Velmor::GetMsgCode<Velmor::Auth::LoginReq>();
        auto r = server->HandleGame(code, "fuzz", "",
                                    Velmor::BuildRequestFrame(code, 1, Velmor::Bytes(body.begin(), body.end())));
        auto frame = Velmor::ReadReplyFrame(code, r.body);
        Velmor::Auth::LoginRes res;
        if (frame && !frame->messages.empty())
            res.ParseFromArray(frame->messages[0].bytes.data(), static_cast<int>(frame->messages[0].bytes.size()));
        token = res.token();
        if (token.empty()) std::abort();  // the inputs that ask for a session must get past it
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    if (size < 5) return 0;
    int32_t code;
    std::memcpy(&code, data, 4);
    // Half the inputs aim at real request codes, so they get past the code check.
    const auto& index = Velmor::MessageIndex::Get().byCode;
    if (code & 1) {
        auto it = index.lower_bound(code);
        if (it == index.end()) it = index.begin();
        code = it->first;
    }
    const bool session = data[4] & 1;
    Velmor::Bytes body(data + 5, data + size);
    // Give the checksum a chance: most mutated frames would stop there.
    if ((data[4] & 2) && body.size() >= 8) {
        Velmor::Bytes message(body.begin() + 8, body.end());
        int32_t seq;
        std::memcpy(&seq, body.data() + 4, 4);
        body = Velmor::BuildRequestFrame(code, seq, message);
    }
    auto result = fixture.server->HandleGame(code, "fuzz", session ? fixture.token : "forged", body);
    if (result.status == 200 && !Velmor::ReadReplyFrame(code, result.body)) std::abort();
    if (result.status != 200 && (result.status < 400 || result.status >= 500)) std::abort();
    return 0;
}
