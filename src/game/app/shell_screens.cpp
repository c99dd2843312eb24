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
    shell::AddKitSprite(frame, "kit_popup_card", 1, size + Vec2(24, 24));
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
        // The logo fades in and grows a little while it shows, then the login follows.
        auto* logo = GetNode()->FindDeep("Logo");
        auto* sprite = logo ? logo->GetComponent<engine::UISprite>() : nullptr;
        for (float t = 0; t < kShowSeconds; t += engine::Time::Delta()) {
            float in = std::min(1.0f, t / kFadeSeconds);
            if (sprite) sprite->SetAlpha(in * in * (3 - 2 * in));
            if (logo) logo->SetLocalScale(0.92f + 0.08f * std::min(1.0f, t / kShowSeconds));
            co_await engine::NextFrame();
        }
        VXCommon::instance()->MoveScene("LoginScene");
    }
    static constexpr float kShowSeconds = 2, kFadeSeconds = 0.6f;
};

void BuildLogo(engine::Scene& scene) {
    VXCommon::instance();
    Node* root = ScreenRoot(scene, "CorpLogo", 0);
    Node* background = root->AddChild("Background");
    shell::AddBox(background, Vec2(2400, 1400), Color(1.0f, 0.98f, 0.93f, 1), 0);
    Node* logo = root->AddChild("Logo");
    shell::AddKitSprite(logo, "mabrel_logo", 1)->SetAlpha(0);
    root->AddComponent<CorpLogo>();
}

void BuildLogin(engine::Scene& scene) {
    VXCommon::instance();
    Node* root = ScreenRoot(scene, "UILogin", 0);
    root->AddComponent<UILogin>();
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
    Keep("VXGame", BuildGame);
}

void OpenLanguagePopup() {
    const std::string name = "UI_SelectLanguagePopup";
    Node* popup = MakePopup(name, Vec2(640, 380));
    Node* ribbon = popup->AddChild("Sprite_Ribbon");
    ribbon->SetLocalPosition(Vec2(0, 196));
    shell::AddKitSprite(ribbon, "kit_ribbon_pink", 3, Vec2(520, 88));
    auto* title = shell::AddLabel(popup, "Label_Title", YUUtils::GetText("text_select_language"), Vec2(0, 204), 30,
                                  Color(1, 1, 1, 1), 4);
    title->SetEffect(engine::TextEffect::Outline);
    title->SetEffectColor(shell::KitLineColor("pink"));
    // Japanese is preselected; the confirm stores the choice.
    auto choice = std::make_shared<std::string>("JP");
    auto* chosen = shell::AddLabel(popup, "Label_Chosen", "日本語", Vec2(0, 90), 30);
    const struct {
        const char* code;
        const char* button;
        const char* text;
        float x;
    } rows[] = {
        {"JP", "Toggle_JP", "日本語", -190}, {"EN", "Toggle_EN", "English", 0}, {"TW", "Toggle_TW", "繁體中文", 190}};
    // The chosen language's button is painted gold, the others plain.
    auto buttons = std::make_shared<std::vector<engine::Ref<ShellButton>>>();
    for (const auto& row : rows) {
        std::string code = row.code;
        std::string shown = row.text;
        engine::Ref<engine::UILabel> chosenRef(chosen);
        auto* button = shell::AddKitButton(popup, row.button, row.text, Vec2(row.x, -10), Vec2(180, 80),
                                           code == *choice ? "price" : "plain", 3, nullptr);
        engine::Ref<ShellButton> self(button);
        button->onClick = [choice, chosenRef, code, shown, buttons, self] {
            *choice = code;
            if (chosenRef) chosenRef->SetText(shown);
            for (auto& other : *buttons) shell::SetKitPalette(other.Get(), other == self ? "price" : "plain");
        };
        buttons->push_back(self);
    }
    engine::Ref<Node> popupRef(popup);
    shell::AddKitButton(popup, "Button_OK", YUUtils::GetText("cm_bt_ok"), Vec2(0, -130), Vec2(240, 84), "primary", 3,
                        [popupRef, choice] {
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
