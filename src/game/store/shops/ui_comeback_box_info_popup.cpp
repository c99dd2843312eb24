/*
 * Attaches the note to a gauge's button and fills it with a one-row recycled list whose text
 * carries the static month and day. InitUI has to run before Start, because Start works on the
 * list reference that InitUI stored.
 */
#include "game/store/shops/ui_comeback_box_info_popup.h"

#include "engine/core/callback.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

void UIComebackBoxInfoPopup::AttachOpener(engine::Node* gauge) {
    engine::Node* node = gauge ? gauge->FindDeep("Button_ComebackInfo", true) : nullptr;
    auto* button = node ? node->GetComponent<engine::UIButton>() : nullptr;
    if (button) button->onClick.Add(engine::Callback<>(button, [] { Open(); }));
}

void UIComebackBoxInfoPopup::Open() {
    // A click while the note is already up does nothing, so there is one note at a time.
    if (instance || !UIManager::Exists()) return;
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_ComebackBoxInfoPopup", E_UI_CREATE_MODE_ADDITIVE, true);
}

void UIComebackBoxInfoPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_mail_event_comeback_box"));
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    if (engine::Node* list = GetControl("InfoListView"))
        _scrollView = engine::Ref<engine::UIRecycleList>(list->GetComponent<engine::UIRecycleList>());
    if (engine::UIRecycleList* list = _scrollView.Get())
        if (engine::Node* row = list->GetNode()->FindDeep("InfoRow", true)) {
            // The authored row serves as the template and is hidden itself, so that the sample
            // does not show beside the filled row.
            list->SetTemplate(row);
            row->SetActive(false);
        }
}

void UIComebackBoxInfoPopup::Start() {
    UIBase::Start();
    engine::UIRecycleList* list = _scrollView.Get();
    if (!list) return;
    // The list keeps this callback, so it holds the note by engine::Ref and checks it before each
    // fill.
    list->onFillRow = [self = engine::Ref<UIComebackBoxInfoPopup>(this)](engine::Node* item, int index) {
        if (self) self->UpdateListItem(item, index);
    };
    list->SetCount(1);
}

void UIComebackBoxInfoPopup::UpdateListItem(engine::Node* item, int /*index*/) {
    // With month 5 and day 12 the text receives 5 as {0} and 12 as {1}.
    UIBase::SetLabelText(item, "Label_ComebackBoxInfoMessage",
                         YUUtils::GetTextFormat("text_comeback_box_popup_1", month, day));
}

// The note's buttons play no click sound of the screen base.
void UIComebackBoxInfoPopup::OnClicked(engine::Node* obj, int /*SlotNum*/) {
    if (obj && (obj->Name() == "Button_Confirm" || obj->Name() == "Close_Button")) OnCloseUI();
}

MABREL_COMPONENT(UIComebackBoxInfoPopup)
