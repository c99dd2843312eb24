#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include "driver.h"
#include "game/app/game_start.h"
#include "game/platform/device.h"
#include "kill.h"
#include "local/device/desktop.h"

namespace playtest {

namespace {
// The graphics driver keeps a few blocks for the process's life and is unloaded when the
// window closes; the leak checker then sees frames of no library and cannot match them
// against its suppressions. Every library loaded so far (the driver with the window) stays
// mapped until the process ends.
void KeepLibrariesMapped() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace

bool Session::Start(const SessionOptions& options) {
    KeepLibrariesMapped();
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
        // The server tells the time by the game's wall clock, so that both see one moment (the
        // periods the server sends and the countdowns the game runs on them agree); before the
        // game's first frame it starts at the real one.
        const int64_t wallStart =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        serverOptions.clock = [wallStart] {
            const int64_t game = Driver::gameWallMillis.load(std::memory_order_relaxed);
            return game != 0 ? game : wallStart + Driver::gameMillis.load(std::memory_order_relaxed);
        };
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
    if (!options.ledger.empty()) {
        driver.afterFrame = MakeLedger(options.ledger, dataDir);
        driver.killNote = options.ledger;
    }
    // The phone's services in their desktop forms, as the game's main wires them.
    local::DesktopState().dataDir = dataDir / "game";
    device::Install(local::DesktopServices(device::GameHost()));
    if (!shell::PrepareGame({dataDir / "game", content, server, _server ? _server->KitTokenKey() : std::string(),
                             _server ? dataDir / "server" : std::filesystem::path()}))
        driver.failures++;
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
