/*
 * Builds the gift box popups: a purchase question, the result popup that opens a box, and the list
 * of what each step gives. For a result, the caller sets the box type and fills rewards or
 * itemPacks, then calls PlayAnimation, which builds the rows and starts the Opening routine that
 * reveals them. The info popup works the other way round: a request goes out first, and its reply
 * creates the popup and fills it. As the program loads, a login step is also registered that shows
 * the result popup for a cached comeback push.
 */
#include "game/lobby/ui_gift_box_popups.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/Event.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/app/network_control.h"
#include "game/content/item_util.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/ui_result_clear.h"
#include "game/store/shops/ui_store_popups.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace ev = Velmor::Event;

namespace {

// One value per frame in FadeIn, so a fade lasts six frames: about a tenth of a second at 60
// frames per second.
constexpr float kAlphaSteps[] = {0, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
constexpr const char* kCountFormat = "x#0";
constexpr const char* kCountColour = "FFFFFFFF";
// The opening clip of "Contents" and the burst of "SpriteGiftBoxOpenEffect": the burst starts
// this long before the clip ends.
constexpr const char* kOpenClip = "UIGiftBoxEventResultPopup";
constexpr const char* kBurstClip = "UIGiftBoxEventResultPopup_Burst";
constexpr float kBurstLead = 0.8f;

// How one box type looks and sounds. The sprite names may be null, and such a row must not reach
// SetSpriteName; set_isOpenBox returns early for StarTournament, before it reads them.
struct BoxLook {
    const char* descKey;
    bool aura;
    const char* closed;
    const char* open;
    const char* sound;
};
// By BoxType 1..5.
constexpr BoxLook kLooks[] = {
    {"text_stagechest_open", false, "icon_140_giftBox_stage_big", "icon_140_giftBox_stage_big_open", "111_box"},
    {"text_starchest_open", false, "icon_140_giftBox_star_big", "icon_140_giftBox_star_big_open", "110_box"},
    {"text_pankoroshop_open", false, "icon_pankoroShop_randombox", "img_pankoroShop_boxOpen", "109_box"},
    {"text_mail_event_comeback_box", true, "icon_190_comebackBox_box_close", "icon_190_comebackBox_box_open",
     "109_box"},
    {"1.1.0_event_common_14", false, nullptr, nullptr, "109_box"},
};

// Types count from 1 and the table from 0: type 1 reads kLooks[0], while 0 or 6 gives null, which
// callers check for.
const BoxLook* LookOf(int type) { return type >= 1 && type <= 5 ? &kLooks[type - 1] : nullptr; }

void Play(const char* sound) { Sound::Play(sound); }

void SetAlpha(engine::Node* node, float alpha) {
    // A missing node or widget is passed over, so a row destroyed during a wait can be handed in
    // as null.
    if (!node) return;
    if (auto* w = node->GetComponent<engine::UIWidget>()) w->SetAlpha(alpha);
}

}  // namespace

// ---- shared -------------------------------------------------------------------------------------

void UIGiftBoxPopups::OpenBoxInfo(const std::string& boxSprite, const std::string& title, const std::string& message,
                                  std::function<void()> confirm) {
    if (!UIManager::Exists()) return;
    auto* popup = dynamic_cast<UIGiftBoxPurchasePopup*>(UIManager::instance()->CreateUINow(
        E_UI_LAYER_POPUP, "UI_GiftBoxPurchasePopup", E_UI_CREATE_MODE_ADDITIVE, true, false));
    // If the popup could not be made or is of another class, the confirm action is dropped and
    // does not run.
    if (!popup) return;
    popup->SetBoxSpriteName(boxSprite);
    popup->SetTitle(title);
    popup->SetDesc(message);
    popup->onClickPurchase = std::move(confirm);
}

// ---- result popup ---------------------------------------------------------------------------------

void UIGiftBoxEventResultPopup::Describe(engine::Type<UIGiftBoxEventResultPopup>& type) { type.Base<UIBase>(); }

void UIGiftBoxEventResultPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    // The box's rewards are already owned: the bar shows them now, less an open clear
    // screen's amounts still to fly.
    if (auto* user = UserDataManager::instance()) {
        const UIResultClear* clear = UIResultClear::instance;
        user->IgnoreResultRewardInfo(clear ? clear->rewardPankoro : 0, clear ? clear->rewardBonusPankoro : 0,
                                     clear ? clear->rewardBell : 0);
    }
}

