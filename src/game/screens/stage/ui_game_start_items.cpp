// The game-start popup's boost slots: one copy of "ItemOri" per boost under "ItemGroup", with
// its owned count, the buy button of an empty slot, the free mark of the repeated-failure
// care, a running time pass and the discount event's sale tag.

#include <nlohmann/json.hpp>

#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Store.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/extension.h"
#include "game/core/player_changes.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_reward_popups.h"
#include "game/store/shops/ui_popup_item_purchase.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

using Velmor::Enum::StageBuffItemSId;
// The optional fourth boost. It gets a slot only during its sale or while the player still owns
// some.
constexpr int kLimitedItem = Velmor::Enum::MIRROR;
constexpr int kCoinCost = 3;  // item cost type: 2 gems, 3 coins
constexpr float kItemScale = 0.9f;

StageBuffItemSId Buff(int item) { return static_cast<StageBuffItemSId>(item); }

void Show(engine::Node* slot, const char* name, bool on) { UIBase::SetEnable(slot, name, on); }

// Null when the table is not available or has no such row. Callers then skip the icon and the
// price sign but still build the slot.
std::shared_ptr<ItemdataSQLData> ItemRow(int item) {
    auto* master = SQLiteDataManager::instance().GetMasterData<ItemdataMaster>();
    return master ? master->Find(item) : nullptr;
}

template <class T>
std::shared_ptr<T> Cached() {
    return NetworkControl::GetCachedMessage<T>();
}

// Reads the cache on every call, so the answer turns false for all boosts once
// ShowConsecutiveFailuresCare has removed the notice. Slots that should wear the free mark have to
// be built before that.
bool IsFreeItem(int item) {
    auto care = Cached<Velmor::Game::MainStageConsecutiveFailuresCareNotiPush>();
    if (!care) return false;
    for (int id : care->freestagebuffitemsids())
        if (id == item) return true;
    return false;
}

// Missing user data counts as owning none, which leads to the buy button.
int OwnedCount(int item) {
    auto* user = UserDataManager::instance();
    return user ? user->GetStageBuffItemCount(Buff(item)) : 0;
}

}  // namespace

// 99 is written out, 100 and more become "99+" so that the label keeps its width.
std::string UIGameStart::CountText(int count) { return count > 99 ? std::string("99+") : std::to_string(count); }

// Drops the hour field when it is zero: 3725000 ms reads "01:02:05", 65900 ms reads "01:05".
// Fractions of a second are cut off, not rounded.
std::string UIGameStart::PassTimeText(int64_t remainMillis) {
    int64_t total = remainMillis / 1000;
    int64_t hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
    if (hours > 0) return engine::Format("{0:00}:{1:00}:{2:00}", hours, minutes, seconds);
    return engine::Format("{0:00}:{1:00}", minutes, seconds);
}

// Goes from slot index to boost id to node. The maps do not share a key: m_dicItemObject and
// m_dicUsingTimePassItem are keyed by boost id, m_dicItemSelected and m_dicItemCount by slot
// index. Mixing them up compiles, as both are integers. Returns null for an index out of range or
// a slot that was not built.
engine::Node* UIGameStart::SlotOf(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(ingameItemList.size())) return nullptr;
    auto it = m_dicItemObject.find(ingameItemList[slot]);
    return it == m_dicItemObject.end() ? nullptr : it->second.Get();
}

// Looks up with find, since the method is const and operator[] would insert an entry. An unknown
// slot counts as not selected.
bool UIGameStart::IsItemSelected(int slot) const {
    auto it = m_dicItemSelected.find(slot);
    return it != m_dicItemSelected.end() && it->second;
}

