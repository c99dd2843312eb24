/*
 * Draws the room-decoration event's reward list, claim result, welcome popup and in-stage counter,
 * mostly by looking up template nodes by name and filling them. RequestEnter asks the server for
 * the list and opens the popup once the reply arrives; SetReward then sorts the goals and builds
 * or refreshes one row for each. A row's confirm button carries its reward id as the slot number,
 * so OnClicked can pass it straight to the claim request. The claim's reply marks that reward in
 * the open list, redraws it and opens the result popup. Owned and total sticker counts come from
 * UIRoomDeco's static fields, which are read here and not changed.
 */
#include "game/town_ui/ui_room_deco_reward.h"

#include <algorithm>

#include "consts/Enum.pb.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/values/format.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/core/josa.h"
#include "game/net/network_manager.h"
#include "game/town_ui/ui_room_deco.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using engine::Node;
using Velmor::Struct::Reward;

namespace {

// A null root gives null, so a lookup can be chained onto one that may have found nothing.
Node* Part(Node* root, std::string_view name) { return root ? root->FindDeep(name, true) : nullptr; }

void Show(Node* root, std::string_view name, bool on) {
    if (Node* n = Part(root, name)) n->SetActive(on);
}

// A colour written with its leading '#'.
engine::Color Tint(std::string_view hex) { return ColorHex::ToColor(hex.substr(hex.starts_with('#') ? 1 : 0)); }

std::string Quantity(int qty) { return engine::Format("{0:x#0}", qty); }

// A costume's large picture from its icon's name.
std::string CostumePicture(std::string icon) {
    // Only the first "_small" is swapped, and its 6 characters are the length replaced:
    // "hat_small" becomes "hat_big". A name without it comes back unchanged.
    if (size_t at = icon.find("_small"); at != std::string::npos) icon.replace(at, 6, "_big");
    return icon;
}

// One item slot, as the list row and the result popup show it.
void FillItem(Node* slot, const Reward& item) {
    // The three pictures lie in the same slot and the item type turns on just one of them, which
    // also clears what an earlier state of the slot left visible.
    Show(slot, "Texture_Char", item.itemtype() == Velmor::Enum::CHARACTER_ITEM);
    Show(slot, "Sprite_RewardBadge", item.itemtype() == Velmor::Enum::BADGE_DECO_ITEM);
    Show(slot, "Sprite_Reward_Icon",
         item.itemtype() != Velmor::Enum::CHARACTER_ITEM && item.itemtype() != Velmor::Enum::BADGE_DECO_ITEM);
    // A badge builds its sprite name from the item's sid, so sid 12 gives "badge_set_deco_12_big",
    // and shows the word for a badge where other items show their quantity. The early return keeps
    // the quantity from overwriting that word.
    if (item.itemtype() == Velmor::Enum::BADGE_DECO_ITEM) {
        UIBase::SetSprite(slot, "Sprite_RewardBadge", engine::Format("badge_set_deco_{0}_big", item.itemsid()));
        UIBase::SetLabelText(slot, "Reward Count", UIBase::GetText("common_badge"));
        return;
    }
    std::string icon = ItemUtil::GetSpriteName(&item);
    if (item.itemtype() == Velmor::Enum::CHARACTER_ITEM) {
        // The costume's large picture, a texture of the content; a costume whose picture the
        // bundles lack shows its icon instead of an empty frame.
        UIBase::SetCostumePicture(slot, "Texture_Char", "Sprite_Reward_Icon",
                                  icon.empty() ? icon : CostumePicture(icon), false, icon);
    } else {
        UIBase::SetSprite(slot, "Sprite_Reward_Icon", icon);
    }
    UIBase::SetLabelText(slot, "Reward Count", Quantity(item.itemqty()));
}

}  // namespace

