/*
 * Shows the cake's rewards from one server answer and sends the player's claims, boost purchase
 * and stage start. RequestEnter asks for the answer, creates the screen and hands the answer to
 * SetInfo, which keeps a copy in _res and redraws everything from it; claims and boosts end in
 * SetInfo again with a newer answer. The first reward not yet taken is the current one, and it
 * alone accepts a tap. InitUI has to fill lstPos before the first SetInfo, because the slots are
 * placed once and then reused.
 */
#include "game/events/screens/ui_cake_collect.h"

#include <algorithm>
#include <string>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/progress.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Res = ev::PointBlockCollectNExchangeEvent_EnterRes;

// The slots climb the cake in three tiers of five, turning at each end, on the cake's own
// ground (its centre at zero); the scroll bar's steps show them a few at a time.
constexpr engine::Vec2 kSlotPositions[UICakeCollect::REWARD_MAX_COUNT] = {
    {-200, -288}, {-100, -300}, {0, -304},   {100, -300}, {200, -288}, {190, -50}, {95, -60},  {0, -64},
    {-95, -60},   {-190, -50},  {-180, 160}, {-90, 150},  {0, 146},    {90, 150},  {180, 160},
};
// The background's travel over the whole scroll bar.
constexpr float kBackgroundTravel = 410;
constexpr int kPriceGap = 4;

const engine::Color kIndexTint = UIBase::GetColorFromString("914C25");
const engine::Color kWhite = UIBase::GetColorFromString("FFFFFF");
// Replaces the white edge on the index and count labels while a slot is ready to be claimed.
const engine::Color kClearEdge = UIBase::GetColorFromString("FFFFFF00");
const engine::Color kPointEdge = UIBase::GetColorFromString("E6860A");

}  // namespace

void UICakeCollect::Describe(engine::Type<UICakeCollect>& type) { type.Base<EventScreen>(); }

// The result is dereferenced unchecked, so the event table must hold a row under this name.
// RequestEnter looks up the same name first and creates nothing without it.
const EventRow& UICakeCollect::Row() const { return *FindEventRow("UICakeCollect"); }

// Taken wins over everything, and points count only for the current reward. With a cost of 300,
// 299 points give CurrentShort and 300 give CurrentReady; a later reward stays Waiting even when
// the points would cover it.
UICakeCollect::SlotState UICakeCollect::StateOf(const Velmor::Struct::EventProduct& product, bool isCurrent,
                                                int points) {
    if (product.isrewarded()) return SlotState::Taken;
    if (!isCurrent) return SlotState::Waiting;
    return points < product.cost() ? SlotState::CurrentShort : SlotState::CurrentReady;
}

// The bands follow the cake's tiers loosely: indexes 0 to 4 give 1, 5 to 8 give 0.8, 9 to 11 give
// 0.5, 12 and 13 give 0.2, and 14 gives 0. With no reward left (-1) the bar rests at 0, the same
// end as for the last one.
float UICakeCollect::ScrollValueOf(int current) {
    if (current < 0) return 0;
    if (current <= 4) return 1.0f;
    if (current <= 8) return 0.8f;
    if (current <= 11) return 0.5f;
    if (current <= 13) return 0.2f;
    return 0;
}

