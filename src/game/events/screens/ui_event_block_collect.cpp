/*
 * Shows an event screen where collected blocks are traded for rewards laid out along a winding
 * road. RequestEnter asks the server for the event's state and opens the screen with the answer.
 * SetInfo keeps a copy of that answer and redraws everything from it, and the click handlers later
 * read prices, the block count and rewards from the same copy. Claiming a reward or buying a boost
 * ends in a fresh answer that goes through SetInfo again, so the display follows the server and is
 * not adjusted locally.
 */
#include "game/events/screens/ui_event_block_collect.h"

#include <algorithm>
#include <string>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/core/node.h"
#include "game/app/event_state_manager.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/yu_utils.h"

namespace {

using Res = Velmor::Event::EventBlockCollectNExchangeEvent_EnterRes;
// Written when a stage is started from this screen and cleared when the player leaves it by the
// close button or the back key.
constexpr const char* kCustomReturn = "UIEventBlockCollect";
// Used twice: MakeRows builds the list from this row, and SetInfo finds the list's parent through
// it.
constexpr const char* kFirstRow = "Reward (1)";

// The row's first place sits at the road's top left.
constexpr float kLeft = -2 * UIEventBlockCollect::kStepX;
constexpr float kTop = UIEventBlockCollect::kStepY;
constexpr float kArrowSide = 51, kArrowDrop = -60;

}  // namespace

void UIEventBlockCollect::Describe(engine::Type<UIEventBlockCollect>& type) { type.Base<EventScreen>(); }

const EventRow& UIEventBlockCollect::Row() const { return *FindEventRow("UIEventBlockCollect"); }

// Maps a list index to its spot on the road. Index kPerRow gives group 1, column 0 and x = kPerRow
// - 1, so it lies directly beneath the last place of the row above, where the downward arrow
// leads.
UIEventBlockCollect::Place UIEventBlockCollect::PlaceOf(int index) {
    const int group = index / kPerRow, column = index % kPerRow;
    // Even rows run left to right, odd ones back; the last place of a row points down.
    const int x = group % 2 == 0 ? column : kPerRow - 1 - column;
    // Column 0 of an even row lies two steps left of centre and column 2 at x = 0. Groups 0, 1 and
    // 2 get y = kStepY, 0 and -kStepY.
    Place place{kLeft + x * kStepX, kTop - group * kStepY, 0, 0, 0};
    if (column == kPerRow - 1) {
        place.arrowY = kArrowDrop;
        place.arrowAngle = 90;
    } else if (group % 2 == 0) {
        place.arrowX = kArrowSide;
        place.arrowAngle = 180;
    } else {
        // The angle stays 0 here: unrotated serves the leftward rows, 180 the rightward ones.
        place.arrowX = -kArrowSide;
    }
    return place;
}

