// libFuzzer target: a scenario file, as the server reads it at its start (--scenario), then a
// new player's first requests against it: the login, the world entry, a main stage's ready
// and the friends' leaderboard. A file that does not read is refused with its reason (a
// std::runtime_error, which the server's start shows); one that reads is answered with
// well-formed replies, whatever its player, events, friends and forced errors hold.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "content/Auth.pb.h"
#include "content/Game.pb.h"
#include "content/Social.pb.h"
#include "content/World.pb.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"
#include "local/kit/kit_token.h"
#include "local/server/database.h"
#include "local/server/game_server.h"
#include "player_files_fuzz/fuzz_folder.h"
#include "player_files_fuzz/fuzz_server.h"

namespace {

constexpr const char* kKey = "fuzz-scenario";

std::string Send(local::GameServer& server, const google::protobuf::Message& m, int32_t seq, const std::string& token) {
    return SendAs(server, kKey, m, seq, token);
}

struct Fixture {
    std::filesystem::path folder = FuzzFolder("scenario");
    local::GameServer server{local::ServerOptions{0, folder / "server"}};
    std::filesystem::path file = folder / "scenario.json";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    static int32_t seq = 0;
    {
        std::ofstream out(fixture.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        fixture.server.GetScenario() = local::Scenario::Load(fixture.file.string());
    } catch (const std::runtime_error&) {
        return 0;  // refused with its reason
    }
    // Each input meets a new player, who starts from the scenario's player.
    for (const char* sql : {"DELETE FROM players WHERE user_key = ?", "DELETE FROM replies WHERE user_key = ?",
                            "DELETE FROM set_aside WHERE user_key = ?"}) {
        local::Statement clear(fixture.server.GetDatabase(), sql);
        clear.Bind(1, std::string(kKey)).Run();
    }
    local::GameServer& server = fixture.server;
    Velmor::Auth::LoginReq login;
    login.set_ovvousertoken(kit::MintToken(server.KitTokenKey(), kKey));
    const std::string token = Send(server, login, ++seq, "");
    Send(server, Velmor::World::EnterWorldReq(), ++seq, token);
    Velmor::Game::ReadyMainStageReq ready;
    ready.set_stageno(1);
    Send(server, ready, ++seq, token);
    Send(server, Velmor::Social::EnterMainStageLeaderboardReq(), ++seq, token);
    return 0;
}
