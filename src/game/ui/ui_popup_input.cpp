/*
 * Creates the text prompt on the popup layer, fills in its message after creation, and on a yes
 * click passes the field's text, unchecked and possibly empty, to the stored callback before
 * closing.
 */
#include "game/ui/ui_popup_input.h"

#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/ui/ui_manager.h"

using namespace engine;

UIPopupInput* UIPopupInput::CreateUI(const std::string& message, std::function<void(const std::string&)> onClick) {
    auto* popup = dynamic_cast<UIPopupInput*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_PopupInput", E_UI_CREATE_MODE_ADDITIVE));
    // Null comes back when creation fails or yields another screen type; the callback is then
    // dropped unused.
    if (popup) popup->SetInfo(message, std::move(onClick));
    return popup;
}

void UIPopupInput::InitUI() {
    if (auto* input = node().GetComponentInChildren<UIInput>(true))
        input->SetDefaultText(GetText("ui_popup_input_placeholder"));
}

void UIPopupInput::SetInfo(const std::string& message, std::function<void(const std::string&)> onClick) {
    _onClick = std::move(onClick);
    SetLabelText(GetNode(), "Message", message);
}

void UIPopupInput::OnClicked(Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "ButtonYes") {
        auto* input = node().GetComponentInChildren<UIInput>(true);
        std::string text = input ? input->Value() : std::string();
        auto onClick = std::move(_onClick);  // the callback may open another popup
        // Emptied before the call, so a second click on the button can't run the callback again.
        _onClick = nullptr;
        if (onClick) onClick(text);
        OnCloseUI();
    } else if (obj->Name() == "ButtonNo") {
        OnCloseUI();
    }
}

MABREL_COMPONENT(UIPopupInput)
