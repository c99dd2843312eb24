/*
 * Shows an event whose stages yield materials, and exchanges a full set of them for a reward. The
 * server's reply creates the screen, and SetInfo keeps a copy of it and draws the cells, the
 * number of sets and the exchange button. An exchange runs from the click through a confirmation
 * to the reward request, then shows the reward and asks for the state again, so the counts always
 * come from the server. The rules sit in small static functions that the drawing and the requests
 * share.
 */
#include "game/events/screens/ui_dessert_event.h"

#include <algorithm>
#include <string>

#include "common/Struct.pb.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/events/screens/ui_event_leaderboard.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Res = UIDessertEvent::EnterRes;

constexpr const char* kScreen = "UIDessertEvent";
constexpr const char* kPackageScreen = "UI_DessertEventPackage";  // the event's gem package
constexpr const char* kLights[] = {"Sprite_RewardLight", "Sprite_Reward_Star_01", "Sprite_Reward_Star_02"};

// The period counts down to its end date on the game clock.
const bool registered = RegisterSeriesScreen(kScreen, &UIDessertEvent::RequestEnter, "1.1.0_event_common_05") && [] {
    // The row made by the first registration is copied, given another period form and registered
    // again; the && keeps that order.
    EventRow row = *FindEventRow(kScreen);
    row.periodForm = EventRow::PeriodForm::EndDate;
    return RegisterFrameScreen(row);
}();

// Holds the screen that stands open, set by InitUI and cleared by OnDestroy. A static inside a
// function is made on first use, so it does not depend on the order in which files are
// initialised.
engine::Ref<UIDessertEvent>& Open() {
    static engine::Ref<UIDessertEvent> open;
    return open;
}

}  // namespace

void UIDessertEvent::Describe(engine::Type<UIDessertEvent>& type) { type.Base<EventScreen>(); }

const EventRow& UIDessertEvent::Row() const { return *FindEventRow(kScreen); }

UIDessertEvent* UIDessertEvent::Instance() { return Open().Get(); }

bool UIDessertEvent::RequestEnter() {
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::CollectMaterialsNCreateSetEvent_EnterReq{},
        Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow(kScreen);
            auto* screen = row ? EventScreen::Create(*row, res.morethanstageno()) : nullptr;
            if (auto* dessert = dynamic_cast<UIDessertEvent*>(screen)) dessert->SetInfo(res);
        }));
    return true;
}

// ---- rules ---------------------------------------------------------------------------------------

int UIDessertEvent::SetsOf(const EnterRes& res) {
    // -1 means that no count was read yet, so the first one is always taken. Counts of 4, 2 and 5
    // give 4, then 2, then 2: two sets. An empty list returns -1, which ClaimState treats as no
    // set because it is below 1.
    int sets = -1;
    for (const auto& material : res.materials())
        if (sets == -1 || material.count() < sets) sets = material.count();
    return sets;
}

UIDessertEvent::Claim UIDessertEvent::ClaimState(const EnterRes& res) {
    // Tested before the sets, so a player who has used up the exchanges gets AllClaimed even with
    // a full set in hand.
    if (res.maxrewardcnt() == res.currewardcnt()) return Claim::AllClaimed;
    if (SetsOf(res) < 1) return Claim::NoSet;
    return Claim::Claimable;
}

engine::Vec3 UIDessertEvent::CellPosition(int index) {
    // The cells stand in one row, 133.4 apart: index 0 at x -478, index 1 at -344.6, index 7 at
    // 455.8.
    return engine::Vec3(static_cast<float>(index) * 133.4f - 478.f, -189.f, 0);
}

// ---- the fill ------------------------------------------------------------------------------------

void UIDessertEvent::InitUI() {
    EventScreen::InitUI();
    Open() = engine::Ref<UIDessertEvent>(this);
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Title", text("text_event_dessert_1"));
    SetLabelText("Label_Title_Shadow", text("text_event_dessert_1"));
    SetLabelText("Label_Desc", text("text_event_dessert_2"));
    SetLabelText("Label_BakeryInfo", text("text_event_dessert_6"));
    SetLabelText("LabeL_Info", text("desert_add_ballon"));
    // This cell only serves as the source for copies, so it stays hidden and SetInfo switches each
    // copy on.
    SetActive("StageOri", false);
}

