#include "game/app/ui_select_language_popup.h"

#include "engine/text/font.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/app/ui_login.h"
#include "game/app/vx_common.h"
#include "game/core/preferences.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/ui/message_popup_manager.h"

namespace {
struct LanguageRow {
    const char* code;
    const char* button;  // its own sprite shows whether it is chosen
};
constexpr LanguageRow kLanguages[] = {
    {"JP", "Button_Japanese"},
    {"EN", "Button_English"},
    {"TW", "Button_ChineseTraditional"},
};
// The kit's drawings for the chosen language and the others, at rest and pressed.
constexpr const char* kChosenSprite = "kit_button_blue_normal";
constexpr const char* kChosenPressed = "kit_button_blue_pressed";
constexpr const char* kOtherSprite = "kit_button_plain_normal";
constexpr const char* kOtherPressed = "kit_button_plain_pressed";
const engine::Color kInk(0x2B / 255.0f, 0x21 / 255.0f, 0x40 / 255.0f, 1);
}  // namespace

void UISelectLanguagePopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Message", YUUtils::GetText("text_gamestart_popup_2"));
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    SetLabelText("Label_Title", YUUtils::GetText("text_gamestart_popup_4"));
    auto* user = UserDataManager::instance();
    std::string stored = user ? user->GetLocalization() : Preferences::GetString("Localization");
    languageCode = stored.empty() ? "JP" : stored;
    SelectLanguage();
}

void UISelectLanguagePopup::SelectLanguage() {
    bool known = false;
    for (const auto& row : kLanguages) known |= languageCode == row.code;
    if (!known) return;
    for (const auto& row : kLanguages) {
        engine::Node* button = GetControl(row.button);
        if (!button) continue;
        bool chosen = languageCode == row.code;
        if (auto* sprite = button->GetComponent<engine::UISprite>())
            sprite->SetSpriteName(chosen ? kChosenSprite : kOtherSprite);
        if (auto* b = button->GetComponent<engine::UIButton>())
            b->SetStateSprites(chosen ? kChosenSprite : kOtherSprite, "", chosen ? kChosenPressed : kOtherPressed, "");
        // The chosen button's label turns white on the blue drawing.
        if (engine::Node* label = button->FindDeep("Label"))
            if (auto* l = label->GetComponent<engine::UILabel>())
                l->SetColor(chosen ? engine::Color(1, 1, 1, 1) : kInk);
    }
}

void UISelectLanguagePopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    for (const auto& row : kLanguages)
        if (name == row.button) {
            languageCode = row.code;
            SelectLanguage();
            return;
        }
    if (name == "Confirm_Button") Confirm();
}

void UISelectLanguagePopup::OnBackButtonClicked() {
    if (UILogin::instance())
        Confirm();
    else
        OnCloseUI();
}

void UISelectLanguagePopup::Confirm() {
    if (_confirmed) return;
    auto* user = UserDataManager::instance();
    if (UILogin::instance()) {
        if (user) user->SetLocalization(languageCode);
        // Every label with a text key reads it again, in the new language and font.
        engine::Fonts::NotifyChanged();
        MessagePopupManager::instance()->MessageBox(
            YUUtils::GetTextFormat("text_gamestart_popup_1", YUUtils::GetText("text_gamestart_popup_3")),
            UIAction(this, [this] { OnCloseUINow(); }));
        return;
    }
    std::string stored = user ? user->GetLocalization() : Preferences::GetString("Localization");
    if (stored == languageCode) {
        OnCloseUI();
        return;
    }
    _confirmed = true;
    Preferences::SetString("Localization", languageCode);
    Preferences::Save();
    MessagePopupManager::instance()->MessageBox(
        YUUtils::GetTextFormat("text_gamestart_popup_5", YUUtils::GetText("text_gamestart_popup_3")),
        UIAction([self = engine::Ref<UISelectLanguagePopup>(this)] {
            if (self) self->OnCloseUINow();
            if (auto* root = VXCommon::Existing()) root->GotoIntroScene();
        }));
}

MABREL_COMPONENT(UISelectLanguagePopup)
