// libFuzzer target: a player's record in the server's database, as the login and the world
// entry read it. Whatever the record holds, both are answered with a well-formed reply, the
// server goes on, and a record that does not read is set aside and kept, not lost.

#include <cstdint>
#include <cstdlib>

#include "content/Auth.pb.h"
#include "content/World.pb.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"
#include "local/kit/kit_token.h"
#include "local/server/database.h"
#include "local/server/game_server.h"
#include "local/server/player_database.h"
#include "local/server/record_numbers.h"
#include "player_files_fuzz/fuzz_folder.h"
#include "player_files_fuzz/fuzz_server.h"

namespace {

constexpr const char* kKey = "fuzz-player";

std::string Send(local::GameServer& server, const google::protobuf::Message& m, int32_t seq, const std::string& token) {
    return SendAs(server, kKey, m, seq, token);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static local::GameServer server(local::ServerOptions{0, FuzzFolder("server")});
    static int32_t seq = 0;
    const std::string state(reinterpret_cast<const char*>(data), size);
    {
        local::Statement s(server.GetDatabase(),
                           "INSERT INTO players (user_key, token, state, created) VALUES (?, 'old', ?, 0) "
                           "ON CONFLICT (user_key) DO UPDATE SET state = excluded.state");
        s.Bind(1, std::string(kKey)).Bind(2, state).Run();
    }
    Velmor::Auth::LoginReq login;
    login.set_ovvousertoken(kit::MintToken(server.KitTokenKey(), kKey));
    const std::string token = Send(server, login, ++seq, "");
    Velmor::World::EnterWorldReq enter;
    Send(server, enter, ++seq, token);

    // The server's own reader of a record gives what the JSON library's reader gives: the same
    // failures, values, kinds of number and order of keys.
    const auto parsed = local::Json::parse(state, nullptr, false);
    const auto read = local::ParseState(state);
    if (read.is_discarded() != parsed.is_discarded()) std::abort();
    if (!parsed.is_discarded() && (read != parsed || read.dump() != parsed.dump())) std::abort();

    // A record that does not read as a player's state is kept aside, word for word.
    if (parsed.is_discarded() || !parsed.is_object() || !local::NumbersFitIntegers(parsed)) {
        local::Statement kept(server.GetDatabase(), "SELECT count(*) FROM set_aside WHERE user_key = ? AND state = ?");
        kept.Bind(1, std::string(kKey)).Bind(2, state);
        if (!kept.Step() || kept.Int(0) != 1) std::abort();
    }
    local::Statement clear(server.GetDatabase(), "DELETE FROM set_aside");
    clear.Run();
    return 0;
}
