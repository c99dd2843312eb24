/*
 * Turns the server's enter answer into the drawn screen and sends claims and boosts back to the
 * server. RequestEnter creates the screen from its event row and hands the answer to SetInfo,
 * which keeps a copy in _res, draws the bonus line, the price and the period, and leaves the bonus
 * button and the shop rows to DrawClaims. Taps arrive in OnClicked; claims and the boost read
 * their costs from _res, so they do nothing before the first SetInfo. Once a reward or a bought
 * boost has been shown, Refresh asks for a new enter answer, which passes through SetInfo again.
 * The balance on screen is therefore the last answer's and is not counted down here.
 */
#include "game/events/screens/ui_event_block_collect_accumulate_event.h"

#include <algorithm>
#include <string>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/values/format.h"
#include "game/app/event_state_manager.h"
#include "game/content/item_util.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Res = ev::EventBlockCollectAccumulateEvent_EnterRes;
// The list is reached as this row's parent, and row i as the parent's child i, so the order of the
// children must be the order of the rewards.
constexpr const char* kFirstRow = "RewardItem";
// Put into the event state by the play button and replaced by NONE on leaving; this is what lets
// the town reopen the screen after a stage.
constexpr int kType = Velmor::Enum::EVENT_BLOCK_COLLECT_ACCUMULATE;
constexpr float kDimmedAlpha = 0.6f;

const engine::Color kOnText = UIBase::GetColorFromString("A0471D");

std::string Thousands(int value) { return engine::Format("{0:n0}", value); }

}  // namespace

void UIEventBlockCollectAccumulateEvent::Describe(engine::Type<UIEventBlockCollectAccumulateEvent>& type) {
    type.Base<EventScreen>();
}

// The pointer is dereferenced untested, so the table must hold a row under this name. RequestEnter
// looks up the same name first and creates no screen without it.
const EventRow& UIEventBlockCollectAccumulateEvent::Row() const {
    return *FindEventRow("UIEventBlockCollectAccumulateEvent");
}

// The casts keep the division from being a whole-number one: 300 of 1200 gives 0.25, not 0, and
// 1500 of 1200 is cut to 1. A cost of 0 or less returns before the division.
float UIEventBlockCollectAccumulateEvent::BonusFraction(int total, int cost) {
    if (cost <= 0) return 0;
    return std::clamp(static_cast<float>(total) / static_cast<float>(cost), 0.0f, 1.0f);
}

// True means only that the request went out. The screen is created when the answer comes, so an
// unanswered request opens nothing.
bool UIEventBlockCollectAccumulateEvent::RequestEnter() {
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::EventBlockCollectAccumulateEvent_EnterReq{},
        Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow("UIEventBlockCollectAccumulateEvent");
            auto* screen = row ? EventScreen::Create(*row, res.morethanstageno()) : nullptr;
            // The cast gives null for a null screen too, so a missing row and a screen of another
            // class both end here without a SetInfo.
            if (auto* accumulate = dynamic_cast<UIEventBlockCollectAccumulateEvent*>(screen)) accumulate->SetInfo(res);
        }));
    return true;
}

// Only the captions that do not depend on the answer are set here, once; the amounts and the price
// are written by SetInfo and change with each refill.
void UIEventBlockCollectAccumulateEvent::InitUI() {
    EventScreen::InitUI();
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Title", text("coincollect_title"));
    SetLabelText("Label_TitleShadow", text("coincollect_title"));
    SetLabelText("Label_MyCollectCountDesc", text("coincollect_my"));
    SetLabelText("Label_EventDesc", text("coincollect_inform"));
    SetLabelText("Label_Play", text("text_game_play"));
    SetLabelText("Label_BoosterDesc", text("coincollect_text_3"));
    SetLabelText("Button_Label_BonusReward", text("coincollect_get"));
    SetLabelText("LabeL_Info", text("coincollect_addtext"));
}

// Button_Get is the button in each row whose slot number OnClicked passes to Claim as the row's
// index.
void UIEventBlockCollectAccumulateEvent::MakeRows() { MakeListRows(kFirstRow, "RewardItem{0}", kRows, "Button_Get"); }

