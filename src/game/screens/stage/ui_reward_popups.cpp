#include "game/screens/stage/ui_reward_popups.h"

#include "common/Struct.pb.h"
#include "engine/core/node.h"
#include "game/content/item_util.h"
#include "game/ui/yu_utils.h"

namespace {
constexpr int kRewardGap = 6;  // pixels between the reward's icon and its count
}

void UIRewardPopup::Describe(engine::Type<UIRewardPopup>& type) { type.Base<UIBase>(); }

void UIRewardPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
}

void UIRewardPopup::SetReward(const Velmor::Struct::Reward& reward) {
    if (engine::Node* slot = GetControl("Reward")) {
        ItemUtil::SetItem(slot, &reward);
        ItemUtil::CenterAlign(slot, kRewardGap);
    }
}

void UIRewardPopup::SetMessage(const std::string& title, const std::string& message) {
    SetLabelText("Label_Title", title);
    SetLabelText("Label_Message", message);
}

void UIRewardPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Confirm" || obj->Name() == "Button_Close") OnCloseUI();
}

void UIConsecutiveFailuresCareNotiPopup::Describe(engine::Type<UIConsecutiveFailuresCareNotiPopup>& type) {
    type.Base<UIBase>();
}

void UIConsecutiveFailuresCareNotiPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_care_free_boost_title"));
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
}

void UIConsecutiveFailuresCareNotiPopup::SetInfo(Velmor::Enum::StageBuffItemSId itemSId) {
    Velmor::Struct::Reward boost;
    boost.set_itemtype(Velmor::Enum::STAGE_BUFF_ITEM);
    boost.set_itemsid(static_cast<int>(itemSId));
    SetSpriteName("Sprite_Item", ItemUtil::GetBigSpriteName(&boost));
    SetLabelText("Label_Message", YUUtils::GetTextFormat("text_care_free_boost_desc", ItemUtil::GetItemName(&boost)));
}

void UIConsecutiveFailuresCareNotiPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Confirm" || obj->Name() == "Button_Close") OnCloseUI();
}

MABREL_COMPONENT(UIRewardPopup)
MABREL_COMPONENT(UIConsecutiveFailuresCareNotiPopup)
