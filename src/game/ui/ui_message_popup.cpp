#include "game/ui/ui_message_popup.h"

#include "engine/physics/collider.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/ui/events.h"
#include "engine/ui/label.h"
#include "game/core/sound.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using namespace engine;

void UIMessagePopup::Describe(Type<UIMessagePopup>& type) { type.Base<UIBase>(); }

namespace {
// A message's ribbon, title and the title's outline (the ribbon's line colour), by its tone.
struct ToneLook {
    const char* ribbon;
    const char* titleKey;
    Color outline;
};
const ToneLook& LookOf(MessageTone tone) {
    static const ToneLook looks[] = {
        {"gadget_ribbon_pink", "ui_popup_notice_title", Color(0xc2 / 255.f, 0x3a / 255.f, 0x7a / 255.f, 1)},
        {"gadget_ribbon_red", "ui_popup_warning_title", Color(0x8a / 255.f, 0x20 / 255.f, 0x30 / 255.f, 1)},
        {"gadget_ribbon_red", "ui_popup_error_title", Color(0x8a / 255.f, 0x20 / 255.f, 0x30 / 255.f, 1)},
    };
    auto index = static_cast<size_t>(tone);
    return looks[index < std::size(looks) ? index : 0];
}
}  // namespace

void UIMessagePopup::ShowTone(MessageTone tone) {
    const ToneLook& look = LookOf(tone);
    SetSpriteName("Sprite_Ribbon", look.ribbon);
    if (UILabel* title = GetLabel("Label_Title")) {
        title->SetKey(look.titleKey);  // kept at a font refresh
        title->SetEffectColor(look.outline);
    }
}

void UIMessagePopup::InitUI() {
    UIBase::InitUI();
    if (UIManager::Exists()) popupData = UIManager::instance()->GetPopupData();
    if (!popupData) {
        SetActive("Background", false);
        SetActive("Label_Message", false);
        SetActive("Confirm", false);
        SetActive("Selecrt", false);
        return;
    }
    if (popupData->lhsText.empty()) popupData->lhsText = YUUtils::GetText("cm_bt_ok");
    SetLabelText("Label_Message", popupData->message);
    SetLabelText("Label_Confirm", popupData->lhsText);
    SetLabelText("Label_LeftButton", popupData->lhsText);
    SetLabelText("Label_RightButton", popupData->rhsText);
    bool single = popupData->rhsText.empty();
    SetActive("Confirm_Button", single);
    SetActive("Lhs", !single);
    SetActive("Rhs", !single);
    SetActive("Close_Button", popupData->eSizeState != E_MSG_POPUP_STATE_OKCANCEL);
    ShowTone(popupData->tone);
    EnableLinks();
}

void UIMessagePopup::EnableLinks() {
    UILabel* label = GetLabel("Label_Message");
    if (!label) return;
    Node* node = label->GetNode();
    const bool linked = popupData && popupData->message.find("[url=") != std::string::npos;
    auto* box = node->GetComponent<BoxCollider>();
    if (!linked) {
        if (box) box->SetEnabled(false);
        return;
    }
    if (!box) box = node->AddComponent<BoxCollider>();
    box->SetSize(label->Size());
    box->SetEnabled(true);
    if (_linksListened) return;
    _linksListened = true;
    // Only the link's own words open it; the rest of the message takes the tap and does nothing.
    Ref<UILabel> held(label);
    UIEventListener::Get(node)->onClick.Add(Callback<Node*>(this, [held](Node*) {
        UICamera* ui = UICamera::Current();
        Camera* camera = ui ? ui->GetCamera() : nullptr;
        if (!held || !camera) return;
        const std::string url = held->GetUrlAtPosition(camera->ScreenToWorld(Input::MousePosition()));
        if (url.empty()) return;
        if (const auto& open = UIHooks::Get().openLink) open(url);
    }));
}

void UIMessagePopup::Start() {
    UIBase::Start();
    if (!popupData) OnCloseUINow();
}

void UIMessagePopup::UninitUI() {
    // Destroyed unanswered (a scene move): an error goes back to the queue.
    if (popupData && popupData->mustAnswer && !popupData->answered && UIManager::Exists())
        UIManager::instance()->RequeueUnanswered(popupData);
}

void UIMessagePopup::Answer(Node* button, bool confirm) {
    if (button)
        if (auto* collider = button->GetComponent<Collider>()) collider->SetEnabled(false);
    if (popupData && !popupData->answered) {
        popupData->answered = true;
        // Moved out: the action may destroy this popup or push another message.
        UIAction action = confirm ? popupData->confirmAction : popupData->cancelAction;
        action();
    }
    if (GetNode() && !IsDestroying()) OnCloseUI();
}

void UIMessagePopup::OnClicked(Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Close_Button" || name == "Lhs")
        Answer(obj, false);
    else if (name == "Confirm_Button" || name == "Rhs")
        Answer(obj, true);
}

void UIMessagePopup::OnBackButtonClicked() {
    if (!popupData || popupData->answered) {
        OnCloseUI();
        return;
    }
    // One button and no close button: the key is that button.
    // An error the send loop waits on gives its cancel answer instead (the same action for
    // most; the give-up for a retry), so that the key always leads out.
    bool onlyConfirm =
        popupData->rhsText.empty() && popupData->eSizeState == E_MSG_POPUP_STATE_OKCANCEL && !popupData->mustAnswer;
    Answer(nullptr, onlyConfirm);
}

void UIMessagePopup::OnCloseUI() {
    UIBase::OnCloseUI();
    Sound::Play("sfx_002");
}

MABREL_COMPONENT(UIMessagePopup)
