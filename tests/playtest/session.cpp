#include <unistd.h>

#include "driver.h"
#include "game/app/game_start.h"
#include "kill.h"

namespace playtest {

bool Session::Start(const SessionOptions& options) {
    std::filesystem::path dataDir = options.keepData.empty() ? std::filesystem::temp_directory_path() /
                                                                   ("mabrel-playtest-" + std::to_string(::getpid()))
                                                             : std::filesystem::path(options.keepData);
    _removeData = options.keepData.empty();
    if (_removeData) std::filesystem::remove_all(dataDir);
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::filesystem::path content = bin.parent_path() / "content";
    std::string server = options.server;
    _started = true;
    if (server.empty()) {
        local::ServerOptions serverOptions;
        serverOptions.dataDir = dataDir / "server";
        serverOptions.contentDir = content / "cdn";
        serverOptions.scenarioFile = options.scenario;
        serverOptions.faults = options.faults;
        // The server's wall clock starts at the real one and then runs on the game's clock.
        const int64_t wallStart =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        serverOptions.clock = [wallStart] { return wallStart + Driver::gameMillis.load(std::memory_order_relaxed); };
        try {
            _server = std::make_unique<local::GameServer>(serverOptions);
        } catch (const std::exception& e) {
            std::cerr << "server: " << e.what() << "\n";
            return false;
        }
        if (!_server->Start()) return false;
        server = _server->BaseUrl();
    }
    driver.server = _server.get();
    driver.dataDir = dataDir;
    driver.content = content;
    driver.serverUrl = server;
    driver.language = options.language;
    driver.bin = bin;
    driver.window = options.window;
    if (!options.ledger.empty()) driver.afterFrame = MakeLedger(options.ledger, dataDir);
    if (!shell::PrepareGame({dataDir / "game", content, server})) driver.failures++;
    engine::Scenes::LoadNow("CorpLogoScene");
    return true;
}

void Session::Stop() {
    if (!_started) return;
    _started = false;
    engine::Engine::Shutdown();
    if (_server) _server->Stop();
    if (_removeData) std::filesystem::remove_all(driver.dataDir);
}

}  // namespace playtest
