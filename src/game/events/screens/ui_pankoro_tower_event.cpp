/*
 * Draws the tower as a recycling list of floors and claims the reward of a cleared one.
 * RequestEnter creates the screen on the server's answer; SetInfo works out the current floor and
 * the rows, then gives the list a callback that draws row i from lstInfo. StateOf turns a floor
 * into a state and LookOf turns the state into pictures and switches. Since rows are reused while
 * scrolling, a change has to go into lstInfo as well as onto the visible row, and that is how a
 * claim is recorded. Claims carry the floor number, not the list index.
 */
#include "game/events/screens/ui_pankoro_tower_event.h"

#include <algorithm>

#include "common/Struct.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/core/sound.h"
#include "game/events/event_stage_state.h"
#include "game/events/screens/event_clips.h"
#include "game/net/network_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/vx_scroll_view.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Res = ev::PankoroTowerEvent_EnterRes;

// These floor numbers fit the rows FloorRows adds when the tower has ten floors: 10 + 1 is the
// battlement and 10 + 2 the roof. A tower of another height needs them changed.
constexpr int kRoofFloor = 12, kBattlementFloor = 11;
constexpr const char* kStampClip = "Label_ReceiveText";
constexpr float kStampSeconds = 0.6f;  // the stamp's clip length: its resting look

// The looks of a floor row by its state.
struct FloorLook {
    const char* background;
    // rewardOn switches the reward button's collider, not its visibility; whether the button shows
    // depends on the floor having a reward.
    bool clearMark, lock, rewardOn;
    const char* rewardBg;
    const char* countColour;
    const char* countEdge;
    bool check;
};
FloorLook LookOf(UIPankoroTowerEvent::FloorState state) {
    using S = UIPankoroTowerEvent::FloorState;
    // Without a default case a compiler can warn when a state is added. Locked and Roof leave the
    // switch for the shared return below, though UpdateRankingList finishes roof rows before
    // asking for a look.
    switch (state) {
        case S::Taken:
            return {"img_140_tower_clear", true, false, false, "btn_140_tower_reward_off", "636363", "dcdcdc", true};
        case S::Claimable:
            return {"img_140_tower_clear", true, false, true, "btn_140_tower_reward_on", "843b00", "fff289", false};
        case S::Open:
            return {"img_140_tower_open", false, false, false, "btn_140_tower_reward_off", "636363", "dcdcdc", false};
        case S::Locked:
        case S::Roof: break;
    }
    return {"img_140_tower_locked", false, true, false, "btn_140_tower_reward_off", "636363", "dcdcdc", false};
}

// Does nothing when the root, the named node or its label is missing. The edge colour goes to the
// label's effect.
void Tint(engine::Node* root, const char* name, const char* colour, const char* edge) {
    engine::Node* node = root ? YUUtils::FindGameObject(root, name) : nullptr;
    auto* label = node ? node->GetComponent<engine::UILabel>() : nullptr;
    if (!label) return;
    label->SetColor(UIBase::GetColorFromString(colour));
    label->SetEffectColor(UIBase::GetColorFromString(edge));
}

// The period counts down to its end date on the game clock.
const bool kRegistered =
    RegisterSeriesScreen("UIPankoroTowerEvent", &UIPankoroTowerEvent::RequestEnter, nullptr) && [] {
        // Runs during static initialisation, after RegisterSeriesScreen has returned true, since
        // && stops otherwise. The row found is copied and the changed copy registered.
        EventRow row = *FindEventRow("UIPankoroTowerEvent");
        row.periodForm = EventRow::PeriodForm::EndDate;
        return RegisterFrameScreen(row);
    }();

}  // namespace

void UIPankoroTowerEvent::Describe(engine::Type<UIPankoroTowerEvent>& type) { type.Base<EventScreen>(); }
MABREL_COMPONENT(UIPankoroTowerEvent)

const EventRow& UIPankoroTowerEvent::Row() const { return *FindEventRow("UIPankoroTowerEvent"); }

// ---- opening ---------------------------------------------------------------------------------