void UIEventBlockCollectAccumulateEvent::SetInfo(const Res& res) {
    // The screen's own copy: claims are written into it later, and DrawClaims reads it again
    // without a new answer.
    _res = std::make_shared<Res>(res);
    const auto& bonus = res.bonusreward();
    // The bonus line names its cost plainly; the balance and the progress group their thousands.
    SetLabelText("Label_BonusReward", YUUtils::GetTextFormat("coincollect_text_1", bonus.cost()));
    // The text is not capped as the bar is: at a total of 1500 and a cost of 1200 it names both
    // numbers while the bar just stays full.
    SetLabelText("Label_Progress", Thousands(res.myaccumulateblockcnt()) + "/" + Thousands(bonus.cost()));
    SetProgressBarValue(GetNode(), "Progress_BonusReward", BonusFraction(res.myaccumulateblockcnt(), bonus.cost()));
    SetLabelText("Label_Purchase_Price", engine::Format("x{0}", res.boostcostgem()));
    YUUtils::SetReward(GetNode(), bonus.itempack().itemtype(), bonus.itempack().itemsid(), bonus.itempack().itemqty(),
                       "Texture_BonusReward", "Sprite_BonusReward", "Label_BonusRewardCount", false, "x#0");

    StartPeriod(res.period());
    // Decides the play button and the boost only. The shop rows and the bonus are drawn the same
    // after the end, so what was collected can still be claimed from this screen.
    const bool running = res.period().remainmills() > 0;
    ApplyPlayGate(running);
    // Past the end no boost countdown starts: the price is dimmed, and a boost still counting
    // from before counts on.
    if (running)
        UpdateBooster(res.boostremainmillis());
    else
        SetPurchaseButton(false);

    // The order matters: DrawClaims fills only rows that exist, and the grid is laid out last,
    // when it is settled which rows are on and which are off.
    MakeRows();
    DrawClaims();
    RefreshUITable(GetNode(), "RewardGrid");
}

// Reads nothing but _res and sets both the on and the off state of what it draws, so it can be run
// again at any time to undo a button switched off for a request.
void UIEventBlockCollectAccumulateEvent::DrawClaims() {
    if (!_res) return;
    const Res& res = *_res;
    const auto& bonus = res.bonusreward();
    SetLabelText("Label_MyCollectCount", Thousands(res.myblockcnt()));
    // The bonus is taken once, when the total reaches its cost.
    const bool bonusOpen = res.myaccumulateblockcnt() >= bonus.cost() && !bonus.isrewarded();
    // At a cost of 1200 a total of 1200 already opens it and 1199 does not; once isrewarded is
    // set, no total does.
    SetColliderEnabled("Button_BonusReward", bonusOpen);
    SetSpriteName("Button_Sprite_BonusReward",
                  bonusOpen ? "btn_160_coinCollect_get" : "btn_160_coinCollect_buy_soldOut");
    // Shut, its caption takes the disabled ink of every switched-off button, which reads on
    // the grey sold-out face.
    if (engine::UILabel* caption = SetLabelTint(GetNode(), "Button_Label_BonusReward", kOnText))
        caption->SetDisabledLook(!bonusOpen);

    engine::Node* first = GetControl(kFirstRow);
    engine::Node* parent = first ? first->Parent() : nullptr;
    if (!parent) return;
    // Stops at whichever is smaller, kRows or the rows present. With six rewards the rows 6 and 7
    // are switched off, and a reward past the eighth has no row.
    for (int i = 0; i < kRows && i < static_cast<int>(parent->ChildCount()); ++i) {
        engine::Node* row = parent->Children()[static_cast<size_t>(i)].get();
        row->SetActive(i < res.rewards_size());
        if (i < res.rewards_size()) UpdateListItem(row, res.rewards(i), i);
    }
}

// White leaves the picture's own colours alone, so only the alpha dims it.
void UIEventBlockCollectAccumulateEvent::OnPurchaseButton(bool enabled) {
    SetSpriteTint(GetNode(), "Button_Sprite_Purchase_Currency", engine::Color(1, 1, 1, enabled ? 1 : kDimmedAlpha));
}

