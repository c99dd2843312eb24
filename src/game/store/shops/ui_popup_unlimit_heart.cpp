#include "game/store/shops/ui_popup_unlimit_heart.h"

#include "engine/core/node.h"
#include "game/ui/yu_utils.h"

void UIPopupUnlimitHeart::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_free_heart_title"));
    SetLabelText("Label_Message", YUUtils::GetText("text_free_heart_desc"));
    SetLabelText("Label_OK", YUUtils::GetText("cm_bt_ok"));
}

void UIPopupUnlimitHeart::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj && obj->Name() == "Button_OK") OnCloseUI();
}

MABREL_COMPONENT(UIPopupUnlimitHeart)