void UIGiftBoxEventResultPopup::SetRanking(int ranking) {
    _ranking = ranking;
    SetLabelText("Label_Ranking", YUUtils::GetTextFormat("1.1.0_event_common_07", ranking));
}

void UIGiftBoxEventResultPopup::SetBoxType(BoxType type) {
    _boxType = type;
    const BoxLook* look = LookOf(type);
    // An unknown type is still stored, but the aura and the text stay as they were.
    if (!look) return;
    SetActive("Aura", look->aura);
    SetLabelText("Label_Desc", YUUtils::GetText(look->descKey));
}

void UIGiftBoxEventResultPopup::set_isOpenBox(bool open) {
    // A star tournament shows its ranking sprite in place of a box, whether open or closed is
    // asked for.
    if (_boxType == StarTournament) {
        SetActive("SpriteGiftBox", false);
        SetActive("SpriteRanking", true);
        return;
    }
    const BoxLook* look = LookOf(_boxType);
    if (!look) return;
    SetActive("SpriteGiftBox", true);
    SetActive("SpriteRanking", false);
    SetSpriteName("SpriteGiftBox", open ? look->open : look->closed);
    // The open and the closed box differ in size: each is drawn at its own.
    if (engine::Node* box = GetControl("SpriteGiftBox"))
        if (auto* sprite = box->GetComponent<engine::UISprite>()) sprite->MakePixelPerfect();
}

// Call it once per popup, after SetBoxType and after rewards and itemPacks are filled: it adds
// rows to the grid and removes none, and both the box sprite and the Opening routine depend on the
// type.
void UIGiftBoxEventResultPopup::PlayAnimation() {
    // The opening clip and the burst are the result screens' own: loaded with them.
    ResultUI::EnsureAssets();
    // Either animation may be missing; Opening checks both handles and then counts the missing
    // one's length as zero.
    if (engine::Node* contents = GetControl("Contents"))
        animationClip = engine::Ref<engine::ClipPlayer>(contents->GetComponent<engine::ClipPlayer>());
    if (engine::Node* burst = GetControl("SpriteGiftBoxOpenEffect"))
        animationBoxOpen = engine::Ref<engine::SpriteAnimator>(burst->GetComponent<engine::SpriteAnimator>());
    SetActive("SpriteGiftBoxOpenEffect", false);
    SetActive("RewardGrid", false);
    set_isOpenBox(false);
    engine::Node* row = GetControl("Reward (1)");
    engine::Node* grid = GetControl("RewardGrid");
    if (row) row->SetActive(false);
    if (row && grid) {
        int n = 0;
        // Each reward gets its own copy of the hidden template row, named Reward_1, Reward_2 and
        // so on; n carries on into the item packs below.
        for (const auto& reward : rewards) {
            engine::Node* copy = engine::Instantiate(*row, grid);
            copy->SetName("Reward_" + std::to_string(++n));
            copy->SetLocalScale(engine::Vec3(1, 1, 1));
            copy->SetActive(true);
            UIBase::SetReward(copy, reward, "Texture_Portrait", "Sprite_RewardItem", "Label_RewardCount", true,
                              kCountFormat, kCountColour);
        }
        // With two rewards and three packs, the rewards are Reward_1 and Reward_2, the first pack
        // takes the template, which keeps the name "Reward (1)", and the others become Reward_3
        // and Reward_4. Opening relies on that name to tell the template from the copies.
        for (size_t i = 0; i < itemPacks.size(); ++i) {
            engine::Node* target = i == 0 ? row : engine::Instantiate(*row, grid);
            if (i == 0) {
                // The template itself is the first pack's row, after the rewards' rows.
                if (row->Parent() != grid) row->SetParent(grid, false);
                row->SetAsLastSibling();
            } else {
                target->SetName("Reward_" + std::to_string(++n));
            }
            // Pack rows are not switched on here; Opening does that when it goes through the
            // grid's children.
            target->SetLocalScale(engine::Vec3(1, 1, 1));
            UIBase::SetSprite(target, "Sprite_RewardItem", ItemUtil::GetBigSpriteName(&itemPacks[i]));
            UIBase::SetLabelText(target, "Label_RewardCount",
                                 engine::FormatValue(itemPacks[i].itemqty(), kCountFormat));
        }
        if (auto* layout = grid->GetComponent<engine::UILayoutBase>()) layout->Reposition();
    }
    if (!rewards.empty() || !itemPacks.empty()) {
        SetLabelText("Label_No_Reward", "");
    } else {
        // Emptied rather than hidden, because Opening switches Label_Desc on again at its end
        // whatever the result was.
        SetLabelText("Label_Desc", "");
        SetLabelText("Label_No_Reward", YUUtils::GetText("text_startornament_noreward"));
    }
    // Comes last, since the routine works on the rows built above.
    StartRoutine(Opening());
}

