// The mailbox with 500 mails and the friends' leaderboard with 200 friends, against the local
// server on loopback: each screen is opened as its lobby button opens it, then its list is
// scrolled from the top to the end and back. Each frame's update and batching (layout, sorting
// into draw calls; the rasterising is not counted) is reported at the 99th percentile, the opening's
// and the scroll's apart. Run with SDL_VIDEODRIVER=offscreen where there is no display.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "content/Auth.pb.h"
#include "content/World.pb.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/http/http.h"
#include "engine/platform/application.h"
#include "engine/render/renderer.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_resources.h"
#include "engine/values/text.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/core/master_source.h"
#include "game/core/player_changes.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/preferences.h"
#include "game/lobby/ui_main_menu.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/social/post/ui_post.h"
#include "game/social/ui_ranking_list.h"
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

constexpr int kMails = 500;
constexpr int kFriends = 200;
constexpr int kScrollFrames = 240;  // each way

// The thirty-friend player, its mails repeated up to 500 and its friends up to 200, each with
// its own key, name and scores.
std::string Scenario() {
    std::ifstream in(MABREL_SCENARIOS "/social_thirty_friends.json");
    local::Json scenario = local::Json::parse(in);
    const local::Json kinds = scenario["player"]["mails"];
    local::Json mails = local::Json::array();
    for (int i = 0; i < kMails; ++i) {
        local::Json m = kinds[static_cast<size_t>(i) % kinds.size()];
        m["box"] = i % 2 ? "post" : "gift";
        mails.push_back(m);
    }
    scenario["player"]["mails"] = mails;
    const local::Json shapes = scenario["friends"];
    local::Json friends = local::Json::array();
    for (int i = 0; i < kFriends; ++i) {
        local::Json f = shapes[static_cast<size_t>(i) % shapes.size()];
        char key[32];
        std::snprintf(key, sizeof key, "bench-friend-%03d", i);
        f["userKey"] = key;
        f["providerKey"] = std::string("kit-") + key;
        f["name"] = "Friend " + std::to_string(i + 1);
        f["stage"] = 1 + i % 120;
        f["decoPoints"] = 7 * i;
        f["stars"] = 3 * (i % 120);
        friends.push_back(f);
    }
    scenario["friends"] = friends;
    return scenario.dump();
}

// One frame's update and batching, as the game's own figures count it: the rasterising is off
// and the batching (what every camera sees, sorted into draw calls) is timed with the update.
int g_maxCalls = 0;
double TimedFrame() {
    auto start = std::chrono::steady_clock::now();
    Engine::Tick(1.0f / 60);
    const RenderStats stats = Renderer::Batch();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    g_maxCalls = std::max(g_maxCalls, stats.drawCalls);
    return ms;
}

// One game against one local server, logged in and idle in the lobby, shared by both runs.
struct Session {
    std::unique_ptr<Application> app;
    std::unique_ptr<local::GameServer> server;
    std::filesystem::path dir;
    std::string error;

    Session() {
        ApplicationConfig config;
        config.hidden = true;
        config.audio = false;
        app = std::make_unique<Application>(config);
        if (!app->Open()) {
            error = "no GL window";
            return;
        }
        Time::Reset();
        Preferences::Install(std::make_shared<MemoryPreferences>());
        PlayerPrefsSecure::ResetForTests();
        Templates::Clear();
        Templates::AddDirectory(MABREL_ASSETS "/templates");
        Renderer::SetScreenSize(1136, 640);
        UIHooks::Get() = {};
        InstallTexts(MABREL_ASSETS "/tables");
        YUUtils::s_languageSource = [] { return std::string("EN"); };
        UIResources::SetTextSource([](std::string_view key) { return YUUtils::GetText(key); });

        dir = std::filesystem::temp_directory_path() / ("mabrel_social_bench_" + std::to_string(::getpid()));
        server = screen_bench::StartServer(dir, Scenario());
        if (!server) {
            error = "the local server did not start";
            return;
        }
        if (!screen_bench::EnterLobby(*server)) error = "no lobby";
    }