void UIRoomDecoRewardPopup::Describe(engine::Type<UIRoomDecoRewardPopup>& type) { type.Base<UIBase>(); }
void UIRoomDecoRewardResultPopup::Describe(engine::Type<UIRoomDecoRewardResultPopup>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIRoomDecoRewardPopup)
MABREL_COMPONENT(UIRoomDecoRewardResultPopup)
void UIRoomDecoWelcomePopup::Describe(engine::Type<UIRoomDecoWelcomePopup>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIRoomDecoWelcomePopup)
void UIRoomDecoIngameInfo::Describe(engine::Type<UIRoomDecoIngameInfo>& type) {
    type.Base<UIBase>().Method("SetInfo", &UIRoomDecoIngameInfo::SetInfo);
}
MABREL_COMPONENT(UIRoomDecoIngameInfo)

// ---- the list ---------------------------------------------------------------------------------------

void UIRoomDecoRewardPopup::RequestEnter() {
    if (!UIManager::Exists()) return;
    Velmor::NetworkManager::Instance().Request<Velmor::Mission::StickerDeco_GetRewardListRes>(
        Velmor::Mission::StickerDeco_GetRewardListReq(),
        {UIManager::instance(), [](const Velmor::Mission::StickerDeco_GetRewardListRes& res) {
             // The manager is checked again because it can go away between the request and its
             // reply.
             if (!UIManager::Exists()) return;
             auto* popup = dynamic_cast<UIRoomDecoRewardPopup*>(UIManager::instance()->CreateUINow(
                 E_UI_LAYER_POPUP, "UI_RoomDecoRewardPopup", E_UI_CREATE_MODE_ADDITIVE, true));
             // The reply is only borrowed for this call: SetReward copies the rewards into
             // lstRewards, so no pointer to it is kept.
             if (popup) popup->SetReward(&res);
         }});
}

void UIRoomDecoRewardPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Confirm", GetText("text_kobroom_popup_8"));
    SetLabelText("Label_Title", GetText("text_kobroom_popup_6"));
    SetLabelText("Label_Message", GetText("text_kobroom_popup_7"));
    // Written once, when the popup is set up; SetReward redraws the rows but leaves this count
    // alone.
    SetLabelText("Label Count", YUUtils::GetTextFormat("text_kobroom_popup_11", UIRoomDeco::purchasedDecoCount,
                                                       UIRoomDeco::roomDecoTotalCount));
    // Kept in a member because FadeIn moves the bar later, after its wait.
    scroll = GetControl("ScrollBar");
    // The bar follows the list and moves it.
    Node* box = GetControl("RewardListBox");
    auto* view = box ? box->GetComponent<engine::UIScrollView>() : nullptr;
    auto* bar = scroll ? scroll->GetComponent<engine::UIProgressBar>() : nullptr;
    if (bar) bar->SetFillSide(engine::UIFillSide::TopToBottom);
    if (view && bar) view->SetScrollBars(nullptr, bar);
}

// The loop runs from the highest goal down and each unclaimed reward overwrites p, so the lowest
// unclaimed one wins, as its distance from the top row. With 10 rewards and the lowest unclaimed
// at index 4, p is 5 and the target is 5 / 7.4, about 0.68; at index 0 it is 9 / 7.4, clamped to
// 1. If everything is claimed p stays 0 and the list rests at the top.
float UIRoomDecoRewardPopup::ScrollTarget(const std::vector<Velmor::Struct::StickerDecoReward>& sorted) {
    int n = static_cast<int>(sorted.size());
    int p = 0;
    for (int k = n - 1; k >= 0; --k)
        if (!sorted[static_cast<size_t>(k)].isrewarded()) p = n - k - 1;
    // One or two rewards need no scrolling, and for them the divisor below would be negative.
    if (n <= 2) return 0;
    return std::clamp(static_cast<float>(p) / (static_cast<float>(n) - 2.6f), 0.0f, 1.0f);
}

