#pragma once
// What the tests and benchmarks that run the real game over a local server share: frames until
// a condition holds, and the player's login to its town. Nothing here asserts; the caller
// decides what a failure means.

#include <chrono>
#include <functional>
#include <thread>

#include "content/Auth.pb.h"
#include "content/World.pb.h"
#include "engine/core/engine.h"
#include "game/app/vx_common.h"
#include "game/net/network_manager.h"
#include "local/kit/kit_token.h"
#include "local/server/game_server.h"

namespace testing_support {

// Ticks the engine a frame at a time with real time passing (the replies come over loopback)
// until `done` holds; false when `seconds` of wall time pass first.
inline bool RunUntil(const std::function<bool()>& done, double seconds) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) return false;
        engine::Engine::Tick(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Frames until no request is in flight and the common root moves no scene.
inline bool Idle(const Velmor::NetworkManager& net, const VXCommon& root, double seconds) {
    return RunUntil([&] { return !net.IsSending() && !root.IsMoving(); }, seconds);
}

// Logs "player-1" in with a token minted as the kit mints it and enters its town; true once
// both answers have come and the session holds its token.
inline bool LogIn(Velmor::NetworkManager& net, const VXCommon& root, const local::GameServer& server, double seconds) {
    net.SetUserKey("player-1");
    Velmor::Auth::LoginReq req;
    req.set_ovvousertoken(kit::MintToken(server.KitTokenKey(), "player-1"));
    req.set_appver("1.0.0");
    net.Request<Velmor::Auth::LoginRes>(req,
                                        Velmor::Response<Velmor::Auth::LoginRes>::Dispatch(
                                            [&net](const Velmor::Auth::LoginRes& res) { net.SetToken(res.token()); }));
    Velmor::World::EnterWorldReq enter;
    enter.set_isfirstenterworld(true);
    enter.set_worldtype(Velmor::Enum::WORLD_USER_LAST);
    net.Request<Velmor::World::EnterWorldRes>(enter);
    return Idle(net, root, seconds) && !net.Token().empty();
}

}  // namespace testing_support