void UIEventBlockCollectAccumulateEvent::UpdateListItem(engine::Node* row,
                                                        const ev::EventBlockCollectAccumulateEvent_BlockReward& item,
                                                        int index) {
    const auto& product = item.reward();
    std::string sprite = ItemUtil::GetSpriteName(&product.itempack());
    // Six is the length of "_small": a name ending in "_small" ends in "_big" afterwards, and a
    // name without it is used as it is.
    if (size_t at = sprite.find("_small"); at != std::string::npos) sprite.replace(at, 6, "_big");
    SetSprite(row, "Sprite_Reward_Icon", sprite);
    SetLabelText(row, "Label_Completed", YUUtils::GetText("common_soldout"));
    SetLabelText(row, "Label_Reward_Count", engine::FormatValue(product.itempack().itemqty(), "x#0"));
    SetLabelText(row, "Label_Cost", std::to_string(product.cost()));
    // A maxrewardcnt of -1 stands for no limit and hides the count; otherwise a currewardcnt of 3
    // with a maxrewardcnt of 5 reads "3/5".
    const bool limited = item.maxrewardcnt() != -1;
    SetEnable(row, "Label_Reward_RemainCount", limited);
    if (limited)
        SetLabelText(row, "Label_Reward_RemainCount",
                     std::to_string(item.currewardcnt()) + "/" + std::to_string(item.maxrewardcnt()));
    // The row's state follows isrewarded alone; the counts above are shown but never decide
    // whether it can be tapped.
    SetEnable(row, "Enable", !product.isrewarded());
    SetEnable(row, "Disable", product.isrewarded());
    SetEnableCollider(row, "Button_Get", !product.isrewarded());
}

void UIEventBlockCollectAccumulateEvent::OnBackButtonClicked() {
    // Left by the key, the event is not reopened by the next return to the town.
    EventStateManager::instance().SetEventType(Velmor::Enum::NONE);
    EventScreen::OnBackButtonClicked();
}

// Buttons are told apart by node name. The frame gets each tap first, and one it handles goes no
// further. SlotNum matters for Button_Get alone.
void UIEventBlockCollectAccumulateEvent::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        EventStateManager::instance().SetEventType(Velmor::Enum::NONE);
        OnCloseUI();
    } else if (name == "Button_Play") {
        // Set before the stage is started, so that it is already in place whenever the town looks
        // for it.
        EventStateManager::instance().SetEventType(static_cast<Velmor::Enum::EventType>(kType));
        PlayMainStage([] {
            if (UIGameStart::instance) UIGameStart::instance->GetNode()->AddComponent<UIGameStartEventBlockCollect>();
        });
    } else if (name == "Button_Purchase") {
        if (!_res) return;
        // Each step waits for the one before: BuyBoost calls back, the boost request is answered,
        // BoostBought calls back, and only then does Refresh fetch the new remaining time. The
        // screen may close in between, so the steps hold a Ref and not a plain pointer.
        BuyBoost(_res->boostcostgem(), [self = engine::Ref<UIEventBlockCollectAccumulateEvent>(this)] {
            if (!self) return;
            using BoostRes = ev::EventBlockCollectAccumulateEvent_BoostRes;
            Velmor::NetworkManager::Instance().Request<BoostRes>(
                ev::EventBlockCollectAccumulateEvent_BoostReq{},
                Velmor::Response<BoostRes>::Dispatch(self.Get(), [self](const BoostRes&) {
                    self->BoostBought([self] {
                        if (self) self->Refresh();
                    });
                }));
        });
    } else if (name == "Button_Get") {
        Claim(SlotNum);
    } else if (name == "Button_BonusReward") {
        ClaimBonus();
    }
}