// A null reply means a redraw from the rewards already stored, which is how SetRewarded shows a
// claim without asking for the list again.
void UIRoomDecoRewardPopup::SetReward(const Velmor::Mission::StickerDeco_GetRewardListRes* res) {
    if (res) {
        lstRewards.assign(res->rewards().begin(), res->rewards().end());
        // Ascending order is what ScrollTarget expects and what ties the row numbers below to the
        // goals.
        std::sort(lstRewards.begin(), lstRewards.end(),
                  [](const auto& a, const auto& b) { return a.decocount() < b.decocount(); });
    }
    Node* origin = GetControl("OrgReward");
    Node* grid = GetControl("RewardGrid");
    // The origin is only the pattern for the rows, so it is hidden even when the grid is missing;
    // each copy has to be switched on again for itself.
    if (origin) origin->SetActive(false);
    if (!origin || !grid) return;
    int owned = UIRoomDeco::purchasedDecoCount;
    // New rows are added from the highest goal to the lowest, yet are numbered by their ascending
    // place: three rewards create RewardList_3, then RewardList_2, then RewardList_1.
    for (int k = static_cast<int>(lstRewards.size()) - 1; k >= 0; --k) {
        const auto& reward = lstRewards[static_cast<size_t>(k)];
        std::string name = engine::Format("RewardList_{0}", k + 1);
        // A row is found again by name on a redraw. Its click relay and item pictures are set only
        // when it is fresh, so a redraw relies on the same reward standing at the same index; only
        // the claim state, texts and button are refreshed.
        Node* row = grid->Find(name);
        bool fresh = row == nullptr;
        if (fresh) {
            row = engine::Instantiate(*origin, grid);
            row->SetActive(true);
            row->SetName(name);
            if (Node* button = Part(row, "Confirm_Button")) {
                auto* relay = button->GetComponent<UIButtonBase>();
                if (!relay) relay = button->AddComponent<UIButtonBase>();
                relay->Manager = engine::Ref<Node>(GetNode());
                // The reward id travels as the slot number and comes back as SlotNum in OnClicked.
                relay->SlotNumber = reward.rewardid();
                // The handler holds a Ref rather than a bare this, and a click does nothing once
                // the popup no longer resolves.
                engine::Ref<UIBase> self(this);
                relay->onClicked = [self](Node* obj, int slot) {
                    if (UIBase* screen = self.Get()) screen->OnClicked(obj, slot);
                };
                if (auto* b = button->GetComponent<engine::UIButton>()) relay->Listen(*b);
            }
        }
        SetLabelText(row, "RewardGoal",
                     YUUtils::GetTextFormat("text_kobroom_popup_9", std::to_string(reward.decocount())));
        // With 12 stickers owned, an unclaimed goal of 10 is ready and one of 15 is not; a claimed
        // reward is never ready, whatever the count.
        bool ready = !reward.isrewarded() && owned >= reward.decocount();
        SetSprite(
            row, "RewardGoalBG",
            reward.isrewarded() ? "frm_200_decoRoom_rewardPop_numberBg_grey" : "frm_200_decoRoom_rewardPop_numberBg");
        // A reward not to be had yet, or already claimed, greys through the buttons' shared
        // disabled look: its dim face, and its label in the grey ink of a switched-off button.
        if (Node* confirm = Part(row, "Confirm_Button"))
            if (auto* button = confirm->GetComponent<engine::UIButton>())
                button->SetStateSprites("btn_yellow_small", "btn_yellow_small", "btn_yellow_small", "btn_dim_small");
        SetButtonEnable(row, "Confirm_Button", ready);
        // The dim face is already the unlit look: drawn as it is, not darkened again by the
        // shared grey tint, which left a heavy slate bar.
        if (Node* confirm = Part(row, "Confirm_Button"))
            if (auto* button = confirm->GetComponent<engine::UIButton>(); button && !ready) {
                const engine::Color lit(1, 1, 1, 1);
                button->SetStateColors(lit, lit, lit);
                button->SetIsEnabled(false);
            }
        SetLabelText(row, "Label_Confirm", GetText("text_kobroom_popup_8"));
        SetLabelTint(row, "Label_Confirm", Tint(ready ? "#A0471DFF" : "#ACACACFF"));
        // The slot number advances for every item, even one whose slot is missing or which is
        // unknown, so the third item belongs to Reward_3 regardless of the first two.
        int j = 1;
        for (const Reward& item : reward.rewards()) {
            Node* slot = Part(row, engine::Format("Reward_{0}", j++));
            if (!slot) continue;
            if (item.itemtype() == Velmor::Enum::UNKNOWN_ITEM) {
                slot->SetActive(false);
                continue;
            }
            slot->SetActive(true);
            // The claimed mark is refreshed on every pass, while the item itself is filled in
            // once, because a claim changes only the mark.
            Show(slot, "Rewarded", reward.isrewarded());
            if (fresh) FillItem(slot, item);
        }
    }
    // Laid out after the loop, when all the rows are in the grid.
    if (auto* layout = grid->GetComponent<engine::UIGrid>()) layout->Reposition();
    // The fade runs on every draw, including the redraw after a claim, so the bar moves on to the
    // next unclaimed goal.
    StartRoutine(FadeIn(ScrollTarget(lstRewards)));
}