bool UIPankoroTowerEvent::RequestEnter() {
    if (!UIManager::Exists()) return false;
    // Tied to the UIManager because the screen is created inside the handler.
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::PankoroTowerEvent_EnterReq{}, Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow("UIPankoroTowerEvent");
            // The answer's morethanstageno goes to the frame at creation, before SetInfo sees the
            // rest. A missing row or a screen of another type ends as null and the answer is
            // dropped.
            if (auto* screen = dynamic_cast<UIPankoroTowerEvent*>(row ? EventScreen::Create(*row, res.morethanstageno())
                                                                      : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

void UIPankoroTowerEvent::InitUI() {
    EventScreen::InitUI();
    EventClips::Bind(GetNode());
    SetLabelText("Label_Title", YUUtils::GetText("pankoro_tower_main"));
    SetLabelText("Label_Title_dropShadow", YUUtils::GetText("pankoro_tower_main"));
    SetLabelText("Label_ButtonPlay", YUUtils::GetText("text_game_play"));
    // The order matters: the first three texts are the rules and the last three the notes, and the
    // two spans below split the labels the same way.
    const char* descs[] = {"pankoro_tower_text_1",    "pankoro_tower_text_2",    "pankoro_tower_text_3",
                           "pankoro_tower_subtext_1", "pankoro_tower_subtext_2", "pankoro_tower_subtext_3"};
    // Starts as nulls; a label that is not found leaves its slot null.
    engine::UILabel* labels[6] = {};
    for (int i = 0; i < 6; ++i) {
        // Names count from one with two digits: i = 0 gives "Label_Desc_01" and i = 5 gives
        // "Label_Desc_06".
        std::string name = engine::Format("Label_Desc_{0:00}", i + 1);
        SetLabelText(name, YUUtils::GetText(descs[i]));
        engine::Node* node = YUUtils::FindGameObject(GetNode(), name);
        labels[i] = node ? node->GetComponent<engine::UILabel>() : nullptr;
    }
    // The rules and the small notes under them each read at one size, whichever line is longest.
    engine::FitToOneSize(std::span(labels, 3));
    // The fitting comes after the loop because the size depends on the texts already set.
    engine::FitToOneSize(std::span(labels + 3, 3));
    // Left unset when the list is missing; SetInfo then stops before drawing any rows.
    if (engine::Node* list = GetControl("ScrollView")) _scrollView = list->GetComponent<VXUIScrollView>();
}

// ---- the floors --------------------------------------------------------------------------------

int UIPankoroTowerEvent::CurrentFloor(const Res& res) {
    // Takes the first floor not cleared as it comes, without sorting, so the answer must list
    // floors from the bottom up. With floors 1 to 3 cleared the result is 4.
    for (const FloorInfo& info : res.floorinfos())
        if (!info.clear()) return info.floor();
    // No floor has number 0, so no row becomes Open and ScrollRow falls back to the top of the
    // list.
    return 0;
}

std::vector<UIPankoroTowerEvent::FloorInfo> UIPankoroTowerEvent::FloorRows(const Res& res) {
    std::vector<FloorInfo> rows(res.floorinfos().begin(), res.floorinfos().end());
    const int n = res.floorinfos_size();
    // Roof rows take the numbers after the last floor: ten floors give 11 and 12, twelve rows in
    // all. StateOf recognises them by those numbers.
    for (int top = 1; top <= kTopRows; ++top) {
        FloorInfo roof;
        roof.set_floor(n + top);
        roof.mutable_reward()->set_itemtype(Velmor::Enum::UNKNOWN_ITEM);
        rows.push_back(roof);
    }
    // Highest first puts the roof at index 0 and, with ten floors, floor 4 at index 8.
    std::sort(rows.begin(), rows.end(), [](const FloorInfo& a, const FloorInfo& b) { return a.floor() > b.floor(); });
    return rows;
}

int UIPankoroTowerEvent::ScrollRow(const std::vector<FloorInfo>& rows, int floor) {
    // With twelve rows, floor 4 stands at index 8 and the list opens at 6. Floor 10, at index 2,
    // gives 0, and a floor not found gives -3, raised to 0.
    int k = -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].floor() == floor) k = static_cast<int>(i);
    return std::max(k - 2, 0);
}

UIPankoroTowerEvent::FloorState UIPankoroTowerEvent::StateOf(const FloorInfo& info, int current, int rowCount) {
    // Tested first, because a roof row is not cleared and would otherwise read as Locked. With
    // twelve rows the limit is 10, so 11 and 12 are roofs; this needs floors numbered from 1
    // without gaps.
    if (info.floor() > rowCount - kTopRows) return FloorState::Roof;
    // A cleared floor is Taken or Claimable whatever the current floor is.
    if (info.clear()) return info.rewarded() ? FloorState::Taken : FloorState::Claimable;
    return info.floor() == current ? FloorState::Open : FloorState::Locked;
}

void UIPankoroTowerEvent::SetInfo(const Res& res) {
    _res = std::make_shared<Res>(res);
    EventStageState::Tower::clearPlusMoveCnt = res.clearplusmovecnt();
    StartPeriod(res.period());
    // Asked after StartPeriod, which has just been given the answer's period.
    if (PeriodOver()) SetPlayOff();
    // Both values must be in place before the list is initialised, since the callback reads them
    // to draw a row.
    curFloor = CurrentFloor(res);
    lstInfo = FloorRows(res);
    VXUIScrollView* view = _scrollView.Get();
    if (!view) return;
    // Puts the panel back to an unscrolled position before the list is set up on it.
    if (auto* panel = view->GetNode()->GetComponent<engine::UIPanel>()) panel->SetClipOffset(engine::Vec2(0, 0));
    view->RefreshTransform();
    // The callback holds this screen's plain pointer, so the list must not call it once the screen
    // is gone.
    view->Init(static_cast<int>(lstInfo.size()),
               [this](VXUIListItem* item, int index) { UpdateListItem(item, index); });
    StartRoutine(JumpToCurrent(ScrollRow(lstInfo, curFloor)));
}

engine::Routine UIPankoroTowerEvent::JumpToCurrent(int row) {
    // The list measures its moves from where it stood when it started: jump once it has.
    co_await engine::NextFrame();
    // Looked up again after the wait, as the list may have been destroyed during that frame.
    if (VXUIScrollView* view = _scrollView.Get()) view->MoveToRatioItemImmediately(static_cast<float>(row));
}

// Takes the tap away and greys the button; nothing in this class turns it on again.
void UIPankoroTowerEvent::SetPlayOff() {
    SetColliderEnabled("Button_Play", false);
    SetSpriteName("Sprite_ButtonPlay", "btn_dim_big");
    SetLabelTint(GetNode(), "Label_ButtonPlay", GetColorFromString("acacac"));
}

void UIPankoroTowerEvent::UpdateListItem(VXUIListItem* item, int index) {
    // The list may ask for an index outside the rows; such a request is ignored.
    if (!item || index < 0 || index >= static_cast<int>(lstInfo.size())) return;
    UpdateRankingList(item->GetNode(), lstInfo[static_cast<size_t>(index)]);
}

void UIPankoroTowerEvent::UpdateRankingList(engine::Node* row, const FloorInfo& info) {
    // The row count includes the two roof rows, as StateOf expects.
    const FloorState state = StateOf(info, curFloor, static_cast<int>(lstInfo.size()));
    // A claimed floor carries the received stamp, at rest; a recycled row loses one it showed.
    if (state == FloorState::Taken)
        MarkReceived(row, false);
    else
        SetEnable(row, "ReceiveTextAnimRoot", false);
    // A roof row shows only its background here, so the parts a recycled floor row may have left
    // on are switched off.
    if (state == FloorState::Roof) {
        if (info.floor() == kRoofFloor) SetSprite(row, "Sprite_TowerBG", "img_140_tower_topDeco_02");
        if (info.floor() == kBattlementFloor) SetSprite(row, "Sprite_TowerBG", "img_140_tower_topDeco");
        for (const char* part : {"Sprite_Clear", "Sprite_Lock", "Label_Floor", "Button_Reward"})
            SetEnable(row, part, false);
        SetEnable(row, "Sprite_TowerBG", true);
        return;
    }
    // Switched on again because the same row may have shown a roof before.
    SetEnable(row, "Label_Floor", true);
    SetLabelText(row, "Label_Floor", engine::Format("{0}F", info.floor()));
    const bool hasReward = info.reward().itemtype() != Velmor::Enum::UNKNOWN_ITEM;
    SetEnable(row, "Button_Reward", hasReward);
    if (hasReward) SetSprite(row, "Sprite_RewardIcon", ItemUtil::GetSpriteName(&info.reward()));
    SetLabelText(row, "Label_RewardCount", engine::Format("x{0}", info.reward().itemqty()));
    // For a taken floor this sets the same reward look that MarkReceived has just set; keep the
    // values in LookOf and MarkReceived equal, or the row will look different once it is redrawn.
    const FloorLook look = LookOf(state);
    SetSprite(row, "Sprite_TowerBG", look.background);
    SetEnable(row, "Sprite_Clear", look.clearMark);
    SetEnable(row, "Sprite_Lock", look.lock);
    // A tap can reach the reward button of a claimable floor alone; in the other states the
    // collider is off.
    SetEnableCollider(row, "Button_Reward", look.rewardOn);
    SetSprite(row, "Sprite_RewardBG", look.rewardBg);
    Tint(row, "Label_RewardCount", look.countColour, look.countEdge);
    SetEnable(row, "Sprite_RewardCheck", look.check);
    // Bound again on each draw, as a recycled row now stands for another floor. The number comes
    // back as SlotNum and goes to the server as the floor.
    if (engine::Node* button = YUUtils::FindGameObject(row, "Button_Reward")) BindRowButton(button, info.floor());
}

// ---- clicks ------------------------------------------------------------------------------------

void UIPankoroTowerEvent::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj || !GetClickable()) return;
    UIBase::OnClicked(obj, SlotNum);
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Play") {
        RequestGameStartPopup();
    } else if (name == "Button_Reward") {
        RequestReward(SlotNum);
    }
}

