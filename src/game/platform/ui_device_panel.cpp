#include "game/platform/ui_device_panel.h"

#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

MABREL_COMPONENT(UIDevicePanel)

void UIDevicePanel::Install() {
    device::SetPanelPresenter([](device::Panel panel) {
        auto* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_DevicePanel", E_UI_CREATE_MODE_ADDITIVE);
        auto* shown = ui ? ui->GetNode()->GetComponent<UIDevicePanel>() : nullptr;
        if (!shown) {
            if (panel.done) panel.done(false);
            return;
        }
        shown->Show(std::move(panel));
    });
}

void UIDevicePanel::Show(device::Panel panel) {
    if (panel.kind == "share") {
        // The share sheet: the body is the shared file (or link, or text).
        SetLabelText("Label_Title", YUUtils::GetText(panel.title));
        SetLabelText("Label_Body", YUUtils::GetTextFormat("text_share_desktop_body", panel.body));
        SetLabelText("Label_Confirm", YUUtils::GetText("text_share_desktop_share"));
        _done = std::move(panel.done);
        return;
    }
    bool web = panel.kind == "web";
    SetLabelText("Label_Title", web ? panel.title : YUUtils::GetText(panel.title));
    SetLabelText("Label_Body", web ? YUUtils::GetText("text_webview_desktop") : YUUtils::GetText(panel.body));
    SetLabelText("Label_Confirm", YUUtils::GetText(web ? "cm_bt_ok" : "text_ad_desktop_watch"));
    _done = std::move(panel.done);
}

void UIDevicePanel::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj->Name() == "Button_Confirm") Finish(true);
    if (obj->Name() == "Button_Close") Finish(false);
}

void UIDevicePanel::Finish(bool confirmed) {
    auto done = std::move(_done);
    _done = nullptr;
    OnCloseUINow();
    if (done) done(confirmed);
}

void UIDevicePanel::OnDestroy() {
    if (auto done = std::move(_done)) {
        _done = nullptr;
        done(false);
    }
    UIBaseOf<UIDevicePanel>::OnDestroy();
}