// Runs as a routine over several frames: the list drops to an alpha of 0.01 and input is held,
// then after 0.3 seconds the bar is placed and the list brightens over another 0.3 seconds.
engine::Routine UIRoomDecoRewardPopup::FadeIn(float scrollValue) {
    auto* box = GetControl("RewardListBox") ? GetControl("RewardListBox")->GetComponent<engine::UIPanel>() : nullptr;
    // Held through a Ref and tested before each use, since the routine goes on across frames in
    // which the panel may disappear.
    engine::Ref<engine::UIPanel> panel(box);
    if (panel) panel->SetAlpha(kHiddenAlpha);
    HoldUIInput(true);
    co_await engine::Seconds(kFadeWait);
    // The bar jumps while the rows are still almost invisible, so the player doesn't see the list
    // leap.
    if (Node* bar = scroll.Get())
        if (auto* progress = bar->GetComponent<engine::UIProgressBar>()) progress->SetValue(scrollValue);
    for (float t = 0; t < kFadeSeconds; t += engine::Time::Delta()) {
        // The alpha climbs in a straight line from 0.01: at 0.15 of 0.3 seconds it is 0.01 + 0.99
        // * 0.5 = 0.505.
        if (panel) panel->SetAlpha(kHiddenAlpha + (1 - kHiddenAlpha) * t / kFadeSeconds);
        co_await engine::NextFrame();
    }
    // The loop stops once t reaches the full time without having drawn that value, so the last
    // step to full alpha is made here.
    if (panel) panel->SetAlpha(1);
    HoldUIInput(false);
}

// The fade takes the common root's UI input lock, which no request touches.
void UIRoomDecoRewardPopup::HoldUIInput(bool hold) {
    // The flag records whether this popup holds the lock. A repeated call does nothing, so
    // OnDestroy can release without handing back a lock the fade never took or has already
    // returned.
    if (hold == _fadeHoldsInput) return;
    _fadeHoldsInput = hold;
    if (VXCommon* root = VXCommon::Existing()) root->SetUIInputEnable(!hold);
}

void UIRoomDecoRewardPopup::OnDestroy() {
    UIBaseSingleton::OnDestroy();
    // A popup destroyed in mid-fade never reaches the release at the end of FadeIn, and input
    // would stay off without this call.
    HoldUIInput(false);
}

// An id not in the list changes no reward, but the rows are still redrawn.
void UIRoomDecoRewardPopup::SetRewarded(int rewardId) {
    for (auto& r : lstRewards)
        if (r.rewardid() == rewardId) {
            r.set_isrewarded(true);
            break;
        }
    SetReward(nullptr);
}