// Fills the boost list, then makes one slot for each entry and records its state in the maps that
// the click handlers use. The order of the list fixes the slot numbers. A running pass takes
// precedence over the free mark, and the free mark over the owned count.
void UIGameStart::BuildItemSlots() {
    ingameItemList = {Velmor::Enum::MOVE_3, Velmor::Enum::RAINBOW, Velmor::Enum::RANDOM};
    if (Cached<Velmor::Event::LimitedStageBuffItemSaleEvent_NotiPush>() || OwnedCount(kLimitedItem) > 0)
        ingameItemList.push_back(kLimitedItem);
    engine::Node* ori = GetControl("ItemOri");
    engine::Node* group = GetControl("ItemGroup");
    // The boost list is already filled at this point but the maps are not, so SlotOf gives null
    // and the selection methods do nothing.
    if (!ori || !group) return;
    ori->SetActive(false);
    auto* user = UserDataManager::instance();
    for (int i = 0; i < static_cast<int>(ingameItemList.size()); ++i) {
        int item = ingameItemList[i];
        auto row = ItemRow(item);
        int count = OwnedCount(item);
        engine::Node* slot = engine::Instantiate(*ori, group, false);
        slot->SetName(engine::Format("Item_{0}", i + 1));
        if (row)
            if (auto* icon = UIBase::SetSprite(slot, "Sprite_Item", row->sprite_name + "_big"))
                icon->GetNode()->SetLocalScale(engine::Vec3(kItemScale, kItemScale, 1));
        bool limited = item == kLimitedItem;
        UIBase::SetSprite(slot, "Sprite_WhiteBG_Item", limited ? "frm_readyPop_03" : "frm_readyPop_01");
        Show(slot, "LimitedItem", limited);
        // True only when there is user data, which is why the pass branch below can use user
        // without testing it again.
        bool pass = user && user->GetUsingStageBuffTimePass(Buff(item));
        // Has to be recorded before UpdateTimePassItem is called below, which reads this entry
        // when no time is left.
        m_dicUsingTimePassItem[item] = pass;
        Show(slot, "Sprite_CheckItem", pass);
        Show(slot, "Sprite_YellowBG_Item", pass);
        Show(slot, "Sprite_WhiteBG_Item", !pass);
        Show(slot, "RemainTime", pass);
        Show(slot, "Sprite_Unlimited", pass);
        Show(slot, "Label_Count_Item", !pass);
        if (pass) {
            Show(slot, "Sprite_Use_Item", false);
            Show(slot, "Button_Select_Item", true);
            Show(slot, "Button_Buy_Item", false);
            Show(slot, "Button_Free_Item", false);
            Show(slot, "Sprite_FreeBG_Item", false);
            UpdateTimePassItem(slot, item, user->GetStageBuffRemainTime(Buff(item)).count());
        } else if (IsFreeItem(item)) {
            Show(slot, "Button_Select_Item", false);
            Show(slot, "Button_Buy_Item", false);
            Show(slot, "Button_Free_Item", true);
            Show(slot, "Sprite_FreeBG_Item", true);
        } else {
            // Exactly one of the two buttons shows: select with at least one owned, buy with none.
            Show(slot, "Button_Select_Item", count > 0);
            Show(slot, "Button_Buy_Item", count < 1);
            Show(slot, "Button_Free_Item", false);
            Show(slot, "Sprite_FreeBG_Item", false);
        }
        UIBase::SetLabelText(slot, "Label_Count_Item", CountText(count));
        UIBase::SetLabelText(slot, "Label_UseItem", YUUtils::GetText("TEXT_GAME_ITEM_USE"));
        // The "use" ribbon speaks for a slot that can be chosen; a pass is chosen already, and a
        // free slot wears its free mark instead.
        bool usable = !pass && count > 0 && !IsFreeItem(item);
        Show(slot, "Sprite_Use_Item", usable);
        UIBase::SetLabelText(slot, "Label_Item", usable ? YUUtils::GetText("TEXT_GAME_ITEM_USE") : std::string());
        UIBase::SetLabelText(slot, "Label_BuyItem", YUUtils::GetText("text_item_purchase"));
        Show(slot, "Sprite_Sale_Tag", false);
        // All three buttons carry the slot index, including the hidden ones, because later state
        // changes only switch them on and off and do not number them again.
        for (const char* button : {"Button_Select_Item", "Button_Buy_Item", "Button_Free_Item"})
            if (engine::Node* b = slot->FindDeep(button, true)) {
                if (auto* relay = b->GetComponent<UIButtonBase>()) relay->SlotNumber = i;
                if (auto* press = b->GetComponent<engine::UIButton>()) press->SetSlot(i);
            }
        if (row)
            UIBase::SetSprite(slot, "Sprite_Gem", row->cost_type == kCoinCost ? "icon_coin_small" : "icon_gem_small");
        slot->SetActive(true);
        // The count as it was at build time; BuyItem goes by this value, not by a fresh one.
        m_dicItemCount[i] = count;
        m_dicItemObject[item] = engine::Ref<engine::Node>(slot);
        // A running pass starts out selected, so GetItemList includes its boost without a tap.
        m_dicItemSelected[i] = pass;
    }
    RegisterChildren(group);
    // Runs after the slots have been created and switched on, so that the layout covers the whole
    // row.
    if (auto* layout = group->GetComponent<engine::UILayoutBase>()) layout->Reposition();
}

// The chosen boosts in slot order, running passes and selected free boosts included.
std::vector<Velmor::Enum::StageBuffItemSId> UIGameStart::GetItemList() const {
    std::vector<StageBuffItemSId> items;
    for (int i = 0; i < static_cast<int>(ingameItemList.size()); ++i)
        if (IsItemSelected(i)) items.push_back(Buff(ingameItemList[i]));
    return items;
}

