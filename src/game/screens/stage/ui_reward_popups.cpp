#include "game/screens/stage/ui_reward_popups.h"

#include <utility>

#include "common/Struct.pb.h"
#include "engine/core/node.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/ui/yu_utils.h"

namespace {
constexpr int kRewardGap = 6;  // pixels between the reward's icon and its count
constexpr const char* kItem = "Reward Item";
constexpr const char* kCount = "Reward Count";
}  // namespace

void UIRewardPopup::Describe(engine::Type<UIRewardPopup>& type) { type.Base<UIBase>(); }

void UIRewardPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
}

UIRewardPopup::Look UIRewardPopup::LookOf(int itemType, bool rewardForm) {
    switch (itemType) {
        case Velmor::Enum::CHARACTER_ITEM: return Look::Picture;
        case Velmor::Enum::HEART_TREE_DECO_ITEM: return rewardForm ? Look::Picture : Look::Icon;
        case Velmor::Enum::BADGE_DECO_ITEM: return rewardForm ? Look::Badge : Look::Icon;
        default: return Look::Icon;
    }
}

void UIRewardPopup::SetReward(const Velmor::Struct::Reward* reward) {
    if (reward) Show(reward->itemtype(), reward->itemsid(), reward->itemqty(), true);
}

void UIRewardPopup::SetReward(const Velmor::Struct::ItemPack* itemPack) {
    if (itemPack) Show(itemPack->itemtype(), itemPack->itemsid(), itemPack->itemqty(), false);
}

void UIRewardPopup::Show(int itemType, int itemSId, int itemQty, bool rewardForm) {
    engine::Node* slot = GetControl("Reward");
    if (!slot) return;
    auto type = static_cast<Velmor::Enum::ItemType>(itemType);
    const Look look = LookOf(itemType, rewardForm);
    SetActive("Texture_Character", look == Look::Picture);
    SetActive(kItem, look != Look::Picture);
    SetActive(kCount, look != Look::Picture);
    if (look == Look::Picture) {
        // The costume's or decoration's picture, drawn large, without a count.
        YUUtils::SetReward(this->GetNode(), type, itemSId, itemQty, "Texture_Character", "", "", true);
        return;
    }
    // The item's big picture, with its count in "x#0" (none for a badge).
    Velmor::Struct::ItemPack item;
    item.set_itemtype(type);
    item.set_itemsid(itemSId);
    SetSpriteName(kItem, ItemUtil::GetBigSpriteName(&item));
    SetLabelText(kCount, look == Look::Badge ? std::string() : engine::FormatValue(itemQty, "x#0"));
    if (look == Look::Badge) {
        if (engine::Node* icon = GetControl(kItem)) icon->SetLocalPosition(engine::Vec3(0, 0, 0));
        return;
    }
    ItemUtil::CenterAlign(slot, kRewardGap);
}

void UIRewardPopup::SetMessage(const std::string& title, const std::string& message) {
    SetLabelText("Label_Title", title);
    SetLabelText("Label_Message", message);
}

void UIRewardPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Confirm_Button") OnCloseUI();
}

void UIRewardPopup::OnDestroy() {
    UIBase::OnDestroy();
    // Moved out first, so that it runs once even when the callback closes something itself.
    if (auto onClose = std::exchange(_onClose, nullptr)) onClose();
}

void UIConsecutiveFailuresCareNotiPopup::Describe(engine::Type<UIConsecutiveFailuresCareNotiPopup>& type) {
    type.Base<UIBase>();
}

void UIConsecutiveFailuresCareNotiPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Desc", YUUtils::GetText("1.1.0_failcare"));
    SetLabelText("Button_Label_Confirm", YUUtils::GetText("cm_bt_ok"));
}

void UIConsecutiveFailuresCareNotiPopup::SetInfo(Velmor::Enum::StageBuffItemSId itemSId) {
    // The item master's picture in its big form; none for an item the master lacks.
    SetSpriteName("Sprite_Item", YUUtils::GetPriceTypeSpriteName(E_PRICE_TYPE_INGAME_ITEM, false, itemSId));
}

void UIConsecutiveFailuresCareNotiPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    // Its OK alone closes it; any other tap only clicks.
    if (obj->Name() == "Button_Confirm") OnCloseUI();
}

MABREL_COMPONENT(UIRewardPopup)
MABREL_COMPONENT(UIConsecutiveFailuresCareNotiPopup)
