/*
 * Shows two events side by side, each on its own panel, with one reward button beneath them that
 * opens once both are complete. RequestEnter asks the server; the answer creates the screen from
 * its registered row and goes to SetInfo, which stores the claim flags, fills each panel through
 * UpdateEvent and then sets the button. The flags are shared by UpdateButton, OnClicked and
 * RequestGetReward. The panel number picks a panel's texts and picture, and comes back as the slot
 * number when its play button is clicked.
 */
#include "game/events/screens/ui_cartoon_stage_n_stage_continuous_clear_event.h"

#include "common/Struct.pb.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/label.h"
#include "game/core/date_time.h"
#include "game/core/time_manager.h"
#include "game/events/screens/ui_cartoon_stage_event.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

namespace ev = Velmor::Event;
using Res = UICartoonStageNStageContinuousClearEvent::EnterRes;
using Hub = StageSeriesHub;

constexpr int kCartoonPanel = 1, kLadderPanel = 2;
constexpr float kTickSeconds = 1;

const engine::Color kRewardOn = UIBase::GetColorFromString("A0471D");
// A switched-off claim reads in the ink of every other greyed button: pale grey on the grey
// face could not be read.
const engine::Color kRewardOff = engine::UILabel::kDisabledInk;

// The panels' faces and texts by index.
struct PanelRow {
    const char* title;    // "Label_Title", its shadow and "Label_Bonus_Desc"
    const char* subject;  // "Label_Subject"
    const char* sprite;   // the panel's picture
};
// The order must follow the panel numbers: panel 1 reads entry 0 and panel 2 reads entry 1.
constexpr PanelRow kPanels[] = {
    {"text_combined_main_1", "text_combined_main_2", "frm_230_cartoon_island_screen_1"},
    {"text_combined_main_3", "text_combined_main_4", "frm_230_cartoon_island_screen_2"},
};

// The initialiser is here for its side effect: it registers the row under kScreenClass, the key by
// which Row and RequestEnter find it again.
const bool registered = RegisterFrameScreen(EventRow{
    .screenClass = Hub::kScreenClass,
    .templateName = Hub::kTemplateName,
    .eventType = Hub::kEventType,
    .lobbyButton = Hub::kLobbyButton,
    .requestEnter = &UICartoonStageNStageContinuousClearEvent::RequestEnter,
    .periodForm = EventRow::PeriodForm::Remaining,
    .periodLabel = "Label_Period",
    .endText = "1.1.0_event_common_15",
    .minimumStage = false,
    .statusBar = EventRow::StatusBar::Hidden,
    .openAnimation = true,
    .returnBy = EventRow::Return::None,
    .playStage = EventRow::PlayStage::Current,
    .skipQuest = false,
    .playGate = EventRow::PlayGate::None,
    .claimTitle = "text_combined_title",
    .claimLocks = true,
});

}  // namespace

void UICartoonStageNStageContinuousClearEvent::Describe(engine::Type<UICartoonStageNStageContinuousClearEvent>& type) {
    type.Base<EventScreen>();
}

const EventRow& UICartoonStageNStageContinuousClearEvent::Row() const { return *FindEventRow(Hub::kScreenClass); }

// True means only that the request was handed over, not that a screen will open; false means there
// was no UIManager and nothing was sent.
bool UICartoonStageNStageContinuousClearEvent::RequestEnter() {
    if (!UIManager::Exists()) return false;
    Velmor::NetworkManager::Instance().Request<Res>(
        ev::CartoonStageNStageContinuousClearEvent_EnterReq{},
        Velmor::Response<Res>::Dispatch(UIManager::instance(), [](const Res& res) {
            const EventRow* row = FindEventRow(Hub::kScreenClass);
            // Without a row the pointer is null, and a screen of another class casts to null; in
            // both cases the answer is dropped.
            if (auto* screen =
                    dynamic_cast<UICartoonStageNStageContinuousClearEvent*>(row ? EventScreen::Create(*row) : nullptr))
                screen->SetInfo(res);
        }));
    return true;
}

void UICartoonStageNStageContinuousClearEvent::InitUI() {
    EventScreen::InitUI();
    SetLabelText("Label_Main_Title", YUUtils::GetText("text_combined_title"));
    SetLabelText("Label_Main_Title_Shadow", YUUtils::GetText("text_combined_title"));
    SetLabelText("Label_Main_Desc", YUUtils::GetText("text_combined_main_6"));
    // (Each panel has a "Label_Bonus_Desc" of its own.)
    SetLabelText(GetControl("Bonus"), "Label_Bonus_Desc", YUUtils::GetText("text_combined_main_7"));
    SetLabelText("Label_Button_Reward", YUUtils::GetText("text_post_005"));
}

// A count past its maximum also passes, but both events must get there: 10 of 10 beside 6 of 7
// gives false.
bool UICartoonStageNStageContinuousClearEvent::AllCompleted(const EnterRes& res) {
    return res.cartooncurstagecnt() >= res.cartoonmaxstagecnt() &&
           res.stagecontinuouscurstagecnt() >= res.stagecontinuousmaxstagecnt();
}

// Only the two flags are kept from the answer. Periods and counts go straight to the panels, so
// drawing a panel again needs another answer.
void UICartoonStageNStageContinuousClearEvent::SetInfo(const EnterRes& res) {
    isRewarded = res.rewarded();
    isAllCompleted = AllCompleted(res);
    UpdateEvent(GetControl("Sprite_Cartoon_1"), kCartoonPanel, res.cartoonperiod(), res.cartooncurstagecnt(),
                res.cartoonmaxstagecnt());
    UpdateEvent(GetControl("Sprite_Cartoon_2"), kLadderPanel, res.stagecontinuousclearperiod(),
                res.stagecontinuouscurstagecnt(), res.stagecontinuousmaxstagecnt());
    UpdateButton();
}