// Toggles a slot. The variable chosen holds the state before the tap, so the parts shown with it
// belong to the unselected look. A slot on a running pass cannot be deselected, and taps are
// ignored while a request is under way.
void UIGameStart::SelectItem(int slot) {
    if (slot < 0 || slot >= static_cast<int>(ingameItemList.size()) || _requesting) return;
    int item = ingameItemList[slot];
    if (m_dicUsingTimePassItem[item] || !m_dicItemSelected.contains(slot)) return;
    engine::Node* node = SlotOf(slot);
    if (!node) return;
    int owned = OwnedCount(item);
    bool chosen = m_dicItemSelected[slot];
    Show(node, "Sprite_WhiteBG_Item", chosen);
    Show(node, "Sprite_YellowBG_Item", !chosen);
    Show(node, "Sprite_Use_Item", chosen);
    UIBase::SetLabelText(node, "Label_Item", chosen ? YUUtils::GetText("TEXT_GAME_ITEM_USE") : std::string());
    Show(node, "Sprite_CheckItem", !chosen);
    // Only the label counts down, nothing is spent here: with 5 owned, choosing shows 4 and a
    // second tap shows 5 again.
    UIBase::SetLabelText(node, "Label_Count_Item", CountText(chosen ? owned : owned - 1));
    Show(node, "Button_Select_Item", true);
    // Stays hidden even when the label has dropped to 0, so that a player who chose the last one
    // can still tap to take it back.
    Show(node, "Button_Buy_Item", false);
    m_dicItemSelected[slot] = !chosen;
}

// The same toggle for a free slot. The count label keeps the full owned number, since a free boost
// does not use one up.
void UIGameStart::SelectFreeItem(int slot) {
    if (slot < 0 || slot >= static_cast<int>(ingameItemList.size()) || !m_dicItemSelected.contains(slot)) return;
    engine::Node* node = SlotOf(slot);
    if (!node) return;
    bool chosen = m_dicItemSelected[slot];
    Show(node, "Sprite_WhiteBG_Item", chosen);
    Show(node, "Sprite_YellowBG_Item", !chosen);
    Show(node, "Button_Free_Ani", chosen);
    Show(node, "Sprite_Free_CheckItem", !chosen);
    Show(node, "Sprite_FreeBG_Item", chosen);
    UIBase::SetLabelText(node, "Label_Count_Item", CountText(OwnedCount(ingameItemList[slot])));
    Show(node, "Button_Free_Item", true);
    m_dicItemSelected[slot] = !chosen;
}

void UIGameStart::BuyItem(int slot) {
    auto it = m_dicItemCount.find(slot);
    // Only a slot that was empty when it was built opens the shop. The lookup also rejects slots
    // that were never built, before the list is indexed below.
    if (it == m_dicItemCount.end() || it->second > 0 || slot > 3 || _requesting) return;
    ShowItemPurchase(ingameItemList[slot]);
}

void UIGameStart::ShowItemPurchase(int item) {
    // Dropped before the request goes out, so a discount notice found in the cache afterwards
    // arrived later than this call.
    NetworkControl::RemoveCachedMessage<Velmor::Event::StageBuffItemDiscount_NotiPush>();
    UIPopupItemPurchase::_itemKey = item;
    Velmor::Store::EnterStageBuffItemStoreReq req;
    req.set_stagebuffitemsid(Buff(item));
    Velmor::NetworkManager::Instance().Request<Velmor::Store::EnterStageBuffItemStoreRes>(
        req, {this, [item](const Velmor::Store::EnterStageBuffItemStoreRes& res) {
                  UIPopupItemPurchase::Open(item, res.singleproduct(), res.bundleproduct(), res.storeid(), false);
              }});
}

namespace {
// A boost bought in its shop is chosen here at once; a re-fetched offer redraws the marks.
const bool kItemShopListeners = [] {
    auto& changes = PlayerChanges::Get();
    changes.stageItemBought.Add([](int itemKey) {
        if (!UIGameStart::instance) return;
        UIGameStart::instance->SetInfo();
        UIGameStart::instance->Purchased(itemKey);
    });
    changes.stageItemOffersChanged.Add([] {
        if (UIGameStart::instance) UIGameStart::instance->UpdateEventIcons();
    });
    return true;
}();
}  // namespace

// Refreshes the count and then goes through OnClicked as if the player had tapped the slot, so a
// bought boost follows the same path as a chosen one. A boost without a slot on this popup is
// ignored.
void UIGameStart::Purchased(int itemKey) {
    auto at = std::find(ingameItemList.begin(), ingameItemList.end(), itemKey);
    if (at == ingameItemList.end()) return;
    int slot = static_cast<int>(at - ingameItemList.begin());
    engine::Node* node = SlotOf(slot);
    if (!node) return;
    UIBase::SetLabelText(node, "Label_Count_Item", CountText(OwnedCount(itemKey)));
    if (engine::Node* select = node->FindDeep("Button_Select_Item", true)) OnClicked(select, slot);
}

