#include "game/app/shell_screens.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "game/app/my_application.h"
#include "game/app/shell_widgets.h"
#include "game/app/ui_login.h"
#include "game/app/vx_common.h"
#include "game/core/preferences.h"
#include "game/core/user_data_manager.h"
#include "game/platform/attribution_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using engine::Color;
using engine::Node;
using engine::Vec2;

namespace {
// Wraps a root of a scene's own screen in the UI root, so its widgets scale to the window.
Node* ScreenRoot(engine::Scene& scene, const std::string& name, int depth) {
    Node* root = scene.CreateRoot(name);
    root->AddComponent<engine::UIRoot>();
    shell::AddPanel(root, depth);
    return root;
}
}  // namespace

namespace {
class UICorpLogo : public engine::Component {
public:
    void Start() override { StartRoutine(Run()); }
    engine::Routine Run() {
        // The logo fades in and grows a little while it shows, then the login follows.
        auto* logo = GetNode()->FindDeep("Logo");
        auto* sprite = logo ? logo->GetComponent<engine::UISprite>() : nullptr;
        for (float t = 0; t < kShowSeconds; t += engine::Time::Delta()) {
            float in = std::min(1.0f, t / kFadeSeconds);
            if (sprite) sprite->SetAlpha(in * in * (3 - 2 * in));
            if (logo) logo->SetLocalScale(0.92f + 0.08f * std::min(1.0f, t / kShowSeconds));
            co_await engine::NextFrame();
        }
        MetrovaManager::SendMetrovaEvent("SPLASH");
        VXCommon::instance()->MoveScene("LoginScene");
    }
    static constexpr float kShowSeconds = 2, kFadeSeconds = 0.6f;
};

void BuildLogo(engine::Scene& scene) {
    VXCommon::instance();
    Node* root = ScreenRoot(scene, "CorpLogo", 0);
    // The publisher's mark alone on white; the game's own title and wordmark come with the login.
    Node* background = root->AddChild("Background");
    shell::AddBox(background, Vec2(2400, 1400), Color(1, 1, 1, 1), 0);
    Node* logo = root->AddChild("Logo");
    shell::AddGadgetSprite(logo, "corp_logo", 2)->SetAlpha(0);
    root->AddComponent<UICorpLogo>();
    // The application object, made once with the first scene and kept for the process.
    if (!engine::Scenes::FindNode("MyApplication"))
        engine::Scenes::Persistent().CreateRoot("MyApplication")->AddComponent<MyApplication>();
}

void BuildLogin(engine::Scene& scene) {
    VXCommon::instance();
    Node* root = ScreenRoot(scene, "UILogin", 0);
    root->AddComponent<UILogin>();
}

// A stand-in for the puzzle scene "VXGame", for programs built without the puzzle (the
// shell's own tests); the puzzle registers the real one.
void BuildGame(engine::Scene& scene) {
    Node* root = ScreenRoot(scene, "GameRoot", 0);
    shell::AddBox(root->AddChild("Board"), Vec2(2400, 1400), Color(0.3f, 0.25f, 0.45f, 1), 0);
}

// The tip scene between two scenes: a loading tip for a moment, then the scene the common
// root was told to go to.
class TipScene : public engine::Component {
public:
    void Start() override { StartRoutine(Run()); }
    engine::Routine Run() {
        UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "UI_Loading", E_UI_CREATE_MODE_ADDITIVE, false);
        co_await engine::Seconds(kShowSeconds);
        VXCommon* root = VXCommon::instance();
        root->MoveScene(root->nextScene() == VXCommon::NextScene::Game ? "VXGame" : "VXWorld");
    }
    static constexpr float kShowSeconds = 1.5f;
};

void BuildTip(engine::Scene& scene) {
    VXCommon::instance();
    Node* root = ScreenRoot(scene, "VXTip", 0);
    shell::AddBox(root->AddChild("Background"), Vec2(2400, 1400), Color(1.0f, 0.98f, 0.93f, 1), 0);
    root->AddComponent<TipScene>();
}

void Keep(const std::string& name, engine::Scenes::Builder builder) {
    if (!engine::Scenes::IsRegistered(name)) engine::Scenes::Register(name, std::move(builder));
}
}  // namespace

namespace shell {

void InstallShell() {
    // The logo and login scenes are the shell's own; the puzzle scene's stand-in only fills in
    // for a program without the puzzle.
    engine::Scenes::Register("CorpLogoScene", BuildLogo);
    engine::Scenes::Register("LoginScene", BuildLogin);
    Keep("VXGame", BuildGame);
    engine::Scenes::Register("VXTip", BuildTip);
}

void OpenLanguagePopup() {
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_SelectLanguagePopup", E_UI_CREATE_MODE_ADDITIVE);
}

}  // namespace shell
