#pragma once
// The real common root, screen manager, request client and push handlers over the local
// server on loopback, with the real templates, texts and kit art, and the preference file
// in a data folder of the test's own. A test acts only through pointer presses, drags and
// the back key; Restart() ends the engine and starts it again on the same data folder and
// server, as a second start of the game would.

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "content/Auth.pb.h"
#include "content/World.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/http/http.h"
#include "engine/platform/input.h"
#include "engine/render/atlas.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/text/font.h"
#include "engine/ui/events.h"
#include "engine/ui/label.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_resources.h"
#include "engine/values/text.h"
#include "engine_render/gl_window.h"
#include "game/app/game_start.h"
#include "game/app/network_control.h"
#include "game/app/setting_services.h"
#include "game/app/vx_common.h"
#include "game/core/master_source.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/preferences.h"
#include "game/core/push_cache.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_message_popup.h"
#include "game/ui/yu_utils.h"
#include "local/kit/kit_token.h"
#include "local/server/game_server.h"
#include "packer/drawn_sheet.h"
#include "support/game_texts.h"
#include "support/screen_test.h"

namespace app_test {

constexpr int kWidth = 1136, kHeight = 640;

// The game's own text rows, from every text_data file of the tables.
inline void InstallTexts() { testing_support::InstallTexts(std::filesystem::path(MABREL_ASSETS) / "tables"); }

class AppTest : public testing_support::GameScreenTest {
protected:
    AppTest() : GameScreenTest(10) {}

    static void SetUpTestSuite() {
        ASSERT_NO_FATAL_FAILURE(OpenHiddenGlWindow(window, context, "app", kWidth, kHeight));
    }

    void SetUp() override {
        using namespace engine;
        ASSERT_TRUE(Renderer::Init());
        UIResources::Clear();
        testing_support::AddDrawnSheet(MABREL_ASSETS, "gadget");
        testing_support::AddDrawnSheet(MABREL_ASSETS, "icons");
        dir =
            std::filesystem::temp_directory_path() / ("mabrel_app_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "server");
        local::ServerOptions options;
        options.dataDir = dir / "server";
        options.clock = [this] {
            int64_t frozen = serverMillis.load();
            return frozen ? frozen
                          : std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        };
        server = std::make_unique<local::GameServer>(options);
        ASSERT_TRUE(server->Start());
        sceneLoads.clear();
        Boot();
    }

    void TearDown() override {
        Halt();
        server.reset();
        MasterSource::Install(nullptr);
        engine::UIResources::Clear();
        engine::Renderer::Shutdown();
        Preferences::Install(std::make_shared<MemoryPreferences>());
        std::filesystem::remove_all(dir);
    }

    // A start of the game on the data folder: preferences from its file, the common root,
    // the request client, and a login to the town.
    void Boot() {
        using namespace engine;
        Time::Reset();
        Log::ResetExceptionCount();
        Input::Reset();
        UICamera::Reset();
        Templates::Clear();
        Templates::AddDirectory(MABREL_ASSETS "/templates");
        Renderer::SetScreenSize(kWidth, kHeight);
        UIHooks::Get() = {};
        shell::InstallFilePreferences(dir);
        PlayerPrefsSecure::ResetForTests();
        PushCache::Clear();  // a new process starts with an empty push cache
        // A guest, with the push settings answered at once rather than by the kit library.
        SettingServices::s_useKit = false;
        SettingServices::s_guest = true;
        InstallTexts();
        YUUtils::s_languageSource = nullptr;  // the stored language
        UIResources::SetTextSource([](std::string_view key) { return YUUtils::GetText(key); });
        for (const char* name : {"VXWorld", "VXGame", "LoginScene"})
            Scenes::Register(name, [name](Scene&) { SceneLoads().push_back(name); });
        Scenes::LoadNow("VXWorld");
        root = VXCommon::instance();
        net = &Velmor::NetworkManager::Instance();
        NetworkControl::instance()->Initialize();
        net->SetURL(server->BaseUrl() + "/game/v1_0");
        net->SetRequestTimeoutSec(3);
        Frames(1);
        Login();
    }
    void Halt() {
        engine::Engine::Shutdown();
        engine::Http::CloseConnections();
        UIHooks::Get() = {};
        engine::Templates::Clear();
        EXPECT_EQ(engine::Log::ExceptionCount(), 0);
    }
    // Ends the game and starts it again on the same data folder and server.
    void Restart() {
        Halt();
        sceneLoads.clear();
        Boot();
    }

    void Seconds(float s) { Frames(static_cast<int>(s * 60) + 1); }
    // A finger drag from one screen point to another, in steps.
    void Drag(engine::Vec2 from, engine::Vec2 to) {
        engine::Input::InjectPointerMove(from);
        Frames(1);
        engine::Input::InjectPointerButton(0, true, from);
        Frames(1);
        for (int i = 1; i <= 8; ++i) {
            engine::Input::InjectPointerMove(from + (to - from) * (i / 8.0f));
            Frames(1);
        }
        engine::Input::InjectPointerButton(0, false, to);
        Frames(2);
    }
    // Waits for a queued message to open. What opens it may come from the kit's own thread, so
    // the wait is in wall time, not frames: a loaded machine must not turn it into a failure.
    UIMessagePopup* AwaitMessage() {
        RunUntil([this] { return TopMessage() != nullptr; }, 10);
        Frames(2);
        return TopMessage();
    }
    std::string TopMessageText() {
        auto* top = AwaitMessage();
        auto* label = top ? top->GetLabel("Label_Message") : nullptr;
        return label ? label->Text() : "<none>";
    }
    // Confirms the top message popup by its button.
    bool ConfirmMessage() {
        auto* top = AwaitMessage();
        if (!top) return false;
        bool tapped = Tap(top, "Confirm_Button") || Tap(top, "Rhs");
        Seconds(0.4f);
        return tapped;
    }
    // The frame as a picture, kept in the system's temporary folder for a look by eye.
    engine::Image Shot(const std::string& file) {
        engine::Engine::Tick(1.0f / 60);
        engine::Image shot = engine::Renderer::CaptureNow();
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "mabrel-test-pictures";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / file).string();
        EXPECT_TRUE(shot.SavePng(path)) << path;
        std::printf("picture: %s\n", path.c_str());
        return shot;
    }

    std::filesystem::path dir;
    // Non-zero: the server's wall clock stands at these UTC milliseconds (exact countdowns).
    std::atomic<int64_t> serverMillis{0};
    // The stand-in scenes stay registered for the whole process, after this fixture is
    // gone, so they record into one list of the process.
    static std::vector<std::string>& SceneLoads() {
        static std::vector<std::string> loads;
        return loads;
    }
    std::vector<std::string>& sceneLoads = SceneLoads();
    static inline SDL_Window* window = nullptr;
    static inline SDL_GLContext context = nullptr;
};

}  // namespace app_test
