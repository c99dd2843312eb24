/*
 * Fills the note's three labels from the text table and closes it on the confirm button, after the
 * base class has handled the click.
 */
#include "game/store/shops/ui_popup_unlimit_heart.h"

#include "engine/core/node.h"
#include "game/ui/yu_utils.h"

void UIPopupUnlimitHeart::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_heart_empty_1"));
    SetLabelText("Label_Message", YUUtils::GetText("text_heart_empty_2"));
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
}

void UIPopupUnlimitHeart::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj && obj->Name() == "Confirm_Button") OnCloseUI();
}

MABREL_COMPONENT(UIPopupUnlimitHeart)
