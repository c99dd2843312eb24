// What the benchmarks that open the game's screens against a local server share: a wait on the
// engine's frames, the server on a scenario, the way into the lobby, and a percentile of the
// frames timed. The texts the screens read are the tests' (support/game_texts.h).
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/core/player_changes.h"
#include "game/lobby/ui_main_menu.h"
#include "game/net/network_manager.h"
#include "game/ui/ui_manager.h"
#include "local/server/game_server.h"
#include "support/game_session.h"
#include "support/game_texts.h"

namespace screen_bench {

// Ticks the engine until `done` holds; false when it did not within `seconds`.
inline bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
    return testing_support::RunUntil(done, seconds);
}

// The local server on a fresh data folder `dir`, its player and world as `scenario` sets them,
// reading the content this build packed; null when it did not start.
inline std::unique_ptr<local::GameServer> StartServer(const std::filesystem::path& dir, const std::string& scenario) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "scenario.json") << scenario;
    local::ServerOptions options;
    options.dataDir = dir;
    options.scenarioFile = (dir / "scenario.json").string();
    options.contentDir = std::filesystem::path(MABREL_CONTENT) / "cdn";
    auto server = std::make_unique<local::GameServer>(options);
    if (!server->Start()) return nullptr;
    return server;
}

// The common root over `server`, the player logged in to its town and the lobby's HUD shown as
// the town entry shows it once the post-login sequence has run; false when no lobby came.
inline bool EnterLobby(const local::GameServer& server) {
    engine::Scenes::Register("VXWorld", [](engine::Scene&) {});
    engine::Scenes::Register("VXGame", [](engine::Scene&) {});
    engine::Scenes::LoadNow("VXWorld");
    VXCommon* root = VXCommon::instance();  // the common root, with the player state the replies fill
    auto& net = Velmor::NetworkManager::Instance();
    NetworkControl::instance()->Initialize();
    net.SetURL(server.BaseUrl() + "/game/v1_0");
    testing_support::LogIn(net, *root, server, 30);
    UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE);
    UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
    PlayerChanges::Get().townEntered();
    RunUntil([] {
        return UIMainMenu::instance && !UIMainMenu::instance->IsLoginProcess() &&
               UIMainMenu::instance->GetState() == E_MAIN_UI_STATE_SHOW;
    });
    for (int i = 0; i < 30; ++i) engine::Engine::Tick(1.0f / 60);
    return UIMainMenu::instance != nullptr;
}

inline double Percentile(std::vector<double> frames, double p) {
    if (frames.empty()) return 0;
    std::sort(frames.begin(), frames.end());
    return frames[std::min(frames.size() - 1, static_cast<size_t>(frames.size() * p))];
}

}  // namespace screen_bench
