/*
 * Fills two message lines and two button captions from text keys, choosing the message by
 * `isTown`, and closes when one of the two buttons is clicked.
 */
#include "game/app/ui_popup_wait_for_update.h"

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "game/ui/yu_utils.h"

// Nothing else in this class sets these texts, so whoever opens the popup has to call this.
void UIPopupWaitForUpdate::SetData(bool isTown) {
    SetLabelText("LabelMessage (1)", YUUtils::GetText(isTown ? "text_update_notice_1" : "text_update_notice_6"));
    SetLabelText("LabelMessage (2)", YUUtils::GetText(isTown ? "text_update_notice_2" : "text_update_notice_6"));
    SetLabelText("LabelYes", YUUtils::GetText("cm_bt_ok"));
    SetLabelText("LabelRecommand", YUUtils::GetText("text_update_notice_3"));
}

void UIPopupWaitForUpdate::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj && (obj->Name() == "ButtonYes" || obj->Name() == "ButtonRecommand")) OnCloseUI();
}

MABREL_COMPONENT(UIPopupWaitForUpdate)