void UIPankoroTowerEvent::RequestGameStartPopup() {
    // Every climb starts on floor 1; the ready request names no floor.
    RequestSeriesReady(1, std::nullopt);
}

void UIPankoroTowerEvent::RequestReward(int floor) {
    ev::PankoroTowerEvent_RewardReq req;
    req.set_floor(floor);
    Lock();
    Velmor::NetworkManager::Instance().Request<ev::PankoroTowerEvent_RewardRes>(
        req,
        Velmor::Response<ev::PankoroTowerEvent_RewardRes>::Dispatch(
            this,
            [this, floor](const ev::PankoroTowerEvent_RewardRes&) {
                Unlock();
                // The stored floor is marked before the row is touched, so that scrolling away and
                // back draws it as Taken.
                for (FloorInfo& info : lstInfo)
                    if (info.floor() == floor) info.set_rewarded(true);
                // The row is looked up now and not kept from the tap, because it may have been
                // reused during the wait. A null row is ignored by MarkReceived.
                ShowReceived(RowOfFloor(floor));
            }),
        UnlockOnUnanswered());
}

engine::Node* UIPankoroTowerEvent::RowOfFloor(int floor) {
    VXUIScrollView* view = _scrollView.Get();
    if (!view) return nullptr;
    // The list can have no item for a floor at the moment; the result is then null.
    for (int i = 0; i < static_cast<int>(lstInfo.size()); ++i)
        if (lstInfo[static_cast<size_t>(i)].floor() == floor)
            if (VXUIListItem* item = view->GetItem(i)) return item->GetNode();
    return nullptr;
}