void UIDessertEvent::OnDestroy() {
    // Cleared only while it still points here: if a newer screen has entered itself, its reference
    // must outlast the end of the older one.
    if (Open().Get() == this) Open() = {};
    EventScreen::OnDestroy();
}

void UIDessertEvent::PurchasedPackage() { SetActive("Button_Package", false); }

void UIDessertEvent::SetInfo(const EnterRes& res) {
    // Kept because later clicks, the confirmation and unanswered requests all decide from the last
    // reply.
    _res = std::make_shared<EnterRes>(res);
    StartPeriod(res.period());
    SetSpriteName("Sprite_ButtonRewardImg", ItemUtil::GetSpriteName(&res.reward()));
    SetLabelText("Label_ButtonRewardCount", engine::Format("x{0}", res.reward().itemqty()));
    // The event's gem package shows while the server offers it (a build without its screen
    // hides it).
    SetActive("Button_Package", res.openpackage() && Screens::IsRegistered(kPackageScreen));

    dessertCount = SetsOf(res);
    engine::Node* ori = GetControl("StageOri");
    engine::Node* board = GetControl("Stage_Board");
    for (int i = 0; i < res.materials_size() && ori && board; ++i) {
        const auto& material = res.materials(i);
        // A cell is made the first time its index appears and reused by later fills, so position i
        // in the list belongs to material i.
        if (static_cast<int>(lstObjIngredient.size()) <= i) {
            engine::Node* made = engine::Instantiate(*ori, board);
            made->SetName(engine::Format("Stage_{0}", i + 1));
            lstObjIngredient.emplace_back(made);
        }
        engine::Node* cell = lstObjIngredient[static_cast<size_t>(i)].Get();
        // The list holds references, and a cell that is gone is skipped, not made anew.
        if (!cell) continue;
        cell->SetActive(true);
        // The button carries the index from 0; OnClicked adds 1 to get the stage number it asks
        // for.
        BindRowButton(cell->FindDeep("Button_Play", true), i);
        // The pictures count from 1 with two digits: index 0 uses icon_140_bakeryItem_01.
        SetSprite(cell, "Sprite_Ingredients", engine::Format("icon_140_bakeryItem_{0:00}", i + 1));
        const bool none = material.count() < 1;
        SetSprite(cell, "Sprite_Balloon", none ? "frm_140_bakery_count_yellow" : "frm_140_bakery_count_white");
        SetEnable(cell, "Sprite_Alert", none);
        SetLabelTint(cell, "Label_CollectCount", GetColorFromString(none ? "964000" : "b9670f"));
        SetLabelText(cell, "Label_StageNum", engine::Format("STAGE.{0}", material.stageno()));
        SetLabelText(cell, "Label_CollectCount", std::to_string(material.count()));
        cell->SetLocalPosition(CellPosition(i));
    }

    const bool made = dessertCount >= 1;
    SetSpriteName("Sprite_BakeryStateBG", made ? "frm_140_bakery_completed" : "frm_140_bakery_making");
    SetSpriteName("Sprite_BakeryStateMark", made ? "frm_140_bakery_making_done" : "frm_140_bakery_making_alarm");
    SetLabelText("Label_BakeryState", YUUtils::GetText(made ? "text_event_dessert_5" : "text_event_dessert_4"));
    SetLabelTint(GetNode(), "Label_BakeryState", GetColorFromString(made ? "67b709" : "d51010"));
    SetActive("Label_BakeryCount", made);
    if (made) SetLabelText("Label_BakeryCount", std::to_string(dessertCount));
    SetLabelText("Label_BakeryTotalCount", engine::Format("{0}/{1}", res.currewardcnt(), res.maxrewardcnt()));

    const Claim state = ClaimState(res);
    const bool claimable = state == Claim::Claimable;
    // With no full set the button looks dim but can still be pressed, and the click answers with a
    // message. Only AllClaimed switches the collider off.
    SetColliderEnabled("Button_Reward", state != Claim::AllClaimed);
    SetSpriteName("Sprite_ButtonReward", claimable ? "btn_yellow_big" : "btn_dim_big");
    engine::Node* count = GetControl("Label_ButtonRewardCount");
    SetLabelTint(GetNode(), "Label_ButtonRewardCount", GetColorFromString(claimable ? "852b00" : "acacac"));
    // Replaces the quantity written near the top of the fill, so it must come after that.
    if (state == Claim::AllClaimed) SetLabelText("Label_ButtonRewardCount", YUUtils::GetText("text_rank_page_13"));
    // The text moves to x 0 when all is claimed, since the reward picture is then hidden;
    // otherwise it stands at 22.
    if (count) count->SetLocalPosition(engine::Vec3(state == Claim::AllClaimed ? 0 : 22, 2.2f, 0));
    SetActive("Sprite_ButtonRewardImg", state != Claim::AllClaimed);
    if (engine::Node* img = GetControl("Sprite_ButtonRewardImg"))
        if (auto* widget = img->GetComponent<engine::UIWidget>()) widget->SetAlpha(claimable ? 1 : 0.4f);
    for (const char* light : kLights) SetActive(light, claimable);
}