    ~Session() {
        Scenes::UnloadAll();
        Engine::Shutdown();
        Http::CloseConnections();
        server.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    static bool Idle() { return testing_support::Idle(Velmor::NetworkManager::Instance(), *VXCommon::instance(), 30); }

    static Session& Get() {
        static Session session;
        return session;
    }
};

struct Figures {
    double openMs = 0;
    std::vector<double> opening, frames;
    int maxCalls = 0;
};

// Opens the screen on the popup layer as its lobby button does and counts every frame until
// `ready`, then 30 more.
Figures Open(const std::string& name, const std::function<bool()>& ready) {
    Figures f;
    Renderer::SetFrameDrawing(false);
    g_maxCalls = 0;
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, name, E_UI_CREATE_MODE_ADDITIVE, true);
    auto& net = Velmor::NetworkManager::Instance();
    const auto start = std::chrono::steady_clock::now();
    while (!(ready() && !net.IsSending()) && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        f.opening.push_back(TimedFrame());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    f.openMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (int i = 0; i < 30; ++i) f.opening.push_back(TimedFrame());
    return f;
}

// One benchmark iteration is one frame of the scroll, end to end and back.
void Scroll(benchmark::State& state, UIScrollView* scroll, Figures& f) {
    int step = 0;
    for (auto _ : state) {
        const int phase = step++ % (2 * kScrollFrames);
        const float amount = phase < kScrollFrames ? phase / float(kScrollFrames - 1)
                                                   : (2 * kScrollFrames - 1 - phase) / float(kScrollFrames - 1);
        scroll->SetDragAmount(0, amount);
        f.frames.push_back(TimedFrame());
    }
    f.maxCalls = g_maxCalls;
}

// p99_ms is the figure that counts: every frame of the run, the opening's and the scroll's.
void Report(benchmark::State& state, const Figures& f) {
    std::vector<double> all = f.opening;
    all.insert(all.end(), f.frames.begin(), f.frames.end());
    state.counters["p99_ms"] = Percentile(all, 0.99);
    state.counters["open_ms"] = f.openMs;
    state.counters["open_worst_ms"] = f.opening.empty() ? 0 : *std::max_element(f.opening.begin(), f.opening.end());
    state.counters["open_p99_ms"] = Percentile(f.opening, 0.99);
    state.counters["scroll_p99_ms"] = Percentile(f.frames, 0.99);
    state.counters["scroll_p50_ms"] = Percentile(f.frames, 0.5);
    state.counters["max_draw_calls"] = f.maxCalls;
}

void BM_MailboxOf500(benchmark::State& state) {
    Session& session = Session::Get();
    if (!session.error.empty()) {
        state.SkipWithError(session.error.c_str());
        return;
    }
    Figures f = Open("UI_Post", [] { return UIPost::instance && !UIPost::instance->giftMails().empty(); });
    UIPost* post = UIPost::instance;
    Node* root = post ? post->GetControl("ListViewRoot_Gift") : nullptr;
    Node* list = root ? root->FindDeep("ListView", true) : nullptr;
    UIScrollView* scroll = list ? list->GetComponent<UIScrollView>() : nullptr;
    if (!scroll) {
        state.SkipWithError("no mail list");
        return;
    }
    Scroll(state, scroll, f);
    state.counters["gift_mails"] = static_cast<double>(post->giftMails().size());
    state.counters["post_mails"] = static_cast<double>(post->postMails().size());
    Report(state, f);
    UIManager::instance()->CloseUINow(E_UI_LAYER_POPUP, "UI_Post");
    Session::Idle();
}
BENCHMARK(BM_MailboxOf500)->Iterations(960)->Unit(benchmark::kMillisecond);

void BM_RankingOf200(benchmark::State& state) {
    Session& session = Session::Get();
    if (!session.error.empty()) {
        state.SkipWithError(session.error.c_str());
        return;
    }
    UIRankingList::m_eFriendsListTab = E_FRIENDSLIST_TAB_STAGE;
    Figures f =
        Open("UI_RankingList", [] { return UIRankingList::instance && UIRankingList::instance->GetListCount() > 0; });
    UIRankingList* ranking = UIRankingList::instance;
    Node* list = ranking ? ranking->GetControl("RankingList") : nullptr;
    UIScrollView* scroll = list ? list->GetComponent<UIScrollView>() : nullptr;
    if (!scroll) {
        state.SkipWithError("no ranking list");
        return;
    }
    Scroll(state, scroll, f);
    state.counters["rows"] = static_cast<double>(ranking->rows().size());
    Report(state, f);
    UIManager::instance()->CloseUINow(E_UI_LAYER_POPUP, "UI_RankingList");
    Session::Idle();
}
BENCHMARK(BM_RankingOf200)->Iterations(960)->Unit(benchmark::kMillisecond);

}  // namespace