// True means only that the request was sent; the screen appears later, when the answer arrives.
bool UICakeCollect::RequestEnter() {
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::PointBlockCollectNExchangeEvent_EnterReq{},
        Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            // Without a row, or when the created screen is of another type, the cast yields null
            // and the answer is dropped.
            const EventRow* row = FindEventRow("UICakeCollect");
            if (auto* screen = dynamic_cast<UICakeCollect*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

void UICakeCollect::InitUI() {
    EventScreen::InitUI();
    // MakeSlots reads this list when it first creates the slots; a slot made while it is still
    // empty would stand at (0, 0) for good, since later answers do not move it.
    lstPos.assign(std::begin(kSlotPositions), std::end(kSlotPositions));
    // The cake's "Background" is the one in its view ("Background" alone names the popup's frame).
    goBackground = YUUtils::FindGameObject(GetControl("CakeView"), "Background");
    // The bar moves the list, and the list the bar; the background follows every move.
    engine::Node* barNode = GetControl("ScrollBar");
    auto* bar = barNode ? barNode->GetComponent<engine::UIProgressBar>() : nullptr;
    if (engine::Node* box = GetControl("RewardListBox"))
        if (auto* view = box->GetComponent<engine::UIScrollView>()) {
            view->onMove.Add(engine::Callback<>(this, [this] { onRelativeMove(); }));
            if (bar) view->SetScrollBars(nullptr, bar);
        }
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    // The shadow is a label of its own, so it has to receive the same text as the title.
    SetLabelText("Label_Title", text("text_point_block_title"));
    SetLabelText("Label_Title_Shadow", text("text_point_block_title"));
    SetLabelText("Label_MyCollectCountDesc", text("text_point_block_main_1"));
    SetLabelText("Label_Kobble_Desc", text("text_point_block_main_4"));
    SetLabelText("Label_BoosterDesc", text("text_point_block_main_5"));
    SetLabelText("LabeL_Info", text("text_point_block_info_2"));
    SetLabelText("Label_Desc", text("text_point_block_info"));
    SetLabelText("Label_Play", text("text_game_play"));
}

// Copies the template slot into Rewards, once per position. SetInfo later addresses the slots by
// their child position, so nothing else may stand before them in that node.
void UICakeCollect::MakeSlots() {
    engine::Node* original = GetControl("goOrgReward");
    engine::Node* rewards = GetControl("Rewards");
    if (!original || !rewards) return;
    // Made once; later answers reuse them.
    if (rewards->ChildCount() < static_cast<size_t>(REWARD_MAX_COUNT)) {
        for (int i = 0; i < REWARD_MAX_COUNT; ++i) {
            engine::Node* slot = engine::Instantiate(*original, rewards);
            // Names count from one while slot indexes count from zero: index 0 becomes Reward_1
            // and stands at (-200, -288).
            slot->SetName(engine::Format("Reward_{0}", i + 1));
            slot->SetActive(true);
            slot->SetLocalScale(engine::Vec3(1));
            const engine::Vec2 at =
                static_cast<size_t>(i) < lstPos.size() ? lstPos[static_cast<size_t>(i)] : engine::Vec2(0);
            slot->SetLocalPosition(engine::Vec3(at.x, at.y, 0));
            m_Controls.emplace(slot->Name(), engine::Ref<engine::Node>(slot));
            // The index bound here comes back as SlotNum in OnClicked and selects the reward in
            // Claim, so it must match the reward's place in the answer.
            BindRowButton(slot->FindDeep("Button_Reward", true), i);
        }
    }
    original->SetActive(false);
}

void UICakeCollect::SetInfo(const Res& res) {
    // Clicks arrive long after this call, and the claim, the boost price and the play check all
    // read the answer then, so the screen holds its own copy.
    _res = std::make_shared<Res>(res);
    // Set before the slots are drawn, because UpdateListItem compares this value with each cost.
    myBlockCnt = res.myblockcnt();
    StartPeriod(res.period());
    SetLabelText("Label_MyCollectCount", YUUtils::GetTextFormat("text_point_block_main_3", res.myblockcnt()));
    if (auto* user = UserDataManager::instance())
        SetLabelText("Label_PlayStage", std::to_string(std::min(user->GetLastStage(), user->m_nCurStage)));
    SetLabelText("Label_Purchase_Price", std::to_string(res.boostcostgem()));
    // Runs after the price text is set, since the text's width decides where the centred row lies.
    ItemUtil::CenterAlign(GetControl("PriceItemRoot"), kPriceGap);
    // Past the end no boost countdown starts: the price is dimmed, and a boost still counting
    // from before counts on.
    if (res.period().remainmills() < 1)
        SetPurchaseButton(false);
    else
        UpdateBooster(res.boostremainmillis());

    MakeSlots();
    // The first reward not taken is the current one. If all are taken it stays -1, so no slot is
    // highlighted and the bar goes to 0.
    int current = -1;
    for (int i = 0; i < res.rewards_size(); ++i)
        if (!res.rewards(i).isrewarded()) {
            current = i;
            break;
        }
    engine::Node* rewards = GetControl("Rewards");
    if (!rewards) return;
    // The smallest of the three keeps both the answer and the child list in range: 20 rewards over
    // 15 slots draw 15, and 12 rewards draw 12.
    const int shown = std::min<int>({res.rewards_size(), REWARD_MAX_COUNT, static_cast<int>(rewards->ChildCount())});
    for (int i = 0; i < shown; ++i)
        UpdateListItem(rewards->Children()[static_cast<size_t>(i)].get(), res.rewards(i), i, i == current);
    // Two steps: with current 6 of 15 shown the index stays 6 and the bar goes to 0.8; with
    // current 16 the index becomes 0 and the bar goes to 1.
    SetProgressBarValue(GetNode(), "ScrollBar", ScrollValueOf(ScrollIndexOf(current, shown)));
}

int UICakeCollect::ScrollIndexOf(int current, int shown) {
    if (current < 0) return -1;
    // A current reward past the drawn slots scrolls as the first one does.
    return current < shown ? current : 0;
}

// Redraws one slot in place. Slots are reused between answers, so what one state switches on
// another has to switch off again.
void UICakeCollect::UpdateListItem(engine::Node* slot, const Velmor::Struct::EventProduct& product, int index,
                                   bool current) {
    const int n = index + 1;
    const SlotState state = StateOf(product, current, myBlockCnt);
    if (state == SlotState::Taken) {
        // The number is padded to two digits, so index 2 asks for the sprite ending in 03.
        if (auto* deco = SetSprite(slot, "Sprite_Cake_Deco", engine::Format("img_200_cakeCollect_reward{0:00}", n)))
            deco->MakePixelPerfect();
        SetEnable(slot, "Button_Reward", false);
        SetEnable(slot, "Rewarded", true);
        // A taken slot needs only its decoration; the hidden button's labels and sprites keep
        // whatever the last fill gave them.
        return;
    }
    SetEnable(slot, "Button_Reward", true);
    SetEnable(slot, "Rewarded", false);
    SetLabelText(slot, "Label_Reward_Index", std::to_string(n));

    const auto& pack = product.itempack();
    const bool character = pack.itemtype() == Velmor::Enum::CHARACTER_ITEM;
    const bool badge = pack.itemtype() == Velmor::Enum::BADGE_DECO_ITEM;
    // Exactly one of the three pictures is shown: a character, a badge or a plain icon.
    SetEnable(slot, "Texture_Char", character);
    SetEnable(slot, "Sprite_Reward_Icon", !character && !badge);
    SetEnable(slot, "Sprite_RewardBadge", badge);
    if (character) {
        YUUtils::SetReward(slot, pack.itemtype(), pack.itemsid(), pack.itemqty(), "Texture_Char", "", "");
    } else if (badge) {
        SetSprite(slot, "Sprite_RewardBadge", engine::Format("badge_set_deco_{0}_small", pack.itemsid()));
    } else {
        SetSprite(slot, "Sprite_Reward_Icon", ItemUtil::GetSpriteName(&pack));
    }
    // A badge shows the word for a badge in place of a quantity.
    SetLabelText(slot, "Label_Reward_Count",
                 badge ? YUUtils::GetText("common_badge") : engine::FormatValue(pack.itemqty(), "x#0"));
    SetLabelText(slot, "Label_Point", YUUtils::GetTextFormat("text_point_block_main_3", product.cost()));

    const bool ready = state == SlotState::CurrentReady;
    SetSprite(slot, "Sprite_Bg", ready ? "frm_240_cakeCollect_stage_reward" : "frm_240_cakeCollect_stage_normal");
    SetSprite(slot, "Sprite_Balloon",
              ready ? "frm_240_cakeCollect_stage_number_15" : "frm_240_cakeCollect_stage_number");
    // The highlight marks the current reward whether or not it is affordable, while the aura below
    // needs the points as well.
    SetEnable(slot, "Sprite_Bg_Eff", current);
    if (current)
        SetSprite(slot, "Sprite_Bg_Eff",
                  ready ? "effect_240_cakeCollect_stage_reward" : "frm_240_cakeCollect_stage_select");
    SetEnable(slot, "Sprite_Bg_Aura", ready);
    const engine::Color edge = ready ? kClearEdge : kWhite;
    SetLabelColor(slot, "Label_Reward_Index", kIndexTint, edge);
    SetLabelColor(slot, "Label_Reward_Count", kIndexTint, edge);
    SetLabelColor(slot, "Label_Point", kWhite, kPointEdge);
    // Only the current reward takes a tap, also below its cost: the check follows the question.
    SetEnableCollider(slot, "Button_Reward", current);
}

void UICakeCollect::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Play") {
        // The period as it was received decides: an event that ends while the screen stands
        // only changes its label, and the server refuses what comes too late. The screen is
        // not reopened after the stage.
        if (!_res || _res->period().remainmills() <= 0)
            return MessagePopupManager::instance()->MessageBox(YUUtils::GetText("1.1.0_event_common_15"));
        // The callback attaches this event's component to the start popup, provided that popup
        // exists by then.
        PlayMainStage([] {
            if (UIGameStart::instance) UIGameStart::instance->GetNode()->AddComponent<UIGameStartEventBlockCollect>();
        });
    } else if (name == "Button_Purchase") {
        RequestPurchaseBooster();
    } else if (name == "Button_Reward") {
        Claim(SlotNum);
    }
}