void UIPankoroTowerEvent::ShowReceived(engine::Node* row) { MarkReceived(row, true); }

// The stamp lands when the claim is answered; a row drawn later shows it as it ends.
void UIPankoroTowerEvent::MarkReceived(engine::Node* row, bool land) {
    if (!row) return;
    SetEnable(row, "ReceiveTextAnimRoot", true);
    if (engine::Node* stamp = YUUtils::FindGameObject(row, "ReceiveTextAnimRoot"))
        if (auto* anim = stamp->GetComponent<engine::ClipPlayer>()) {
            if (land) {
                anim->Play(kStampClip);
            } else {
                // Stopped first, so that a clip still running on a reused row does not carry on
                // from the sampled pose.
                anim->Stop();
                anim->Sample(kStampClip, kStampSeconds);
            }
        }
    // After a claim the row is not redrawn, so the taken look is put on by hand from here down,
    // starting with the collider, which stops a second tap.
    SetEnableCollider(row, "Button_Reward", false);
    SetLabelText(row, "Label_ReceiveText", YUUtils::GetText("1.1.0_event_stage_space_8"));
    SetSprite(row, "Sprite_RewardBG", "btn_140_tower_reward_off");
    Tint(row, "Label_RewardCount", "636363", "dcdcdc");
    SetEnable(row, "Sprite_RewardCheck", true);
}