void UIRoomDecoRewardPopup::ReuqestReward(int rewardId) {
    Velmor::Mission::StickerDeco_RewardReq req;
    req.set_themeno(UIRoomDeco::ThemeNo);
    req.set_rewardid(rewardId);
    if (!UIManager::Exists()) return;
    // The items reach the purse, and the status bar with it, by the reply's inventory pushes.
    Velmor::NetworkManager::Instance().Request<Velmor::Mission::StickerDeco_RewardRes>(
        req, {UIManager::instance(), [rewardId](const Velmor::Mission::StickerDeco_RewardRes& res) {
                  // The method is static and the list may have been closed while the claim was
                  // under way, so it is looked up afresh; the result popup opens either way.
                  if (UIRoomDecoRewardPopup* list = instance()) list->SetRewarded(rewardId);
                  if (!UIManager::Exists()) return;
                  auto* popup = dynamic_cast<UIRoomDecoRewardResultPopup*>(UIManager::instance()->CreateUINow(
                      E_UI_LAYER_POPUP, "UI_RoomDecoRewardResultPopup", E_UI_CREATE_MODE_ADDITIVE, true));
                  if (popup) popup->SetReward(res);
              }});
}

void UIRoomDecoRewardPopup::OnClicked(Node* obj, int SlotNum) {
    if (!obj) return;
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Confirm_Button")
        ReuqestReward(SlotNum);
    else if (obj->Name() == "Close_Button")
        OnCloseUI();
}

// ---- the result --------------------------------------------------------------------------------------

void UIRoomDecoRewardResultPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Confirm", GetText("cm_bt_ok"));
    SetLabelText("Label_Title", GetText("text_kobroom_popup_6"));
    SetLabelText("Label_Message", GetText("1.1.0_event_common_14"));
}

// Item n goes to the slot named "Reward (n)", counted from 1; an item without a slot is skipped
// and the count still moves on.
void UIRoomDecoRewardResultPopup::SetReward(const Velmor::Mission::StickerDeco_RewardRes& res) {
    int a = 1;
    for (const Reward& item : res.reward().rewards()) {
        Node* slot = GetControl(engine::Format("Reward ({0})", a++));
        if (!slot) continue;
        slot->SetActive(true);
        SetLabelText(slot, "Reward Title", std::string());
        bool nothing = item.itemtype() == Velmor::Enum::UNKNOWN_ITEM;
        // An unknown item stands for an empty prize: its pictures and count are hidden and the
        // "nothing" text takes their place.
        for (const char* part : {"Texture_Char", "Sprite_Reward_Icon", "Sprite_RewardBadge", "Reward Count"})
            Show(slot, part, !nothing);
        SetLabelText(slot, "Reward Nothing", nothing ? GetText("1.1.0_endcontent_22") : "");
        // Has to follow the loop above, which switches all three pictures on; FillItem then leaves
        // only the one that suits the item type.
        if (!nothing) FillItem(slot, item);
    }
}

void UIRoomDecoRewardResultPopup::OnClicked(Node* obj, int SlotNum) {
    if (!obj) return;
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Confirm_Button") OnCloseUI();
}

// ---- the welcome -------------------------------------------------------------------------------------

void UIRoomDecoWelcomePopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Period", GetText("text_kobroom_popup_10"));
    SetLabelText("Label_Message", GetText("text_tuto_kobroom_main_1"));
    SetLabelText("Label_Confirm", GetText("cm_bt_ok"));
    SetLabelText("Label_Title", GetText("text_tuto_kobroom_title"));
}

void UIRoomDecoWelcomePopup::OnClicked(Node* obj, int) {
    if (!obj) return;
    const std::string& name = obj->Name();
    // Clicks on other nodes end here, before the sound and the closing.
    if (name != "Close_Button" && name != "Confirm_Button") return;
    if (VXCommon* root = VXCommon::Existing())
        if (root->soundManager) root->soundManager->PlayEffSound("sfx_002");
    OnCloseUI();
    if (name == "Confirm_Button") UIRoomDeco::RequestEnter();
}

// ---- the in-stage counter -----------------------------------------------------------------------------

void UIRoomDecoIngameInfo::SetInfo() { SetLabelText("Label_Reward", engine::Format("x{0}", UIRoomDeco::silverNo())); }