void UIEventBlockCollectAccumulateEvent::Claim(int index) {
    if (!_res || index < 0 || index >= _res->rewards_size()) return;
    // A copy, since the confirmation calls back later and a SetInfo in the meantime replaces _res
    // and the row with it.
    const Velmor::Struct::EventProduct product = _res->rewards(index).reward();
    engine::Ref<UIEventBlockCollectAccumulateEvent> self(this);
    ConfirmClaim(product.itempack(), product.cost(), _res->myblockcnt(), [self, product, index] {
        if (!self) return;
        // The row's button stays off from the sending to the answer or its failure, so that a
        // second tap cannot send the claim twice.
        engine::Node* row = self->GetControl(kFirstRow) ? self->GetControl(kFirstRow)->Parent() : nullptr;
        // Here row is the list and cell the row in it. Without a cell the claim is still sent;
        // there is just no button to switch off.
        engine::Node* cell = row && index < static_cast<int>(row->ChildCount())
                                 ? row->Children()[static_cast<size_t>(index)].get()
                                 : nullptr;
        if (cell) SetEnableCollider(cell, "Button_Get", false);
        // The request can end after the row is gone; the Ref then tests false and the button is
        // left alone.
        engine::Ref<engine::Node> cellRef(cell);
        using RewardRes = ev::EventBlockCollectAccumulateEvent_RewardRes;
        ev::EventBlockCollectAccumulateEvent_RewardReq req;
        // The server is told the product, not the row's position, which has a meaning only in this
        // answer.
        req.set_rewardproductid(product.productid());
        Velmor::NetworkManager::Instance().Request<RewardRes>(
            req,
            Velmor::Response<RewardRes>::Dispatch(self.Get(),
                                                  [self, index](const RewardRes& res) {
                                                      self->Claimed(index, res.reward());
                                                      // ShowReward is given a pointer into the message, so
                                                      // the message has to outlive this handler. The
                                                      // closing callback holds the shared copy and keeps
                                                      // it alive.
                                                      auto granted = std::make_shared<RewardRes>(res);
                                                      self->ShowReward(&granted->reward().reward().itempack(),
                                                                       [self, granted] {
                                                                           if (self) self->Refresh();
                                                                       });
                                                  }),
            Velmor::OnUnanswered(self.Get(), [cellRef](Velmor::RequestEnd) {
                if (cellRef) SetEnableCollider(cellRef.Get(), "Button_Get", true);
            }));
    });
}

void UIEventBlockCollectAccumulateEvent::ClaimBonus() {
    if (!_res || _res->myaccumulateblockcnt() < _res->bonusreward().cost()) return;
    // Off from the sending on: the answer refreshes it, an end without one turns it back on.
    SetColliderEnabled("Button_BonusReward", false);
    using BonusRes = ev::EventBlockCollectAccumulateEvent_BonusRewardRes;
    Velmor::NetworkManager::Instance().Request<BonusRes>(
        ev::EventBlockCollectAccumulateEvent_BonusRewardReq{},
        Velmor::Response<BonusRes>::Dispatch(this,
                                             [this](const BonusRes& res) {
                                                 // Noted at once, so that if the refill goes
                                                 // unanswered DrawClaims still finds the bonus taken
                                                 // and keeps its button shut.
                                                 if (_res) _res->mutable_bonusreward()->set_isrewarded(true);
                                                 auto granted = std::make_shared<BonusRes>(res);
                                                 engine::Ref<UIEventBlockCollectAccumulateEvent> self(this);
                                                 ShowReward(&granted->reward(), [self, granted] {
                                                     if (self) self->Refresh();
                                                 });
                                             }),
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) { SetColliderEnabled("Button_BonusReward", true); }));
}

void UIEventBlockCollectAccumulateEvent::Claimed(int index,
                                                 const ev::EventBlockCollectAccumulateEvent_BlockReward& row) {
    // The answer's row carries the stock after the claim. The balance is the server's to
    // count: it stays as the last enter answer gave it until the refill.
    if (!_res || index < 0 || index >= _res->rewards_size()) return;
    auto* kept = _res->mutable_rewards(index);
    // The list may have been replaced between the sending and the answer, and the index may then
    // name another product. The answer is dropped in that case, and the refill brings the true
    // row.
    if (kept->reward().productid() != row.reward().productid()) return;
    *kept = row;
}

// Sends the same request as RequestEnter, but the answer goes to this open screen instead of
// creating another.
void UIEventBlockCollectAccumulateEvent::Refresh() {
    // A claimed row or the bonus stays off until this refill; a refill that gets no answer
    // draws the claims of the last one again, so that no button is left off for good (the
    // server refuses what is no longer there).
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::EventBlockCollectAccumulateEvent_EnterReq{},
        Velmor::Response<Res>::Dispatch(this, [this](const Res& res) { SetInfo(res); }),
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) { DrawClaims(); }));
}

MABREL_COMPONENT(UIEventBlockCollectAccumulateEvent)
