// mabrel [--data-dir DIR] [--server URL [--kit-key K]]: the game in a window. Without
// --server the local game and content server runs inside this process, on a free port of
// 127.0.0.1, and the kit signs its tokens with that server's key.
// mabrel --tool stage|town|quest --tool-dir DIR: one of the content editors, on the packed
// content, with no server, no login and no download; its files are kept under DIR.
// mabrel --launch-figures [--data-dir DIR]: the start timed by the playtest driver's measure
// form (launch_figures.h).
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <future>
#include <memory>
#include <system_error>

#include "engine/content/file_notices.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/http/http.h"
#include "engine/platform/application.h"
#include "engine/text/font.h"
#include "game/app/game_start.h"
#include "game/kit/kit_frame.h"
#include "game/platform/device.h"
#include "game/tools/common/tool_scene.h"
#include "launch_figures.h"
#include "local/device/desktop.h"
#include "local/server/game_server.h"

namespace {
// Where the game's requests go when the local server could not start: nothing answers, so
// each ends in the retry popup, whose title-screen button lets the player leave.
constexpr const char* kNoServer = "http://127.0.0.1:9";
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Mabrel"};
    std::string dataDir = shell::DefaultDataDir().string();
    std::string server;
    cli.add_option("--data-dir", dataDir, "where the player's data is kept");
    cli.add_option("--server", server, "game server address (default: a local server in this process)");
    std::string kitKey;
    cli.add_option("--kit-key", kitKey, "the key the kit signs its tokens with, the server's (with --server)");
    std::string link;
    cli.add_option("--link", link, "a launch link the game was opened with (mvtalink://...)");
    std::string tool, toolDir;
    cli.add_option("--tool", tool, "start a content editor instead of the game: stage, town or quest");
    cli.add_option("--tool-dir", toolDir, "the folder an editor keeps its files in (with --tool)");
    bool launchFigures = false;
    cli.add_flag("--launch-figures", launchFigures)->group("");  // the measured start (launch_figures.h)
    CLI11_PARSE(cli, argc, argv);
    if (!tool.empty() && toolDir.empty()) {
        fmt::print(stderr, "--tool needs --tool-dir\n");
        return 2;
    }

    std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    std::filesystem::path content = bin.parent_path() / "content";
    // Read while the window opens: nothing else touches them before the game is prepared.
    shell::ReadBuiltInAhead(content);
    std::unique_ptr<local::GameServer> local;
    // An editor sends no request: no server is started for it.
    if (!tool.empty()) server = kNoServer;
    // The local server opens its database and starts serving while the window opens; false
    // when it could not serve.
    auto startLocal = [&local, &dataDir, &content] {
        local::ServerOptions options;
        options.dataDir = std::filesystem::path(dataDir) / "server";
        options.contentDir = content / "cdn";
        try {
            local = std::make_unique<local::GameServer>(options);
        } catch (const std::exception& e) {
            // Its folder refuses the database (a damaged one is set aside, never this): the
            // game still opens and tells the player what stands in the way.
            engine::Log::Error("the local game server cannot keep its data in {}: {}", options.dataDir.string(),
                               e.what());
            std::error_code ec;
            const auto space = std::filesystem::space(std::filesystem::path(dataDir), ec);
            const bool full = !ec && space.available < (1 << 20);
            engine::PostFileNotice({full ? engine::FileNoticeKind::DiskFull : engine::FileNoticeKind::NotWritable,
                                    options.dataDir / "server.db",
                                    {}});
        }
        return !local || local->Start();
    };
    std::future<bool> localStarted;
    if (server.empty()) {
        try {
            localStarted = std::async(std::launch::async, startLocal);
        } catch (const std::system_error&) {
            localStarted = std::async(std::launch::deferred, startLocal);  // no thread: started below
        }
    }
    const int zoneMinutes = engine::Time::GetClock().TimeZoneMinutes();
    // The HTTP client's and the glyph library are not linked: they are opened from here on,
    // beside the window's opening, and are open long before the first family of fonts and the
    // login's first request (system_library.h). So is the kit's library with the HTTP and TLS
    // libraries it links, before the login's first call. The mixer's is opened with the sound
    // device once the first frame is drawn (Application::Step).
    engine::Fonts::OpenAhead();
    engine::Http::OpenAhead();
    if (tool.empty()) Orvane::KitLoader::OpenAhead();
    engine::Application app(launchFigures ? launch::Config() : engine::ApplicationConfig{});
    const bool opened = app.Open();
    if (localStarted.valid()) {
        if (!localStarted.get()) return 1;
        server = local ? local->BaseUrl() : std::string(kNoServer);
        if (local) kitKey = local->KitTokenKey();
    }
    if (!opened) return 1;
    if (launchFigures) launch::SetWallClock(zoneMinutes);
    // The phone's services in their desktop forms; saved pictures go under the data folder.
    local::DesktopState().dataDir = dataDir;
    local::DesktopState().launchLink = link;
    device::Install(local::DesktopServices(device::GameHost()));
    const std::filesystem::path serverDir = local ? std::filesystem::path(dataDir) / "server" : std::filesystem::path();
    if (!shell::PrepareGame({dataDir, content, server, kitKey, serverDir})) return 1;
    if (!tool.empty()) {
        std::string error;
        if (!tools::ToolScenes::Start({tool, toolDir, content}, &error)) {
            fmt::print(stderr, "mabrel: {}\n", error);
            return 2;
        }
    } else {
        engine::Scenes::LoadNow("CorpLogoScene");
    }
    const int code = launchFigures ? launch::RunToTown(app) : (app.Run(), 0);
    engine::Engine::Shutdown();
    if (local) local->Stop();
    return code;
}