// ---- clicks --------------------------------------------------------------------------------------

void UIDessertEvent::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Play") {
        RequestGameStartPopup(SlotNum + 1);
    } else if (name == "Button_Reward") {
        if (!_res) return;
        // Reached when the button is pressable but no set is complete: the player gets a message
        // and nothing is sent.
        if (dessertCount < 1)
            return MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_event_dessert_popup_1"));
        engine::Ref<UIDessertEvent> self(this);
        const auto& reward = _res->reward();
        MessagePopupManager::instance()->MessageBox(
            YUUtils::GetTextFormat("text_event_dessert_popup_2", ItemUtil::GetItemName(&reward), reward.itemqty()),
            UIAction([self] {
                // The box may be answered after the screen has gone, so the reference is tested
                // before use.
                if (self) self->RequestGetReward();
            }),
            UIAction([] {}));
    } else if (name == "Button_Package") {
        engine::Ref<UIDessertEvent> self(this);
        Screens::Open(kPackageScreen, {.onDone = [self] {
                          if (self) self->PurchasedPackage();
                      }});
    }
}

// This event has no free flag to pass on, hence the empty optional.
void UIDessertEvent::RequestGameStartPopup(int stageNo) { RequestSeriesReady(stageNo, std::nullopt); }

void UIDessertEvent::RequestGetReward() {
    // Checked again because the confirmation stood open in between and the kept reply may have
    // changed.
    if (!_res || ClaimState(*_res) != Claim::Claimable) return;
    using RewardRes = ev::CollectMaterialsNCreateSetEvent_RewardRes;
    engine::Ref<UIDessertEvent> self(this);
    // The lock and the disabled collider hold back a second press while the request runs. An
    // answer lifts the lock but leaves the collider to the refill.
    Lock();
    SetColliderEnabled("Button_Reward", false);
    Velmor::NetworkManager::Instance().Request<RewardRes>(
        ev::CollectMaterialsNCreateSetEvent_RewardReq{},
        Velmor::Response<RewardRes>::Dispatch(this,
                                              [self](const RewardRes& res) {
                                                  self->Unlock();
                                                  // The set's reward in the one-reward popup.
                                                  UIChristmasEventRewardPopup::Open(res.reward(), std::string());
                                                  self->RequestRefreshInfo();
                                              }),
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) {
            Unlock();
            // No answer means no refill either, so the collider is given back here by the same
            // rule that SetInfo uses.
            SetColliderEnabled("Button_Reward", _res && ClaimState(*_res) != Claim::AllClaimed);
        }));
}

void UIDessertEvent::RequestRefreshInfo() {
    engine::Ref<UIDessertEvent> self(this);
    // The claim switched the exchange off until the refill: a refill that does not come gives
    // it back as the last state drew it (the server grants no set twice).
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::CollectMaterialsNCreateSetEvent_EnterReq{},
        Velmor::Response<Res>::Dispatch(this, [self](const Res& res) { self->SetInfo(res); }),
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) {
            SetColliderEnabled("Button_Reward", _res && ClaimState(*_res) != Claim::AllClaimed);
        }));
}

MABREL_COMPONENT(UIDessertEvent)
