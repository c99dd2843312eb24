/*
 * Fills two popups with texts looked up by key and reacts to their buttons. In the warning, the
 * confirm button checks the typed word and sends a request; the answer closes the popup, and
 * closing runs the stored callback. The sanction popup writes its labels once from two static
 * values, so these must be set before its InitUI runs. Its buttons only quit the game or open the
 * help board.
 */
#include "game/app/ui_abuse_popups.h"

#include "content/System.pb.h"
#include "engine/core/reflect.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/values/text.h"
#include "game/app/setting_services.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {
// A "$username" in these texts takes the label setter's own player-name colour.
void SetKeyText(UIBase& screen, const char* label, const char* key) {
    screen.SetLabelText(label, YUUtils::GetText(key));
}
}  // namespace

// ---- warning -----------------------------------------------------------------------------------

void UIAbusingPopup::Describe(engine::Type<UIAbusingPopup>& type) {
    type.Base<UIBase>().Field("_textInput", &UIAbusingPopup::_textInput);
}

void UIAbusingPopup::InitUI() {
    UIBase::InitUI();
    SetKeyText(*this, "Label_Message", "text_abuse_3");
    SetKeyText(*this, "Label_Confirm", "cm_bt_ok");
}

void UIAbusingPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Confirm_Button") OnClickedEnter();
}

void UIAbusingPopup::OnClickedEnter() {
    // While a request is under way, further presses are dropped, so one acknowledgement is sent at
    // a time.
    if (!_textInput || _sending) return;
    // The whole value is compared after lowering: "OK" and "Ok" pass, "ok " with a trailing space
    // does not.
    if (engine::ToLowerAscii(_textInput->Value()) != "ok") {
        _textInput->SetValue("");
        return;
    }
    // Set ahead of the request, so that a failure reported from inside the call can still clear
    // it.
    _sending = true;
    Velmor::NetworkManager::Instance().Request<Velmor::System::LiftAbuserWarningRes>(
        Velmor::System::LiftAbuserWarningReq(),
        Velmor::Response<Velmor::System::LiftAbuserWarningRes>::Dispatch(
            this, [this](const Velmor::System::LiftAbuserWarningRes&) { OnCloseUI(); }),
        // An error answer leaves the popup open; the player may type again.
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) { _sending = false; }));
}

void UIAbusingPopup::OnCloseUI() {
    if (_complete) {
        // The member is emptied before the call, so a callback that closes the popup again cannot
        // run twice.
        auto complete = std::move(_complete);
        _complete = nullptr;
        complete();
    }
    UIBase::OnCloseUI();
}

// ---- sanction ----------------------------------------------------------------------------------

void UIAbuserSanctionPopup::InitUI() {
    UIBase::InitUI();
    SetKeyText(*this, "Label_Notice", "text_setting_8");
    SetKeyText(*this, "Label_Confirm", "cm_bt_ok");
    SetKeyText(*this, "Label_Title", "text_abuse_1");
    SetKeyText(*this, "Label_Desc", "text_abuse_2");
    SetKeyText(*this, "Label_UserNo_Name", "text_abuse_5");
    SetKeyText(*this, "Label_Reason_Name", "text_abuse_6");
    SetKeyText(*this, "Label_RemainTime_Name", "text_abuse_7");
    SetAbuseInfo();
}

// Negative means no end and gets its own text; zero gives an empty text and clears `shown`.
// Otherwise whole minutes are split up: 90061000 ms is 1501 minutes, shown as 1 day, 1 hour, 1
// minute.
std::string UIAbuserSanctionPopup::RemainText(int64_t remainMills, bool* shown) {
    *shown = true;
    if (remainMills < 0) return YUUtils::GetText("text_abuse_12");
    if (remainMills <= 0) {
        *shown = false;
        return {};
    }
    int64_t minutes = remainMills / 60000;
    return YUUtils::GetTextFormat("text_abuse_11", minutes / (24 * 60), (minutes / 60) % 24, minutes % 60);
}

void UIAbuserSanctionPopup::SetAbuseInfo() {
    SetLabelText("Label_UserNo_Desc", PlatformManager::instance().userKey());
    SetLabelText("Label_Reason_Desc", abuserReason);
    bool shown = false;
    std::string remain = RemainText(abuserRemainTime, &shown);
    // For a span of zero the label keeps whatever it already holds.
    if (shown) SetLabelText("Label_RemainTime_Desc", remain);
}

void UIAbuserSanctionPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Confirm_Button") {
        if (s_quit)
            s_quit();
        else
            UIManager::instance()->QuitGame();
    } else if (name == "Notice_Button") {
        SettingServices::ShowBoardWindow(MZNoticeBoardHelp, "", "");
    }
}

MABREL_COMPONENT(UIAbusingPopup)
MABREL_COMPONENT(UIAbuserSanctionPopup)