void UIGameStart::UpdateTimePassItem(engine::Node* slot, int item, int64_t remainMillis) {
    // The pass runs as long as any time is left: its last second reads "00:00".
    if (remainMillis > 0) {
        UIBase::SetLabelText(slot, "Label_RemainTime", PassTimeText(remainMillis));
        return;
    }
    // Only the change from running to expired resets the slot. Further calls with no time left
    // return here and do not undo a selection made since.
    if (!m_dicUsingTimePassItem[item]) return;
    // Cleared before the reset, so that SelectItem accepts taps on this slot again.
    m_dicUsingTimePassItem[item] = false;
    ResetItemInfo(slot, item);
}

// Returns a slot whose pass has ended to its normal, unselected look, with the select or buy
// button according to the count.
void UIGameStart::ResetItemInfo(engine::Node* slot, int item) {
    int count = OwnedCount(item);
    Show(slot, "Sprite_Use_Item", true);
    Show(slot, "Sprite_CheckItem", false);
    Show(slot, "Sprite_WhiteBG_Item", true);
    Show(slot, "Sprite_YellowBG_Item", false);
    Show(slot, "RemainTime", false);
    auto at = std::find(ingameItemList.begin(), ingameItemList.end(), item);
    // The selection is keyed by slot index, so the boost's place in the list is looked up first.
    // Clearing it keeps GetItemList from still reporting the expired pass.
    if (at != ingameItemList.end()) m_dicItemSelected[static_cast<int>(at - ingameItemList.begin())] = false;
    Show(slot, "Label_Count_Item", true);
    UIBase::SetLabelText(slot, "Label_Count_Item", CountText(count));
    UIBase::SetLabelText(slot, "Label_Item", YUUtils::GetText("TEXT_GAME_ITEM_USE"));
    Show(slot, "Sprite_Unlimited", false);
    Show(slot, "Button_Select_Item", count > 0);
    Show(slot, "Button_Buy_Item", count < 1);
    Show(slot, "Button_Free_Item", false);
    Show(slot, "Sprite_FreeBG_Item", false);
}

// Reads the discounted boosts from the event icon's JSON and sets or clears the tag on every slot.
// Data of {"itemSIds":[3,"5"]} marks boosts 3 and 5. Without user data, icon or usable JSON the
// list stays empty, and the tags are cleared.
void UIGameStart::UpdateEventIcons() {
    std::vector<int> sale;
    auto* user = UserDataManager::instance();
    if (user) {
        const auto& icons = user->GetEventIcons();
        const auto* icon = icons.Find(Velmor::Enum::STAGE_BUFF_ITEM_DISCOUNT);
        if (icon && *icon && !(*icon)->extradata().empty()) {
            // The last argument turns exceptions off: malformed text yields a discarded value,
            // which fails the is_object test.
            auto json = nlohmann::json::parse((*icon)->extradata(), nullptr, false);
            if (json.is_object() && json.contains("itemSIds") && json["itemSIds"].is_array())
                for (const auto& element : json["itemSIds"]) {
                    // Each element's text as a whole integer; anything else ("12a", 1.5, a
                    // flag) is item 0, which no slot holds.
                    const std::string text = element.is_string() ? element.get<std::string>() : element.dump();
                    sale.push_back(Extension::ToInt(text));
                }
        }
    }
    for (const auto& [item, node] : m_dicItemObject)
        if (node) Show(node.Get(), "Sale_Tag", std::find(sale.begin(), sale.end(), item) != sale.end());
}

// Announces a newly granted free boost once. The notice may also carry no new boost; then no popup
// opens.
void UIGameStart::ShowConsecutiveFailuresCare() {
    auto care = Cached<Velmor::Game::MainStageConsecutiveFailuresCareNotiPush>();
    if (!care) return;
    if (care->newfreestagebuffitemsid() != Velmor::Enum::STAGE_BUFF_ITEM_SID_UNUSED) {
        if (UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr)
            if (auto* notice = dynamic_cast<UIConsecutiveFailuresCareNotiPopup*>(ui->CreateUINow(
                    E_UI_LAYER_POPUP, "UI_ConsecutiveFailuresCareNotiPopup", E_UI_CREATE_MODE_ADDITIVE, true)))
                notice->SetInfo(care->newfreestagebuffitemsid());
    }
    // Removed whether or not a popup was shown. IsFreeItem depends on this same notice, so this
    // call belongs after the slots have been built.
    NetworkControl::RemoveCachedMessage<Velmor::Game::MainStageConsecutiveFailuresCareNotiPush>();
}
