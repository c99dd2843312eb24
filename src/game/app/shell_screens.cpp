#include "game/app/shell_screens.h"

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "game/app/shell_widgets.h"
#include "game/app/ui_login.h"
#include "game/app/vx_common.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/ui/ui_manager.h"

using engine::Color;
using engine::Node;
using engine::Vec2;

namespace {
constexpr int kPopupOrder = 900;
const Color kPanel(0.98f, 0.95f, 0.88f, 1);
const Color kButton(1.0f, 0.72f, 0.3f, 1);

// A popup panel under the root's popup layer, registered with the screen manager by name.
Node* MakePopup(const std::string& name, Vec2 size) {
    Node* layer = VXCommon::instance()->PopupLayer();
    Node* popup = layer->AddChild(name);
    Node* dim = popup->AddChild("Dim");
    shell::AddBox(dim, Vec2(2400, 1400), Color(0, 0, 0, 0.45f), kPopupOrder);
    Node* panel = popup->AddChild("Panel");
    shell::AddBox(panel, size, kPanel, kPopupOrder + 1);
    UIManager::instance().AddUI(E_UI_LAYER_POPUP, name);
    return popup;
}

// Lets every button of a popup take taps under the input locks.
void Unlock(Node* popup) {
    for (auto* button : popup->GetComponentsInChildren<ShellButton>()) button->ignoreLocks = true;
}

void ClosePopup(Node* popup, const std::string& name) {
    UIManager::instance().RemoveUI(E_UI_LAYER_POPUP, name);
    if (popup && popup->IsLive()) engine::Destroy(popup);
}

// One message popup: the message, then one button or two; each button runs its action
// once and closes the popup. A popup removed any other way runs its cancel action, so a
// waiting caller always hears back.
void PresentMessage(PopupData data) {
    const std::string name = "UI_MessagePopup";
    Node* popup = MakePopup(name, Vec2(560, 300));
    shell::AddLabel(popup, "Label_Message", data.message, Vec2(0, 50));
    auto shared = std::make_shared<PopupData>(std::move(data));
    auto finish = [shared, popup, name](bool confirm) {
        if (shared->answered) return;
        shared->answered = true;
        ClosePopup(popup, name);
        auto& action = confirm ? shared->confirmAction : shared->cancelAction;
        if (action) action();
    };
    std::string lhs = shared->lhsText.empty() ? YUUtils::GetText("cm_bt_ok") : shared->lhsText;
    if (shared->rhsText.empty()) {
        shell::AddButton(popup, "Confirm_Button", lhs, Vec2(0, -80), Vec2(220, 64), kButton, kPopupOrder + 2,
                         [finish] { finish(true); });
    } else {
        shell::AddButton(popup, "Lhs", lhs, Vec2(-130, -80), Vec2(220, 64), Color(0.8f, 0.8f, 0.8f, 1), kPopupOrder + 2,
                         [finish] { finish(false); });
        shell::AddButton(popup, "Rhs", shared->rhsText, Vec2(130, -80), Vec2(220, 64), kButton, kPopupOrder + 2,
                         [finish] { finish(true); });
    }
    Unlock(popup);
    // TODO(game/ui): the popup framework's queue, priorities and back key.
    popup->AddComponent<ShellLabel>()->SetText("popup");
}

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
    Node* root = scene.CreateRoot("CorpLogo");
    Node* background = root->AddChild("Background");
    shell::AddBox(background, Vec2(2400, 1400), Color(1, 1, 1, 1), -10);
    Node* logo = root->AddChild("Logo");
    logo->SetLocalScale(2.0f);
    shell::AddBootSprite(logo, "logo", 0);
    root->AddComponent<CorpLogo>();
}

void BuildLogin(engine::Scene& scene) {
    VXCommon::instance();
    Node* root = scene.CreateRoot("UILogin");
    root->AddComponent<UILogin>();
}

// TODO(game/world): the town scene "VXWorld"; this stand-in shows a meadow and runs the town entry.
void BuildTown(engine::Scene& scene) {
    Node* root = scene.CreateRoot("WorldControl");
    Node* ground = root->AddChild("Ground");
    shell::AddBox(ground, Vec2(2400, 1400), Color(0.45f, 0.75f, 0.4f, 1), -10);
    Node* sky = root->AddChild("Sky");
    sky->SetLocalPosition(Vec2(0, 260));
    shell::AddBox(sky, Vec2(2400, 240), Color(0.6f, 0.85f, 1.0f, 1), -9);
    shell::AddLabel(root, "Label_Town", "Town", Vec2(0, 0));
    root->AddComponent<TownStandIn>();
}

// TODO(game/puzzle): the puzzle scene "VXGame".
void BuildGame(engine::Scene& scene) {
    Node* root = scene.CreateRoot("GameRoot");
    shell::AddBox(root->AddChild("Board"), Vec2(2400, 1400), Color(0.3f, 0.25f, 0.45f, 1), -10);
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
    MessagePopupManager::instance().presenter = PresentMessage;
}

void OpenLanguagePopup() {
    const std::string name = "UI_SelectLanguagePopup";
    Node* popup = MakePopup(name, Vec2(620, 360));
    shell::AddLabel(popup, "Label_Title", YUUtils::GetText("text_select_language"), Vec2(0, 120));
    // Japanese is preselected; the confirm stores the choice.
    auto choice = std::make_shared<std::string>("JP");
    auto* chosen = shell::AddLabel(popup, "Label_Chosen", "JP", Vec2(0, 70));
    const struct {
        const char* code;
        const char* button;
        const char* text;
        float x;
    } rows[] = {
        {"JP", "Toggle_JP", "日本語", -190}, {"EN", "Toggle_EN", "English", 0}, {"TW", "Toggle_TW", "繁體中文", 190}};
    for (const auto& row : rows) {
        std::string code = row.code;
        shell::AddButton(popup, row.button, row.text, Vec2(row.x, 0), Vec2(170, 60), Color(0.75f, 0.88f, 1, 1),
                         kPopupOrder + 2, [choice, chosen, code] {
                             *choice = code;
                             chosen->SetText(code);
                         });
    }
    shell::AddButton(popup, "Button_OK", YUUtils::GetText("cm_bt_ok"), Vec2(0, -120), Vec2(220, 64), kButton,
                     kPopupOrder + 2, [popup, name, choice] {
                         if (UILogin::instance()) VXCommon::instance()->GetUserData()->SetLocalization(*choice);
                         ClosePopup(popup, name);
                     });
    Unlock(popup);
}

}  // namespace shell
