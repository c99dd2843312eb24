// mabrel-server --port N --data-dir DIR [--scenario FILE] [--content DIR] [--keys "5B C3 2E 91"] [--kit-key K]
// The local game and content server alone, on 127.0.0.1, until interrupted.

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "game/wire/frame.h"
#include "local/server/game_server.h"

namespace {
local::GameServer* g_server = nullptr;
void OnSignal(int) {
    if (g_server) g_server->Stop();
}
}  // namespace

int main(int argc, char** argv) {
    // The stage files are read from a bundle whose directory the archive reader turns into
    // local times, one per entry: naming the zone file once spares reading it for each.
    setenv("TZ", ":/etc/localtime", 0);
    CLI::App app("The local game and content server");
    local::ServerOptions options;
    std::string dataDir, contentDir, keys;
    app.add_option("--port", options.port, "port on 127.0.0.1")->required();
    app.add_option("--data-dir", dataDir, "folder of the player database")->required();
    app.add_option("--scenario", options.scenarioFile, "scenario JSON file")->check(CLI::ExistingFile);
    app.add_option("--content", contentDir, "folder served under /cdn (default: DATA_DIR/cdn)");
    app.add_option("--keys", keys, "scrambling key table, four hexadecimal bytes");
    app.add_option("--kit-key", options.kitTokenKey, "the key the platform kit signs its tokens with");
    CLI11_PARSE(app, argc, argv);
    options.dataDir = dataDir;
    options.contentDir = contentDir;
    if (!keys.empty()) {
        auto table = Velmor::Util::ParseKeys(keys);
        if (!table) {
            std::fprintf(stderr, "bad --keys: %s\n", keys.c_str());
            return 2;
        }
        Velmor::Util::SetKeys(*table);
    }
    try {
        local::GameServer server(options);
        g_server = &server;
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        std::fprintf(stderr, "mabrel-server on 127.0.0.1:%d\n", options.port);
        bool ok = server.Run();
        g_server = nullptr;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mabrel-server: %s\n", e.what());
        return 1;
    }
}