engine::Routine UIGiftBoxEventResultPopup::FadeIn(engine::Ref<engine::Node> node) {
    for (float a : kAlphaSteps) {
        // The node is held by a checked reference and tested at every step, as it may be destroyed
        // between two frames; the fade then just ends.
        if (!node) co_return;
        SetAlpha(node.Get(), a);
        co_await engine::NextFrame();
    }
}

engine::Routine UIGiftBoxEventResultPopup::Opening() {
    if (const BoxLook* look = LookOf(_boxType)) Play(look->sound);
    // Everything that is revealed later starts hidden, including the confirm button, so the popup
    // cannot be confirmed by it before the rewards have been shown.
    for (const char* hidden : {"Button_Confirm", "SpriteGiftBoxOpenEffect", "RewardGrid", "BoxEffect", "Label_Desc"})
        SetActive(hidden, false);
    // A star tournament has no box to open and goes straight to its rewards.
    if (_boxType != StarTournament) {
        set_isOpenBox(false);
        float clipLength = 0;
        if (animationClip) {
            animationClip->Play(kOpenClip);
            clipLength = animationClip->Length(kOpenClip);
        }
        // A clip of 2 seconds waits 1.2 before the burst. One shorter than the lead, or missing,
        // would give a negative wait, which max turns into 0.
        co_await engine::Seconds(std::max(0.0f, clipLength - kBurstLead));
        SetActive("SpriteGiftBoxOpenEffect", true);
        float burstLength = 0;
        if (animationBoxOpen) {
            animationBoxOpen->Play(kBurstClip);
            burstLength = animationBoxOpen->ClipLength(kBurstClip);  // its frames over its frame rate
        }
        // The sprite changes at the middle of the burst, so the effect is on screen while closed
        // becomes open: with a burst of 1 second, the change comes after 0.5.
        co_await engine::Seconds(burstLength / 2);
        set_isOpenBox(true);
        co_await engine::Seconds(burstLength / 2);
        SetActive("SpriteGiftBoxOpenEffect", false);
    }
    SetActive("RewardGrid", true);
    SetActive("BoxEffect", true);
    if (engine::Node* grid = GetControl("RewardGrid")) {
        // Checked references rather than plain pointers, since the rows are used again after
        // several waits.
        std::vector<engine::Ref<engine::Node>> rows;
        for (size_t i = 0; i < grid->ChildCount(); ++i) {
            engine::Node* child = grid->Child(i);
            // The row template stays hidden unless an item pack took it.
            bool used = child->Name() != "Reward (1)" || !itemPacks.empty();
            child->SetActive(used);
            if (used) rows.emplace_back(child);
        }
        // Every row takes its place in the whole row first, unseen (the layout skips hidden
        // ones, and lays the grid out again as it first shows), so that each appears where it
        // stays.
        for (auto& row : rows) SetAlpha(row.Get(), 0);
        if (auto* layout = grid->GetComponent<engine::UILayoutBase>()) layout->Reposition();
        co_await engine::NextFrame();
        if (auto* layout = grid->GetComponent<engine::UILayoutBase>()) layout->Reposition();
        for (auto& row : rows)
            if (row) row->SetActive(false);
        // One row after the other: the next row is not switched on until the fade before it has
        // ended, so five rows take about thirty frames.
        for (auto& row : rows) {
            if (!row) continue;
            row->SetActive(true);
            co_await FadeIn(row);
        }
    }
    SetActive("Label_Desc", true);
    SetActive("Button_Confirm", true);
    co_await FadeIn(engine::Ref<engine::Node>(GetControl("Button_Confirm")));
    // Set only once the confirm button has fully faded in; if the routine is stopped earlier, this
    // stays unset.
    _revealed = true;
}

void UIGiftBoxEventResultPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Confirm") {
        Play("sfx_002");
        OnCloseUI();
    }
}

void UIGiftBoxEventResultPopup::OnCloseUI() {
    // The local copy lets the action run without reading the popup after the base has closed it.
    // Clearing the member first means a second close, even one made from inside the action, finds
    // nothing to run.
    auto after = onClose;
    onClose = nullptr;  // closing runs it once
    UIBase::OnCloseUI();
    if (after) after();
}

// ---- reward-info popup ------------------------------------------------------------------------------

void UI_GiftBoxRewardInfoPopup::Describe(engine::Type<UI_GiftBoxRewardInfoPopup>& type) { type.Base<UIBase>(); }

void UI_GiftBoxRewardInfoPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Close_Button") OnCloseUI();
}

namespace {
// Sends an empty request and makes the popup only when the reply arrives. The reply's type picks
// the SetInfo overload, and with it the title and text.
template <class Req, class Res>
void RequestInfos() {
    Velmor::NetworkManager::Instance().Request<Res>(Req{}, typename Velmor::Response<Res>::Dispatch([](const Res& res) {
                                                        UIBase* ui = UIManager::instance()->CreateUINow(
                                                            E_UI_LAYER_POPUP, "UI_GiftBoxRewardInfoPopup",
                                                            E_UI_CREATE_MODE_ADDITIVE);
                                                        if (auto* popup = dynamic_cast<UI_GiftBoxRewardInfoPopup*>(ui))
                                                            popup->SetInfo(res);
                                                    }));
}
}  // namespace

void UI_GiftBoxRewardInfoPopup::RequestEnterStageBoxPopup() {
    RequestInfos<ev::StageGiftBoxEvent_GetRewardInfosReq, ev::StageGiftBoxEvent_GetRewardInfosRes>();
}

void UI_GiftBoxRewardInfoPopup::RequestEnterStarBoxPopup() {
    RequestInfos<ev::StarGiftBoxEvent_GetRewardInfosReq, ev::StarGiftBoxEvent_GetRewardInfosRes>();
}

void UI_GiftBoxRewardInfoPopup::SetInfo(const ev::StageGiftBoxEvent_GetRewardInfosRes& res) {
    Fill(res, "text_chest_popup_name_stage", "text_chest_popup_text_stage");
}

void UI_GiftBoxRewardInfoPopup::SetInfo(const ev::StarGiftBoxEvent_GetRewardInfosRes& res) {
    Fill(res, "text_chest_popup_name_star", "text_chest_popup_text_star");
}