void UICartoonStageNStageContinuousClearEvent::UpdateEvent(engine::Node* go, int index,
                                                           const Velmor::Struct::Period& period, int curCount,
                                                           int maxCount) {
    // Guards the kPanels lookup below, which has entries for 1 and 2 only.
    if (!go || index < 1 || index > 2) return;
    SetLabelText(go, "Label_Bonus_Count", YUUtils::GetTextFormat("text_combined_main_8", curCount, maxCount));
    // No start time, or time still left until the start, means the event is not open yet: a start
    // 5000 ms away takes this branch. Returning here binds no play button and starts no countdown.
    if (period.startepochmills() < 1 || period.startremainmills() > 0) {
        SetEnable(go, "Anchor_Enable", false);
        SetSprite(go, go->Name(), "frm_230_cartoon_island_screen_comingsoon");
        SetLabelText(go, "Label_Period", YUUtils::GetText("text_combined_main_5"));
        return;
    }
    SetEnable(go, "Anchor_Enable", true);
    const PanelRow& row = kPanels[index - 1];
    for (const char* label : {"Label_Title", "Label_Title_Shadow", "Label_Bonus_Desc"})
        SetLabelText(go, label, YUUtils::GetText(row.title));
    SetLabelText(go, "Label_Subject", YUUtils::GetText(row.subject));
    SetSprite(go, go->Name(), row.sprite);
    if (engine::Node* play = YUUtils::FindGameObject(go, "Button_Play")) {
        SetLabelText(play, "Label_Button_Play", YUUtils::GetText("text_game_play"));
        // Both panels call their button "Button_Play", so the index bound here is what lets
        // OnClicked tell them apart.
        BindRowButton(play, index);
    }
    // The remaining time becomes a fixed end on the KrNow clock: 90000 ms left at time T ends at T
    // + 90000. With nothing left, the ended text is set at once and no routine starts.
    if (period.remainmills() > 0)
        StartRoutine(
            CountPanel(engine::Ref<engine::Node>(go), EpochMillis(TimeManager::KrNow()) + period.remainmills()));
    else
        SetLabelText(go, "Label_Period", YUUtils::GetText("1.1.0_event_common_15"));
}

// The time left is worked out from the clock on each pass, so late ticks do not add up. With 2500
// ms left the label is drawn three times, about a second apart, and the fourth check ends the
// loop.
engine::Routine UICartoonStageNStageContinuousClearEvent::CountPanel(engine::Ref<engine::Node> panel,
                                                                     int64_t endMillis) {
    while (panel && EpochMillis(TimeManager::KrNow()) < endMillis) {
        SetLabelText(panel.Get(), "Label_Period", PeriodText(endMillis - EpochMillis(TimeManager::KrNow())));
        co_await engine::Seconds(kTickSeconds);
    }
    // The loop also ends when the panel has gone during a wait, so the reference is tested again
    // before the text is written.
    if (panel) SetLabelText(panel.Get(), "Label_Period", YUUtils::GetText("1.1.0_event_common_15"));
}

void UICartoonStageNStageContinuousClearEvent::UpdateButton() {
    // Collider, picture and ink all follow this one flag, so the button cannot look ready while
    // its collider is off.
    const bool on = !isRewarded && isAllCompleted;
    SetColliderEnabled("Button_Reward", on);
    SetSpriteName("Sprite_Button_Reward", on ? "btn_130_valentine_on" : "btn_140_bakery_play_dim");
    SetLabelTint(GetNode(), "Label_Button_Reward", on ? kRewardOn : kRewardOff);
}

void UICartoonStageNStageContinuousClearEvent::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (HandleFrameClick(obj)) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Play") {
        if (SlotNum == kLadderPanel) UIGameStartStageContinuousClearEvent::RequestEnter();
        if (SlotNum == kCartoonPanel) UICartoonStageEvent::RequestEnter();
    } else if (name == "Button_Reward") {
        // The condition of UpdateButton is tested again, so that the claim depends on the flags
        // and not on the collider alone.
        if (!isRewarded && isAllCompleted) RequestGetReward();
    }
}

void UICartoonStageNStageContinuousClearEvent::RequestGetReward() {
    using RewardRes = ev::CartoonStageNStageContinuousClearEvent_RewardRes;
    engine::Ref<UICartoonStageNStageContinuousClearEvent> self(this);
    auto granted = [self](const RewardRes& res) {
        self->Unlock();
        // Set before UpdateButton reads it, so the button is already dimmed when the reward is
        // shown.
        self->isRewarded = true;
        self->UpdateButton();
        // ShowReward gets a pointer, while res is only a reference parameter. The empty callback
        // captures the shared copy, which keeps the reward alive for as long as the callback is
        // held.
        auto reward = std::make_shared<RewardRes>(res);
        self->ShowReward(&reward->reward(), [reward] {});
    };
    Lock();
    Velmor::NetworkManager::Instance().Request<RewardRes>(ev::CartoonStageNStageContinuousClearEvent_RewardReq{},
                                                          Velmor::Response<RewardRes>::Dispatch(this, granted),
                                                          UnlockOnUnanswered());
}

MABREL_COMPONENT(UICartoonStageNStageContinuousClearEvent)