void UICakeCollect::RequestPurchaseBooster() {
    if (!_res) return;
    // The reference is tested before use because the screen may be gone by the time the purchase
    // step calls back.
    BuyBoost(_res->boostcostgem(), [self = engine::Ref<UICakeCollect>(this)] {
        if (!self) return;
        using BoostRes = ev::PointBlockCollectNExchangeEvent_BoostRes;
        // Locked until the boost is answered: the answer's handler unlocks, and UnlockOnUnanswered
        // covers the request that gets no answer.
        self->Lock();
        Velmor::NetworkManager::Instance().Request<BoostRes>(
            ev::PointBlockCollectNExchangeEvent_BoostReq{},
            Velmor::Response<BoostRes>::Dispatch(self.Get(),
                                                 [self](const BoostRes&) {
                                                     self->Unlock();
                                                     // The countdown is not computed here; Refresh
                                                     // fetches a new answer and SetInfo takes the boost's
                                                     // remaining time from it.
                                                     self->BoostBought([self] {
                                                         if (self) self->Refresh();
                                                     });
                                                 }),
            self->UnlockOnUnanswered());
    });
}

void UICakeCollect::onRelativeMove() {
    engine::Node* box = GetControl("RewardListBox");
    engine::Node* barNode = GetControl("ScrollBar");
    auto* view = box ? box->GetComponent<engine::UIScrollView>() : nullptr;
    auto* bar = barNode ? barNode->GetComponent<engine::UIProgressBar>() : nullptr;
    if (!view || !bar || !goBackground) return;
    // Moves opposite to the bar's value: 1 leaves the background at 0, 0.5 puts it at -205, and 0
    // at the full -410.
    goBackground->SetLocalPosition(engine::Vec3(0, (1 - bar->Value()) * -kBackgroundTravel, 0));
}

// A tap below the cost also gets here, so the points of the last answer go along with the product.
// The index is checked against the answer, not against the drawn slots.
void UICakeCollect::Claim(int index) {
    if (!_res || index < 0 || index >= _res->rewards_size()) return;
    ClaimProduct<ev::PointBlockCollectNExchangeEvent_RewardReq, ev::PointBlockCollectNExchangeEvent_RewardRes,
                 ev::PointBlockCollectNExchangeEvent_EnterReq, Res>(_res->rewards(index), _res->myblockcnt(),
                                                                    [this](const Res& res) { SetInfo(res); });
}

// Asks for the enter answer again and redraws the open screen with it, without creating another
// one.
void UICakeCollect::Refresh() {
    Reenter<ev::PointBlockCollectNExchangeEvent_EnterReq, Res>([this](const Res& res) { SetInfo(res); },
                                                               Row().claimLocks);
}

MABREL_COMPONENT(UICakeCollect)
