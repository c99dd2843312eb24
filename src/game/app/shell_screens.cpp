#include "game/app/shell_screens.h"

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/text/font.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"
#include "game/app/shell_widgets.h"
#include "game/app/ui_login.h"
#include "game/app/vx_common.h"
#include "game/core/preferences.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"

using engine::Color;
using engine::Node;
using engine::Vec2;

namespace {
const Color kDim(0, 0, 0, 0.45f);

// A popup panel under the root's popup layer, registered with the screen manager. Its
// dimming veil also catches the taps meant for what lies below.
Node* MakePopup(const std::string& name, Vec2 size) {
    Node* layer = VXCommon::instance()->PopupLayer();
    Node* popup = layer->AddChild(name);
    popup->SetActive(false);
    popup->AddComponent<ShellPopup>()->m_bDoPopupAni = false;
    shell::AddPanel(popup, 50);
    Node* dim = popup->AddChild("Dim");
    shell::AddBox(dim, Vec2(2400, 1400), kDim, 0);
    dim->AddComponent<engine::BoxCollider>()->SetSize(Vec2(2400, 1400));
    Node* frame = popup->AddChild("Frame");
    shell::AddBox(frame, size + Vec2(12, 12), Color(0.55f, 0.36f, 0.2f, 1), 1);
    Node* panel = popup->AddChild("Panel");
    shell::AddBox(panel, size, shell::kCream, 2);
    return popup;
}

// Shows a popup once its widgets are in place.
void OpenPopup(Node* popup) {
    popup->SetActive(true);
    UIManager::instance()->AddUI(E_UI_LAYER_POPUP, popup);
}

// Lets every button of a popup take taps under the input locks.
void Unlock(Node* popup) {
    for (auto* button : popup->GetComponentsInChildren<ShellButton>()) button->ignoreLocks = true;
}

void ClosePopup(Node* popup) {
    if (!popup || !popup->IsLive()) return;
    UIManager::instance()->RemoveUI(E_UI_LAYER_POPUP, popup, true);
    if (popup->IsLive() && !popup->IsDestroying()) engine::Destroy(popup);
}

// Stores the player's language and redraws every label that shows a text key in it.
void ChooseLanguage(const std::string& code) {
    VXCommon::instance()->GetUserData()->SetLocalization(code);
    Preferences::Save();
    engine::Fonts::NotifyChanged();
}

// Wraps a root of a scene's own screen in the UI root, so its widgets scale to the window.
Node* ScreenRoot(engine::Scene& scene, const std::string& name, int depth) {
    Node* root = scene.CreateRoot(name);
    root->AddComponent<engine::UIRoot>();
    shell::AddPanel(root, depth);
    return root;
}
}  // namespace

namespace {
class CorpLogo : public engine::Component {
public:
    void Start() override { StartRoutine(Run()); }
    engine::Routine Run() {
        co_await engine::Seconds(2);
        VXCommon::instance()->MoveScene("LoginScene");
    }
};

class TownStandIn : public engine::Component {
public:
    void Start() override { VXCommon::instance()->StartRoutine(VXCommon::instance()->OnEnterWorld()); }
};

void BuildLogo(engine::Scene& scene) {
    VXCommon::instance();
    Node* root = ScreenRoot(scene, "CorpLogo", 0);
    Node* background = root->AddChild("Background");
    shell::AddBox(background, Vec2(2400, 1400), Color(1, 1, 1, 1), 0);
    Node* logo = root->AddChild("Logo");
    shell::AddBootSprite(logo, "logo", 1, 1.6f);
    root->AddComponent<CorpLogo>();
}

void BuildLogin(engine::Scene& scene) {
    VXCommon::instance();
    Node* root = ScreenRoot(scene, "UILogin", 0);
    root->AddComponent<UILogin>();
}

// TODO(game/world): the town scene "VXWorld"; this stand-in shows a meadow and runs the town entry.
void BuildTown(engine::Scene& scene) {
    Node* root = ScreenRoot(scene, "WorldControl", 0);
    Node* ground = root->AddChild("Ground");
    shell::AddBox(ground, Vec2(2400, 1400), Color(0.45f, 0.75f, 0.4f, 1), 0);
    Node* sky = root->AddChild("Sky");
    sky->SetLocalPosition(Vec2(0, 260));
    shell::AddBox(sky, Vec2(2400, 240), Color(0.6f, 0.85f, 1.0f, 1), 1);
    shell::AddLabel(root, "Label_Town", "Town", Vec2(0, 0), 40);
    root->AddComponent<TownStandIn>();
}

// TODO(game/puzzle): the puzzle scene "VXGame".
void BuildGame(engine::Scene& scene) {
    Node* root = ScreenRoot(scene, "GameRoot", 0);
    shell::AddBox(root->AddChild("Board"), Vec2(2400, 1400), Color(0.3f, 0.25f, 0.45f, 1), 0);
}

void Keep(const std::string& name, engine::Scenes::Builder builder) {
    if (!engine::Scenes::IsRegistered(name)) engine::Scenes::Register(name, std::move(builder));
}
}  // namespace

namespace shell {

void InstallShell() {
    Keep("CorpLogoScene", BuildLogo);
    Keep("LoginScene", BuildLogin);
    Keep("VXWorld", BuildTown);
    Keep("VXGame", BuildGame);
}

void OpenLanguagePopup() {
    const std::string name = "UI_SelectLanguagePopup";
    Node* popup = MakePopup(name, Vec2(620, 360));
    shell::AddLabel(popup, "Label_Title", YUUtils::GetText("text_select_language"), Vec2(0, 120), 32);
    // Japanese is preselected; the confirm stores the choice.
    auto choice = std::make_shared<std::string>("JP");
    auto* chosen = shell::AddLabel(popup, "Label_Chosen", "日本語", Vec2(0, 70), 24);
    const struct {
        const char* code;
        const char* button;
        const char* text;
        float x;
    } rows[] = {
        {"JP", "Toggle_JP", "日本語", -190}, {"EN", "Toggle_EN", "English", 0}, {"TW", "Toggle_TW", "繁體中文", 190}};
    for (const auto& row : rows) {
        std::string code = row.code;
        std::string shown = row.text;
        engine::Ref<engine::UILabel> chosenRef(chosen);
        shell::AddButton(popup, row.button, row.text, Vec2(row.x, 0), Vec2(170, 60), shell::kButtonCool, 3,
                         [choice, chosenRef, code, shown] {
                             *choice = code;
                             if (chosenRef) chosenRef->SetText(shown);
                         });
    }
    engine::Ref<Node> popupRef(popup);
    shell::AddButton(popup, "Button_OK", YUUtils::GetText("cm_bt_ok"), Vec2(0, -120), Vec2(220, 64), shell::kButtonWarm,
                     3, [popupRef, choice] {
                         ChooseLanguage(*choice);
                         ClosePopup(popupRef.Get());
                     });
    // The back key confirms the choice shown, so the first start never stays without a language.
    popup->GetComponent<ShellPopup>()->onBack = [popupRef, choice] {
        ChooseLanguage(*choice);
        ClosePopup(popupRef.Get());
    };
    Unlock(popup);
    OpenPopup(popup);
}

}  // namespace shell
