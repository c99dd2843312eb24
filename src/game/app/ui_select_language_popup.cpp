/*
 * Keeps the picked language in `languageCode` and stores it when the confirm button is pressed.
 * InitUI takes the stored code, or the device's when there is none, and a click on a language
 * button replaces it; both then call SelectLanguage to redraw the rows. Confirm tells its two
 * situations apart by whether a login screen exists: at login it applies the language in place,
 * elsewhere it stores a changed one and leaves for the intro scene after a message.
 */
#include "game/app/ui_select_language_popup.h"

#include "engine/text/font.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/app/ui_login.h"
#include "game/app/vx_common.h"
#include "game/core/core_utils.h"
#include "game/core/preferences.h"
#include "game/core/user_data_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/yu_utils.h"

namespace {
// A row ties a language code to its button and highlight; both the drawing and the click handling
// walk this table.
struct LanguageRow {
    const char* code;
    const char* button;
    const char* sprite;  // the button's highlight, blue when chosen and gray otherwise
    const char* chosen;
    const char* other;
};
constexpr LanguageRow kLanguages[] = {
    {"JP", "Button_Japanese", "Sprite_Japanese", "frm_language_blue_jp", "frm_language_gray_jp"},
    {"EN", "Button_English", "Sprite_English", "frm_language_blue_en", "frm_language_gray_en"},
    {"TW", "Button_ChineseTraditional", "Sprite_ChineseTraditional", "frm_language_blue_tw", "frm_language_gray_tw"},
    {"KR", "Button_Korean", "Sprite_Korean", "frm_language_blue_kr", "frm_language_gray_kr"},
};
// Label colour of the languages not chosen. The channels run from 0 to 1, so 0x2B, which is 43,
// becomes about 0.17.
const engine::Color kInk(0x2B / 255.0f, 0x21 / 255.0f, 0x40 / 255.0f, 1);
}  // namespace

void UISelectLanguagePopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Message", YUUtils::GetText("text_gamestart_popup_2"));
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    SetLabelText("Label_Title", YUUtils::GetText("text_gamestart_popup_4"));
    auto* user = UserDataManager::instance();
    std::string stored = user ? user->GetLocalization() : Preferences::GetString("Localization");
    // The first start has no choice yet: the device's language is offered, the one the
    // prompt itself speaks.
    languageCode = stored.empty() ? CoreUtils::DeviceLanguage() : stored;
    SelectLanguage();
}

void UISelectLanguagePopup::SelectLanguage() {
    // The whole table is checked before anything is drawn; otherwise an unknown code would turn
    // all four buttons gray.
    bool known = false;
    for (const auto& row : kLanguages) known |= languageCode == row.code;
    if (!known) return;
    for (const auto& row : kLanguages) {
        bool chosen = languageCode == row.code;
        if (engine::Node* node = GetControl(row.sprite))
            if (auto* sprite = node->GetComponent<engine::UISprite>())
                sprite->SetSpriteName(chosen ? row.chosen : row.other);
        // The chosen button's label turns white on the blue drawing.
        if (engine::Node* button = GetControl(row.button))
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

void UISelectLanguagePopup::Confirm() {
    if (_confirmed) return;
    auto* user = UserDataManager::instance();
    if (UILogin::instance()) {
        // Stored before the labels are notified and before the message is built, so that both read
        // the new language.
        if (user) user->SetLocalization(languageCode);
        // Every label with a text key reads it again, in the new language and font.
        engine::Fonts::NotifyChanged();
        MessagePopupManager::instance()->MessageBox(
            YUUtils::GetTextFormat("text_gamestart_popup_1", YUUtils::GetText("text_gamestart_popup_3")),
            UIAction(this, [this] { OnCloseUINow(); }));
        return;
    }
    std::string stored = user ? user->GetLocalization() : Preferences::GetString("Localization");
    // Picking KR and then going back to the stored EN ends here, without a restart.
    if (stored == languageCode) {
        OnCloseUI();
        return;
    }
    // The popup stays open under the message, so a second press on confirm is stopped by this
    // flag.
    _confirmed = true;
    Preferences::SetString("Localization", languageCode);
    Preferences::Save();
    // The action is not bound to the popup: it holds a Ref and checks it, so the move to the intro
    // scene still happens when the popup has already gone.
    MessagePopupManager::instance()->MessageBox(
        YUUtils::GetTextFormat("text_gamestart_popup_5", YUUtils::GetText("text_gamestart_popup_3")),
        UIAction([self = engine::Ref<UISelectLanguagePopup>(this)] {
            if (self) self->OnCloseUINow();
            if (auto* root = VXCommon::Existing()) root->GotoIntroScene();
        }));
}

MABREL_COMPONENT(UISelectLanguagePopup)