// Shared by both replies, which need the same shape: a nested RewardInfo type and rewardinfos()
// whose entries have step() and reward(). Like PlayAnimation it adds copies and removes none, so
// it is meant for a freshly made popup.
template <class Res>
void UI_GiftBoxRewardInfoPopup::Fill(const Res& res, const char* titleKey, const char* textKey) {
    SetTitle(YUUtils::GetText(titleKey));
    SetDesc(YUUtils::GetText(textKey));
    engine::Node* grid = GetControl("Anchor_Reward");
    engine::Node* group = GetControl("orgReward");
    if (group) group->SetActive(false);
    // The title and text are already set by now, so a popup without its grid or template still
    // shows those.
    if (!grid || !group) return;
    // By step; equal steps keep the reply's order.
    std::vector<std::pair<int, int>> order;
    for (int i = 0; i < res.rewardinfos_size(); ++i) order.emplace_back(res.rewardinfos(i).step(), i);
    // The sort itself does not keep equal items in order; the index in each pair does. Steps 2, 1,
    // 1 become (1,1), (1,2), (2,0), so the reply's second entry comes first.
    std::sort(order.begin(), order.end());
    std::vector<typename Res::RewardInfo> infos;
    for (auto [step, i] : order) infos.push_back(res.rewardinfos(i));
    // Here n is a position in the sorted list, counted from 0, and kGroupOrder sets the order in
    // which the groups are added to the grid.
    for (int n : kGroupOrder) {
        engine::Node* copy = engine::Instantiate(*group, grid);
        copy->SetLocalScale(engine::Vec3(1, 1, 1));
        copy->SetActive(true);
        copy->SetName("Reward_Group_" + std::to_string(n));
        // Shows the position, not the reply's step value: steps 10 and 20 would be labelled 1 and
        // 2.
        UIBase::SetLabelText(copy, "Label_Step", std::to_string(n + 1));
        // A group without a step, and the places a step leaves over, show no reward.
        const int filled = n < static_cast<int>(infos.size()) ? infos[n].reward_size() : 0;
        // The template decides how many cells there are: the loop ends at the first name not
        // found, so cells must be numbered from 1 without a gap. With three cells and two rewards,
        // the third cell is hidden.
        for (int k = 1;; ++k) {
            engine::Node* cell = copy->FindDeep(engine::Format("Reward_{0}", k));
            if (!cell) break;
            cell->SetActive(k <= filled);
            // This test also guards infos[n]: for a group past the end of the list filled is 0, so
            // the list is not read.
            if (k <= filled)
                YUUtils::SetReward(cell, infos[n].reward(k - 1), "Texture_Char", "Sprite_Reward", "Label_RewardCount",
                                   false, kCountFormat, kCountColour);
        }
    }
    // Done once after all groups are in, so the layout places the full set.
    if (auto* layout = grid->GetComponent<engine::UILayoutBase>()) layout->Reposition();
}

MABREL_COMPONENT(UIGiftBoxEventResultPopup)
MABREL_COMPONENT(UI_GiftBoxRewardInfoPopup)

namespace {
// The post-login sequence opens the comeback box's reward (its popup animation on).
const bool registered = [] {
    // The step answers the name of the popup it opened, or an empty string when there was no push
    // or no popup.
    LobbyActions::LoginSteps()["Velmor.Event.ComebackRewardEvent_BoxRewardPush"] = []() -> std::string {
        auto push = NetworkControl::GetCachedMessage<ev::ComebackRewardEvent_BoxRewardPush>();
        // Taken out of the cache as soon as it is read, so a later run of this step does not show
        // the same reward again.
        NetworkControl::RemoveCachedMessage<ev::ComebackRewardEvent_BoxRewardPush>();
        if (!push) return {};
        UIBase* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_GiftBoxEventResultPopup",
                                                        E_UI_CREATE_MODE_ADDITIVE);
        auto* popup = dynamic_cast<UIGiftBoxEventResultPopup*>(ui);
        if (!popup) return {};
        // Type and rewards go in before PlayAnimation, which builds its rows from them at once.
        popup->SetBoxType(UIGiftBoxEventResultPopup::Comeback);
        popup->rewards.assign(push->rewards().begin(), push->rewards().end());
        popup->PlayAnimation();
        return "UI_GiftBoxEventResultPopup";
    };
    return true;
}();
}  // namespace
