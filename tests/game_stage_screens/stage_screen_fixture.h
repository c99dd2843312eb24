#pragma once
// The real common root, screen manager, request client and push handlers over the local
// server on loopback, with the real templates and texts. A test logs in, enters the town and
// then acts only through pointer presses on the screens' widgets and the back key.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "content/Auth.pb.h"
#include "content/World.pb.h"
#include "engine/content/bundle.h"
#include "engine/content/file_util.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/http/http.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/events.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_resources.h"
#include "engine/values/text.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/content/resource_manager.h"
#include "game/core/master_source.h"
#include "game/core/player_changes.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/preferences.h"
#include "game/core/user_data_manager.h"
#include "game/lobby/ui_main_menu.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_message_popup.h"
#include "game/ui/yu_utils.h"
#include "local/kit/kit_token.h"
#include "local/server/game_server.h"
#include "support/game_texts.h"
#include "support/screen_test.h"

class StageScreenTest : public testing_support::GameScreenTest {
protected:
    // The bound is generous: under the sanitizers on a busy machine a frame can take a tenth
    // of a second.
    StageScreenTest() : GameScreenTest(30) {}

    // The player's starting state and forced errors, as a scenario file holds them.
    virtual std::string ScenarioJson() const {
        return R"({"player": {"stage": 3, "lastStage": 10, "stars": {"1": 3, "2": 2},
            "purse": {"gem": 50, "bell": 100, "hp": 5}, "buffItems": {"101": 2}}})";
    }
#ifdef MABREL_CONTENT_CDN
    // The stage files as the game reads them, served from the built game-data bundle until the
    // returned root is destroyed; null when the bundle cannot be read (for the test programs
    // that are given the built content's folder).
    static engine::Node* ServeStageFiles() {
        auto bytes = engine::ReadFileBytes(std::filesystem::path(MABREL_CONTENT_CDN) / "1.0" / "AOS" / "game_data");
        auto bundle = bytes ? engine::Bundle::FromBytes("game_data", *bytes) : nullptr;
        if (!bundle) return nullptr;
        engine::Node* tools = engine::Scenes::Persistent().CreateRoot("ToolResourceManager");
        auto* table = tools->AddComponent<ToolResourceManager>();
        for (const std::string& asset : bundle->AssetNames())
            table->lstObject().emplace_back(asset, bundle->Asset(asset));
        return tools;
    }
#endif
    // Rows a test adds to the game's table source beside the texts, before the login reads them.
    virtual void AddMasterRows(ListMasterSource& source) const { (void)source; }

    void SetUp() override {
        using namespace engine;
        Time::Reset();
        // Each test starts from a fresh install's preferences, whatever ran before it.
        Preferences::Install(std::make_shared<MemoryPreferences>());
        PlayerPrefsSecure::ResetForTests();
        Log::ResetExceptionCount();
        Input::Reset();
        UICamera::Reset();
        Templates::Clear();
        Templates::AddDirectory(MABREL_ASSETS "/templates");
        Renderer::SetScreenSize(1136, 640);
        UIHooks::Get() = {};
        testing_support::InstallTexts(MABREL_ASSETS "/tables");
        {
            auto source =
                std::make_shared<ListMasterSource>(dynamic_cast<const ListMasterSource&>(MasterSource::Get()));
            AddMasterRows(*source);
            MasterSource::Install(source);
        }
        YUUtils::s_languageSource = [] { return std::string("EN"); };
        UIResources::SetTextSource([](std::string_view key) { return YUUtils::GetText(key); });

        dir =
            std::filesystem::temp_directory_path() / ("mabrel_screens_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "scenario.json") << ScenarioJson();
        local::ServerOptions options;
        options.dataDir = dir;
        options.scenarioFile = (dir / "scenario.json").string();
#ifdef MABREL_CONTENT
        // The server's character and gacha rules read the packed master image.
        options.contentDir = std::filesystem::path(MABREL_CONTENT) / "cdn";
#endif
        server = std::make_unique<local::GameServer>(options);
        ASSERT_TRUE(server->Start());

        for (const char* name : {"VXWorld", "VXGame"})
            Scenes::Register(name, [this, name](Scene&) { sceneLoads.push_back(name); });
        Scenes::LoadNow("VXWorld");
        root = VXCommon::instance();
        net = &Velmor::NetworkManager::Instance();
        NetworkControl::instance()->Initialize();
        net->SetURL(server->BaseUrl() + "/game/v1_0");
        net->SetRequestTimeoutSec(3);
        Frames(1);
        Login();
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Http::CloseConnections();
        server.reset();
        UIHooks::Get() = {};
        engine::Templates::Clear();
        MasterSource::Install(nullptr);
        std::filesystem::remove_all(dir);
        EXPECT_EQ(engine::Log::ExceptionCount(), 0);
    }

    // The lobby's HUD as the town entry shows it, once the post-login sequence has run; the
    // quest board that ends the sequence up to stage 20 is closed as the player closes it.
    void ShowLobby() {
        // Without the lobby's menu (a fixture that did not build it) there is nothing to wait
        // for but the frames that settle the login's answers.
        if (!UIMainMenu::instance) return Frames(30);
        PlayerChanges::Get().townEntered();
        RunUntil([this] {
            if (UIBase* board = Popup("UI_Quest"); board && board->GetControl("Button_Close")) {
                Frames(30);  // the board's opening
                Tap(Popup("UI_Quest"), "Button_Close");
            }
            return UIMainMenu::instance && !UIMainMenu::instance->IsLoginProcess() &&
                   UIMainMenu::instance->GetState() == E_MAIN_UI_STATE_SHOW;
        });
        Frames(30);  // the groups' slide
    }
    UserDataManager& User() { return *UserDataManager::instance(); }
    // The language the game's texts are read in, for one test's scope ("JP", "KR", ...);
    // the fixture's English comes back at its end.
    struct ScopedLanguage {
        explicit ScopedLanguage(std::string code) {
            YUUtils::s_languageSource = [code] { return code; };
        }
        ~ScopedLanguage() {
            YUUtils::s_languageSource = [] { return std::string("EN"); };
        }
    };
    bool Shown(UIBase* screen, const char* name) {
        engine::Node* node = screen ? screen->GetControl(name) : nullptr;
        return node && node->ActiveInHierarchy();
    }
    // Frames of the given pixel sizes under the given sprite names, so that a screen drawing a
    // picture at its own size can be checked; no texture is needed to measure.
    struct SizedSprite {
        const char* name;
        float width, height;
    };
    static void AddSizedSprites(std::initializer_list<SizedSprite> sprites) {
        static int atlases = 0;
        auto atlas = std::make_shared<engine::Atlas>("sized_" + std::to_string(++atlases), nullptr);
        for (const SizedSprite& s : sprites) atlas->AddFrame({s.name, {0, 0, s.width, s.height}});
        engine::UIResources::AddAtlas(atlas->Name(), atlas);
    }
    static engine::Vec2 SpriteSize(engine::Node* node) {
        auto* sprite = node ? node->GetComponent<engine::UISprite>() : nullptr;
        return sprite ? sprite->Size() : engine::Vec2(-1, -1);
    }
    std::filesystem::path dir;
    std::vector<std::string> sceneLoads;
};