// True means only that the request was sent; the screen appears later, when the answer comes.
// False means there is no UI manager to receive it.
bool UIEventBlockCollect::RequestEnter() {
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Event::EventBlockCollectNExchangeEvent_EnterReq{},
        Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow("UIEventBlockCollect");
            // A missing event row or a screen of another type leaves the pointer null, and the
            // answer is then dropped.
            if (auto* screen = dynamic_cast<UIEventBlockCollect*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

// Runs on each SetInfo, refreshes included. Positions are set absolutely, not added to, so
// repeating it leaves the road where it was.
void UIEventBlockCollect::MakeRows() {
    engine::Node* parent = MakeListRows(kFirstRow, "Reward ({0})", kPlaces, "Button_Get");
    if (!parent) return;
    for (int i = 0; i < kPlaces && i < static_cast<int>(parent->ChildCount()); ++i) {
        // The child order is taken as the reward order: SetInfo fills the rows by the same index.
        engine::Node* row = parent->Children()[static_cast<size_t>(i)].get();
        Place place = PlaceOf(i);
        row->SetLocalPosition(engine::Vec3(place.x, place.y, 0));
        if (engine::Node* arrow = row->FindDeep("Sprite_Arrow", true)) {
            arrow->SetLocalPosition(engine::Vec3(place.arrowX, place.arrowY, 0));
            arrow->SetLocalRotation(place.arrowAngle);
        }
    }
}

void UIEventBlockCollect::SetInfo(const Res& res) {
    // Clicks arrive long after the answer has been handled, so the screen needs its own copy.
    _res = std::make_shared<Res>(res);
    StartPeriod(res.period());
    auto text = [](const char* key) { return YUUtils::GetText(key); };
    SetLabelText("Label_Title", text("event_clover_block_collect_1"));
    SetLabelText("Label_Title_Shadow", text("event_clover_block_collect_1"));
    SetLabelText("Label_MyCollectCountDesc", text("event_clover_block_collect_2"));
    SetLabelText("Label_MyCollectCount", std::to_string(res.myblockcnt()));
    SetLabelText("Label_Kobble_Desc", text("event_clover_block_collect_3"));
    SetLabelText("Label_BoosterDesc", text("text_collect_boost_1"));
    SetLabelText("LabeL_Info", text("collect_add_ballon"));
    SetLabelText("Label_Play", text("text_game_play"));
    SetLabelText("Label_Purchase_Price", std::to_string(res.boostcostgem()));

    const bool running = res.period().remainmills() > 0;
    ApplyPlayGate(running);
    // Past the end no boost countdown starts: the price is dimmed, and a boost still counting
    // from before counts on.
    if (running)
        UpdateBooster(res.boostremainmillis());
    else
        SetPurchaseButton(false);

    MakeRows();
    // The first reward not yet taken. With rewards 0 and 1 taken, current is 2; with all taken it
    // stays -1, matches no row, and no place is highlighted or tappable.
    int current = -1;
    for (int i = 0; i < res.rewards_size(); ++i)
        if (!res.rewards(i).isrewarded()) {
            current = i;
            break;
        }
    // This lookup must follow MakeRows, which sets up the rows it walks.
    engine::Node* first = GetControl(kFirstRow);
    engine::Node* parent = first ? first->Parent() : nullptr;
    if (!parent) return;
    for (int i = 0; i < kPlaces; ++i) {
        engine::Node* row = parent->Children()[static_cast<size_t>(i)].get();
        // Places past the end of a shorter list stand empty.
        row->SetActive(i < res.rewards_size());
        // With three rewards, places 0 and 1 keep their arrows and place 2 has none. In a list
        // longer than kPlaces, only the first kPlaces rewards are shown.
        if (i < res.rewards_size()) UpdateListItem(row, res.rewards(i), i, i == current);
        // The road ends at its last place.
        SetEnable(row, "Sprite_Arrow", i + 1 < std::min(res.rewards_size(), kPlaces));
    }
}

void UIEventBlockCollect::UpdateListItem(engine::Node* row, const Velmor::Struct::EventProduct& product, int index,
                                         bool isCurrent) {
    const auto& pack = product.itempack();
    YUUtils::SetReward(row, pack.itemtype(), pack.itemsid(), pack.itemqty(), "Texture_Char", "Sprite_Reward_Icon",
                       "Label_Reward_Count", false, "x#0", "FFFFFFFF");
    SetLabelText(row, "Label_Completed", YUUtils::GetText("text_complete"));
    SetLabelText(row, "Label_Cost", std::to_string(product.cost()));
    SetEnable(row, "Enable", !product.isrewarded());
    SetEnable(row, "Disable", product.isrewarded());
    SetSprite(row, "Sprite_Bg", isCurrent ? "img_130_clover_cell_select" : "img_130_clover_cell_on");
    SetSprite(row, "Sprite_Arrow", isCurrent ? "img_130_clover_cell_select_tail" : "img_130_clover_cell_on_tail");
    // Only the current place takes a tap, so rewards go strictly in list order.
    SetEnableCollider(row, "Button_Get", isCurrent);
}

void UIEventBlockCollect::OnBackButtonClicked() {
    // Left by the key, the screen is not reopened by the next return to the town.
    EventStateManager::instance().customEventType.clear();
    EventScreen::OnBackButtonClicked();
}

void UIEventBlockCollect::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    // Clicks the shared frame handles stop here, before the names below are compared.
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        EventStateManager::instance().customEventType.clear();
        OnCloseUI();
    } else if (name == "Button_Play") {
        // Set before the stage starts, and left set while the player is away from this screen.
        EventStateManager::instance().customEventType = kCustomReturn;
        PlayMainStage([] {
            if (UIGameStart::instance) UIGameStart::instance->GetNode()->AddComponent<UIGameStartEventBlockCollect>();
        });
    } else if (name == "Button_Purchase") {
        // Until the first SetInfo there is no price to offer.
        if (!_res) return;
        // The purchase step may call back after the screen is gone, so the lambda holds a Ref and
        // tests it before use.
        BuyBoost(_res->boostcostgem(), [self = engine::Ref<UIEventBlockCollect>(this)] {
            if (!self) return;
            // The lock is released by the answer, or by the UnlockOnUnanswered handler when none
            // comes.
            self->Lock();
            Velmor::NetworkManager::Instance().Request<Velmor::Event::EventBlockCollectNExchangeEvent_BoostRes>(
                Velmor::Event::EventBlockCollectNExchangeEvent_BoostReq{},
                Velmor::Response<Velmor::Event::EventBlockCollectNExchangeEvent_BoostRes>::Dispatch(
                    self.Get(),
                    [self](const Velmor::Event::EventBlockCollectNExchangeEvent_BoostRes&) {
                        self->Unlock();
                        // The refresh waits for BoostBought to call back, and tests the screen
                        // again because it may have closed meanwhile.
                        self->BoostBought([self] {
                            if (self) self->Refresh();
                        });
                    }),
                self->UnlockOnUnanswered());
        });
    } else if (name == "Button_Get") {
        Claim(SlotNum);
    }
}

// The index is the clicked slot number. Only its range is checked here: with three rewards, 0 to 2
// pass. The order of claiming rests on the collider set in UpdateListItem.
void UIEventBlockCollect::Claim(int index) {
    if (!_res || index < 0 || index >= _res->rewards_size()) return;
    // For this row no clicks from the sending to the refresh after the popup; every end
    // without an answer gives them back.
    ClaimProduct<Velmor::Event::EventBlockCollectNExchangeEvent_RewardReq,
                 Velmor::Event::EventBlockCollectNExchangeEvent_RewardRes,
                 Velmor::Event::EventBlockCollectNExchangeEvent_EnterReq, Res>(
        _res->rewards(index), _res->myblockcnt(), [this](const Res& res) { SetInfo(res); });
}

// Asks for the event state anew and redraws the open screen through SetInfo, without creating a
// second one as RequestEnter would.
void UIEventBlockCollect::Refresh() {
    Reenter<Velmor::Event::EventBlockCollectNExchangeEvent_EnterReq, Res>([this](const Res& res) { SetInfo(res); },
                                                                          Row().claimLocks);
}

MABREL_COMPONENT(UIEventBlockCollect)
