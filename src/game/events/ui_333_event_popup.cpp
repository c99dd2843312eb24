/*
 * Runs two popups that are filled from outside once they exist. In the first, SetPeriodInfo turns
 * the remaining time into an end time and starts CountDown, which redraws the period label until
 * then and leaves the end text. The second picks its sentence by whether the last reward has been
 * reached. Both close through OnCloseUI from their own button.
 */
#include "game/events/ui_333_event_popup.h"

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/values/format.h"
#include "game/core/date_time.h"
#include "game/core/sound.h"
#include "game/core/time_manager.h"
#include "game/events/event_period.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {
constexpr const char* kEndText = "1.1.0_event_common_15";

// The end time is built from this clock and compared with it again, so any zone offset cancels
// out; a different clock on one side would shift the countdown.
int64_t NowMillis() { return EpochMillis(TimeManager::KrNow()); }
}  // namespace

// ---- the event popup ------------------------------------------------------------------------------

void UI333EventPopup::Describe(engine::Type<UI333EventPopup>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UI333EventPopup)

void UI333EventPopup::InitUI() {
    // Labels 01 to 04 take texts 3 to 6, hence i + 2. Label 05 needs a stage number and waits for
    // SetMaxStageNo.
    for (int i = 1; i <= 4; ++i)
        SetLabelText(engine::Format("Label_EventDesc_0{0}", i),
                     YUUtils::GetText(engine::Format("1.1.0_event_333_{0}", i + 2)));
    Sound::Play("sfx_001");
}

void UI333EventPopup::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj && obj->Name() == "Button_Close") OnCloseUI();
}

void UI333EventPopup::OnCloseUI() {
    // The sound sits here and not in OnClicked, so it plays whichever way the closing is reached.
    Sound::Play("sfx_002");
    UIBase::OnCloseUI();
}

void UI333EventPopup::SetPeriodInfo(int64_t remainMills) {
    // The old countdown has to stop first, or two routines would write the same label when the
    // period is set again.
    if (_period) StopRoutine(*_period);
    _period.reset();
    if (remainMills < 1) {
        SetLabelText("Label_Period", YUUtils::GetText(kEndText));
        return;
    }
    _period = std::make_shared<engine::RoutineHandle>(StartRoutine(CountDown(NowMillis() + remainMills)));
}

engine::Routine UI333EventPopup::CountDown(int64_t endMillis) {
    // Waiting against a fixed end keeps late wake-ups from adding up. With 2500 ms left the label
    // is drawn at about 0, 1 and 2 seconds, and the end text comes at about 3.
    while (NowMillis() < endMillis) {
        SetLabelText("Label_Period", EventPeriod::Text(endMillis - NowMillis()));
        co_await engine::Seconds(1.0f);
    }
    SetLabelText("Label_Period", YUUtils::GetText(kEndText));
}

void UI333EventPopup::SetRewardInfo(int curRewardCnt, int maxRewardCnt) {
    // Two rewards of five read as 6/15, since each stands for three victories.
    SetLabelText("Label_RewardCount", engine::Format("[c][fff951]{0}[-][/c]/{1}", curRewardCnt * kVictoriesPerReward,
                                                     maxRewardCnt * kVictoriesPerReward));
}

void UI333EventPopup::SetMaxStageNo(int maxStageNo) {
    SetLabelText("Label_EventDesc_05", YUUtils::GetTextFormat("text_333_revise_1", maxStageNo));
}

// ---- the reward popup -----------------------------------------------------------------------------

void UI333EventRewardPopup::Describe(engine::Type<UI333EventRewardPopup>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UI333EventRewardPopup)

engine::Routine UI333EventRewardPopup::Open(int curRewardCnt, int maxRewardCnt) {
    auto* ui = UIManager::instance();
    if (!ui) co_return;
    co_await ui->CreateUIAsync(E_UI_LAYER_COMMON, "UI_333EventRewardPopup", E_UI_CREATE_MODE_ADDITIVE, true, false);
    // The popup can be reached through instance only after the wait above; if none stands by then,
    // the counts are dropped.
    if (instance) instance->SetRewardInfo(curRewardCnt, maxRewardCnt);
}

void UI333EventRewardPopup::InitUI() { SetLabelText("Button_Label_Confirm", YUUtils::GetText("cm_bt_ok")); }

void UI333EventRewardPopup::Start() {
    UIBase::Start();
    Sound::Play("sfx_event_333_03");
}

void UI333EventRewardPopup::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj && obj->Name() == "Button_Confirm") OnCloseUI();
}

void UI333EventRewardPopup::SetRewardInfo(int curRewardCount, int maxRewardCount) {
    // At 5 of 5 the closing text names the 5; at 2 of 5 the other text names the constant 3, not
    // the count.
    SetLabelText("Label_Desc",
                 curRewardCount == maxRewardCount
                     ? YUUtils::GetTextFormat("1.1.0_event_333_17", curRewardCount)
                     : YUUtils::GetTextFormat("1.1.0_event_333_12", UI333EventPopup::kVictoriesPerReward));
}
