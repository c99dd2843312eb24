// mabrel [--data-dir DIR] [--server URL]: the game in a window.
#include <CLI/CLI.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "game/app/game_start.h"

int main(int argc, char** argv) {
    CLI::App cli{"Mabrel"};
    std::string dataDir = shell::DefaultDataDir().string();
    std::string server;
    cli.add_option("--data-dir", dataDir, "where the player's data is kept");
    cli.add_option("--server", server, "game server address (default: a local server in this process)");
    CLI11_PARSE(cli, argc, argv);

    std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    engine::Application app;
    if (!app.Open()) return 1;
    if (!shell::PrepareGame({dataDir, bin.parent_path() / "content", server})) return 1;
    engine::Scenes::LoadNow("CorpLogoScene");
    app.Run();
    engine::Engine::Shutdown();
    return 0;
}
