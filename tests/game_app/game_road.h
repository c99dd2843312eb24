#pragma once
// The whole game on the packed content of this build against the local server, from the
// logo scene: a player's taps through the login to the idle town, and the waits between.

#include <fstream>

#include "content/Event.pb.h"
#include "content/Mission.pb.h"
#include "engine/anim/skeleton.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/app/game_start.h"
#include "game/app/shell_widgets.h"
#include "game/app/sound_manager.h"
#include "game/app/ui_loading.h"
#include "game/app/ui_login.h"
#include "game/kit/kit_tables.h"
#include "game/platform/kit_library.h"
#include "game/platform/platform_manager.h"
#include "game/platform/reachability.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/world/world_scene.h"
#include "game_app/app_fixture.h"

namespace app_test {

class GameRoad : public AppTest {
protected:
    void SetUp() override {
        using namespace engine;
        ASSERT_TRUE(Renderer::Init());
        Renderer::SetScreenSize(kWidth, kHeight);
        Time::Reset();
        Log::ResetExceptionCount();
        Input::Reset();
        UICamera::Reset();
        UIResources::Clear();
        Templates::Clear();
        UIHooks::Get() = {};
        dir = std::filesystem::temp_directory_path() / ("mabrel_road_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Seed();
        local::ServerOptions options;
        options.dataDir = dir / "server";
        options.contentDir = std::filesystem::path(MABREL_CONTENT) / "cdn";
        server = std::make_unique<local::GameServer>(options);
        ASSERT_TRUE(server->Start());
        SettingServices::s_useKit = true;
        SettingServices::s_guest = false;
        YUUtils::s_languageSource = nullptr;
        WorldScene::Register();  // the town and the board, over the light stand-ins of the other tests
        game::puzzle_scene::PuzzleScene::Register();
        ASSERT_TRUE(shell::PrepareGame(
            {dir / "game", MABREL_CONTENT, server->BaseUrl(), server->KitTokenKey(), dir / "server"}));
        Scenes::LoadNow("CorpLogoScene");
    }
    void TearDown() override {
        Halt();
        // The other tests meet a kit that knows no server, as at the process start.
        PlatformManager::ConfigureKit({(dir / "kit").string(), {}});
        server->Stop();
        server.reset();
        MasterSource::Install(nullptr);
        engine::UIResources::Clear();
        engine::Renderer::Shutdown();
        Preferences::Install(std::make_shared<MemoryPreferences>());
        std::filesystem::remove_all(dir);
    }

    // What lies in the data folder before the server and the game start (none: a new player).
    virtual void Seed() {}

    // While a transfer is in flight the clock keeps pace with the real one, so the server's
    // thread answers within the game's time-outs: a frame waits up to its own length for the
    // transfer, and goes on as soon as it is done.
    void Step(int n) {
        for (int i = 0; i < n; ++i) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
            while (engine::Http::Active() > 0 && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                engine::Http::Poll();
            }
            engine::Engine::Tick(1.0f / 60);
        }
    }
    // The named node of the top-most popup that has one, else the first in the scenes.
    engine::Node* Find(const std::string& name) {
        if (UIManager::Exists())
            for (int i = UIManager::instance()->GetUICount(E_UI_LAYER_POPUP) - 1; i >= 0; --i)
                if (auto* popup = UIManager::instance()->GetUIObject(E_UI_LAYER_POPUP, i);
                    popup && !popup->IsDestroying())
                    if (auto* node = popup->FindDeep(name, true); node && node->ActiveInHierarchy()) return node;
        engine::Node* node = engine::Scenes::FindNode(name);
        return node && node->ActiveInHierarchy() ? node : nullptr;
    }
    static engine::Camera* CameraFor(const engine::Node& node) {
        for (engine::Camera* c : engine::Camera::All())
            if (c->Subtree() && c->Sees(node)) return c;
        engine::Camera* camera = engine::Camera::ForNode(node);
        return camera ? camera : engine::Camera::Main();
    }
    bool Press(const std::string& name) {
        for (int i = 0; i < 600 && !Find(name); ++i) Step(1);
        engine::Node* node = Find(name);
        engine::Camera* camera = node ? CameraFor(*node) : nullptr;
        if (!camera) return false;
        engine::Vec2 at = camera->WorldToScreen(engine::Vec2(node->Position()));
        engine::Input::InjectPointerMove(at);
        Step(1);
        engine::Input::InjectPointerButton(0, true, at);
        Step(1);
        engine::Input::InjectPointerButton(0, false, at);
        Step(2);
        return true;
    }
    bool InTown() {
        auto* common = VXCommon::Existing();
        return engine::Scenes::ActiveName() == "VXWorld" && common && !common->IsMoving() && !common->IsOpenLoadnAni();
    }
    // To the idle town, answering what the login asks as a player would.
    bool PlayLogin(const char* startButton = "Start Button (Guest)") {
        for (int i = 0; i < 60 * 120; ++i) {
            if (InTown()) {
                Step(90);
                return true;
            }
            if (Find("UI_SelectLanguagePopup") && !Find("UI_MessagePopup")) {
                Press("Button_English");
                Press("Confirm_Button");
            } else if (Find("Confirm_Button")) {
                Press("Confirm_Button");
            } else if (Find("Rhs")) {
                Press("Rhs");
            } else if (Find(startButton)) {
                Press(startButton);
            }
            Step(1);
        }
        return false;
    }
    // A player far into the game logs in and plays the current stage from the town, answering
    // what the town shows on the way, until the puzzle scene stands.
    void PlayIntoStage() {
        std::ifstream far(MABREL_ASSETS "/../tests/playtest/scenarios/far_into_game.json");
        server->GetScenario() = local::Scenario::FromJson(local::Json::parse(far));
        ASSERT_TRUE(PlayLogin());
        for (int i = 0; i < 60 * 60 && engine::Scenes::ActiveName() != "VXGame"; ++i) {
            for (const char* name : {"Button_Play", "Confirm_Button", "Button_Dialog", "Button_GameStart"})
                if (Find(name)) {
                    Press(name);
                    break;
                }
            Step(10);
        }
        ASSERT_TRUE(WaitScene("VXGame"));
    }
    bool WaitScene(const std::string& scene) {
        for (int i = 0; i < 60 * 30 && engine::Scenes::ActiveName() != scene; ++i) Step(1);
        return engine::Scenes::ActiveName() == scene;
    }
    // The text of the top-most message popup, or "" when none is up.
    std::string MessageText() {
        engine::Node* node = Find("Label_Message");
        auto* label = node ? node->GetComponent<engine::UILabel>() : nullptr;
        return label ? label->Text() : "";
    }
    // The login as a player plays it, answering no two-button question, until a message
    // holding `part` is up (a text key's text in the language chosen meanwhile).
    bool LoginUntilMessage(const std::string& part, const char* startButton = "Start Button (Guest)") {
        return LoginUntil([part] { return part; }, startButton);
    }
    // The text before the first argument: a formatted text holds it whatever the argument.
    bool LoginUntilText(const char* key) {
        return LoginUntil(
            [key] {
                std::string text = YUUtils::GetText(key);
                return text.substr(0, text.find('{'));
            },
            "Start Button (Guest)");
    }
    bool LoginUntil(const std::function<std::string()>& part, const char* startButton) {
        for (int i = 0; i < 60 * 120; ++i) {
            if (MessageText().find(part()) != std::string::npos) return true;
            if (Find("UI_SelectLanguagePopup") && !Find("UI_MessagePopup")) {
                Press("Button_English");
                Press("Confirm_Button");
            } else if (Find("Confirm_Button")) {
                Press("Confirm_Button");
            } else if (Find(startButton)) {
                Press(startButton);
            }
            Step(1);
        }
        return false;
    }
    UserDataManager* User() { return VXCommon::instance()->GetUserData(); }
    static constexpr int32_t kFatal = 0x1000000 | 1;
};

}  // namespace app_test
