// The character collection with 300 owned characters, against the local server on loopback:
// the frames from the tap on the lobby's button until the screen answers, then the card list
// scrolled from the top to the end and back. Each frame's CPU cost (update, layout, batching
// and submission; the swap is not counted) is reported at the 99th percentile, the opening's
// and the scroll's apart, with the glyphs and label layouts the opening met for the first
// time. The screen draws from the sprite sheets and templates the game downloads. Run with
// SDL_VIDEODRIVER=offscreen where there is no display.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "content/Auth.pb.h"
#include "content/World.pb.h"
#include "engine/content/asset_library.h"
#include "engine/content/bundle.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/http/http.h"
#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/text/font.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_resources.h"
#include "engine/values/text.h"
#include "game/app/network_control.h"
#include "game/app/shell_resources.h"
#include "game/app/vx_common.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/core/master_source.h"
#include "game/core/player_changes.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/preferences.h"
#include "game/core/user_data_manager.h"
#include "game/lobby/ui_main_menu.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "local/kit/kit_token.h"
#include "local/server/game_server.h"
#include "local/server/scenario.h"
#include "support/screen_bench.h"

using namespace engine;

namespace {
using screen_bench::Percentile;
using screen_bench::RunUntil;
using testing_support::InstallTexts;

constexpr int kOwned = 300;

// The collection scenario's player, its characters repeated up to 300 with their own ids.
std::string Scenario() {
    std::ifstream in(MABREL_SCENARIOS "/characters_collection.json");
    local::Json scenario = local::Json::parse(in);
    local::Json& player = scenario["player"];
    const local::Json kinds = player["characters"];
    local::Json characters = local::Json::array();
    for (int i = 0; i < kOwned; ++i) {
        local::Json c = kinds[static_cast<size_t>(i) % kinds.size()];
        c["uuid"] = i + 1;
        if (i >= static_cast<int>(kinds.size())) c.erase("slot");
        characters.push_back(c);
    }
    player["characters"] = characters;
    return scenario.dump();
}

// The frame's own CPU time, on this thread: on a shared machine the wall clock also counts the
// time the scheduler gave to others, and the GL driver's threads draw apart from it.
double ThreadMillis() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

struct FrameTimes {
    std::vector<double> cpu, wall;
};

// A frame's update and batching, timed; its rasterising (the software renderer's, on this
// machine most of a drawn frame) follows untimed, so that the next frame meets what a drawn
// frame leaves behind.
void TimedFrame(FrameTimes& into) {
    const bool drawing = Renderer::FrameDrawing();
    Renderer::SetFrameDrawing(false);
    const double cpuStart = ThreadMillis();
    auto start = std::chrono::steady_clock::now();
    Engine::Tick(1.0f / 60);
    Renderer::Batch();
    into.wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    into.cpu.push_back(ThreadMillis() - cpuStart);
    Renderer::SetFrameDrawing(drawing);
    if (drawing) Renderer::RenderFrame();
}

void Tap(Node* node) {
    Vec2 at = Camera::Main()->WorldToScreen(Vec2(node->Position()));
    Input::InjectPointerMove(at);
    Engine::Tick(1.0f / 60);
    Input::InjectPointerButton(0, true, at);
    Engine::Tick(1.0f / 60);
    Input::InjectPointerButton(0, false, at);
}

void BM_CollectionOf300(benchmark::State& state) {
    ApplicationConfig config;
    config.hidden = true;
    config.audio = false;
    Application app(config);
    if (!app.Open()) {
        state.SkipWithError("no GL window");
        return;
    }
    Time::Reset();
    Preferences::Install(std::make_shared<MemoryPreferences>());
    PlayerPrefsSecure::ResetForTests();
    // The screens' sprite sheets and templates as the game has them after its download: the
    // built-in archive and the bundles the packer put on the local content server.
    Templates::Clear();
    auto& library = AssetLibrary::Main();
    library.LoadBuiltIn(std::filesystem::path(MABREL_CONTENT) / kBuiltInFileName);
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(MABREL_CONTENT) / "cdn/1.0/AOS")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("ui_atlas_") && name != "ui_atlas_en") continue;  // one language's sheets
        if (auto bundle = Bundle::FromFile(name, entry.path())) library.AddBundle(bundle);
    }
    shell::InstallResourceSources();
    shell::RegisterBundleAtlases();
    Templates::AddDirectory(MABREL_ASSETS "/templates");
    Renderer::SetScreenSize(1136, 640);
    UIHooks::Get() = {};
    InstallTexts(MABREL_ASSETS "/tables");
    YUUtils::s_languageSource = [] { return std::string("EN"); };
    UIResources::SetTextSource([](std::string_view key) { return YUUtils::GetText(key); });

    const auto dir = std::filesystem::temp_directory_path() / ("mabrel_collection_bench_" + std::to_string(::getpid()));
    auto server = screen_bench::StartServer(dir, Scenario());
    if (!server) {
        state.SkipWithError("the local server did not start");
        return;
    }
    screen_bench::EnterLobby(*server);
    auto& net = Velmor::NetworkManager::Instance();
    Node* button = UIMainMenu::instance ? UIMainMenu::instance->GetControl("Button_MyFriends") : nullptr;
    if (!button) {
        state.SkipWithError("no lobby");
        return;
    }

    // The opening: every frame from the tap until the screen answers and its opening has run.
    Renderer::SetFrameDrawing(true);
    Tap(button);
    FrameTimes opening;
    const int64_t glyphsBefore = Fonts::GlyphUploads(), layoutsBefore = UILabel::LayoutCount();
    const auto openStart = std::chrono::steady_clock::now();
    // The room is set up ahead under the lobby's cover: it answers once placed and shown.
    auto shown = [] { return UICharacterManage::instance && !UIManager::instance()->HasPreparedUI(); };
    while (!(shown() && UICharacterManage::m_bClickable && !net.IsSending()) &&
           std::chrono::steady_clock::now() - openStart < std::chrono::seconds(30)) {
        TimedFrame(opening);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double openMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - openStart).count();
    for (int i = 0; i < 30; ++i) TimedFrame(opening);
    // What the opening's first frames draw for the first time: glyphs rasterised into the font
    // atlas and labels laid out.
    const int64_t openGlyphs = Fonts::GlyphUploads() - glyphsBefore;
    const int64_t openLayouts = UILabel::LayoutCount() - layoutsBefore;
    UICharacterManage* screen = UICharacterManage::instance;
    Node* list = screen ? screen->GetNode()->FindDeep("MainListView", true) : nullptr;
    UIScrollView* scroll = list ? list->GetComponent<UIScrollView>() : nullptr;
    if (!scroll) {
        state.SkipWithError("no collection list");
        return;
    }

    // The scroll: end to end and back, 240 frames each way.
    FrameTimes frames;
    int step = 0, maxCalls = 0;
    for (auto _ : state) {
        const int phase = step++ % 480;
        const float amount = phase < 240 ? phase / 239.0f : (479 - phase) / 239.0f;
        scroll->SetDragAmount(0, amount);
        TimedFrame(frames);
        maxCalls = std::max(maxCalls, Renderer::Stats().drawCalls);
    }
    state.counters["owned"] = UserDataManager::instance()->GetMyCharacterCount();
    state.counters["cards"] = static_cast<double>(screen->Cards().size());
    state.counters["open_ms"] = openMs;
    state.counters["open_p99_ms"] = Percentile(opening.cpu, 0.99);
    state.counters["open_glyphs"] = static_cast<double>(openGlyphs);
    state.counters["open_layouts"] = static_cast<double>(openLayouts);
    state.counters["open_max_ms"] = Percentile(opening.cpu, 1.0);
    state.counters["scroll_p99_ms"] = Percentile(frames.cpu, 0.99);
    state.counters["scroll_p50_ms"] = Percentile(frames.cpu, 0.5);
    state.counters["scroll_wall_p99_ms"] = Percentile(frames.wall, 0.99);
    state.counters["max_draw_calls"] = maxCalls;
    Scenes::UnloadAll();
    Engine::Shutdown();
    Http::CloseConnections();
    server.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CollectionOf300)->Iterations(960)->Unit(benchmark::kMillisecond);

}  // namespace
