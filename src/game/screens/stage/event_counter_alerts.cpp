/*
 * Fills the event notes' labels and points a balloon's tail at the screen the note stands by. The
 * counts come from the caller's SetInfo arguments, from the puzzle's counters in PuzzleHooks, or
 * from the reward values of the stage results. Those read in InitUI are written once, so a note
 * keeps showing the number as it stood at that moment. SetTail is the shared step for notes told a
 * direction: it switches the tail sprites, moves the anchor and starts the entry clip.
 */
#include "game/screens/stage/event_counter_alerts.h"

#include "engine/core/node.h"
#include "engine/values/format.h"
#include "game/events/event_ingame_flags.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/screens/stage/result_common.h"
#include "game/ui/yu_utils.h"

namespace {
using H = game::puzzle::PuzzleHooks;
// Where the balloon stands from the note's origin: right of a tail on the left, under a tail on top.
constexpr float kBesideX = 140, kBelowY = -60;
}  // namespace

void EventCounterAlert::Describe(engine::Type<EventCounterAlert>& type) { type.Base<UIBase>(); }

// Exactly one of the two tail sprites is on afterwards. A template without an "Anchor" still gets
// the right tail, but no shift and no entry clip.
void EventCounterAlert::SetTail(bool tailLeft) {
    SetActive("Sprite_AlertTail_Left", tailLeft);
    SetActive("Sprite_AlertTail_Top", !tailLeft);
    engine::Node* anchor = GetControl("Anchor");
    if (!anchor) return;
    // The balloon comes to rest beside or under its tail; its entry clip slides or drops it there.
    anchor->SetLocalPosition(tailLeft ? engine::Vec3(kBesideX, 0, 0) : engine::Vec3(0, kBelowY, 0));
    // The clips are bound to the anchor before one of them is started on it, so keep these two
    // calls in this order.
    ResultUI::BindAnimations(anchor);
    PlayAnimation(anchor, tailLeft ? "UI333EventAni_Left" : "UI333EventAni_Top", 0);
}

void UICakeCollectAlert::Describe(engine::Type<UICakeCollectAlert>& type) { type.Base<EventCounterAlert>(); }

// The flag is the reverse of SetTail's: bTopArrow true calls SetTail(false), which shows the top
// tail and rests the anchor at (0, -60); false shows the left tail and rests it at (140, 0).
void UICakeCollectAlert::SetInfo(const std::string& strAlertMessage, int blockCount, bool bTopArrow) {
    SetLabelText("Label_Alert", strAlertMessage);
    SetLabelText("Label_Count", std::to_string(blockCount));
    SetTail(!bTopArrow);
}

void UIEventBlockCollectAlert::Describe(engine::Type<UIEventBlockCollectAlert>& type) {
    type.Base<EventCounterAlert>();
}

void UIEventBlockCollectAlert::SetInfo(const std::string& strAlertMessage, int blockCount, bool bTopArrow) {
    SetLabelText("Label_Alert", strAlertMessage);
    // The count is written as it is given, so zero shows as "0" and does not hide the label.
    SetLabelText("Label_Count", std::to_string(blockCount));
    SetTail(!bTopArrow);
}

void UICloverEventAlert::Describe(engine::Type<UICloverEventAlert>& type) { type.Base<EventCounterAlert>(); }

void UICloverEventAlert::InitUI() { SetLabelText("Label_Count", std::to_string(H::cloverEventBlockCount)); }

// Only the direction is passed in; the count was already written by InitUI.
void UICloverEventAlert::SetInfo(bool bTopArrow) { SetTail(!bTopArrow); }

void UISpecialBlockEventAlert::Describe(engine::Type<UISpecialBlockEventAlert>& type) {
    type.Base<EventCounterAlert>();
}

void UISpecialBlockEventAlert::InitUI() { SetLabelText("Label_Count", std::to_string(H::specialBlockCount)); }

void UISpecialBlockEventAlert::SetInfo(bool bTopArrow) { SetTail(!bTopArrow); }

void UIEventBlockCollectNRoyalPassRewardEventAlert::Describe(
    engine::Type<UIEventBlockCollectNRoyalPassRewardEventAlert>& type) {
    type.Base<EventCounterAlert>();
}

// No direction is taken here and SetTail is not called, so the tail and anchor stay as the
// template has them.
void UIEventBlockCollectNRoyalPassRewardEventAlert::InitUI() {
    SetLabelText("Label_Count", std::to_string(H::blockCollectRoyalPassCount));
}

void UIEventStageClearPointNRoyalPassRewardEventAlert::Describe(
    engine::Type<UIEventStageClearPointNRoyalPassRewardEventAlert>& type) {
    type.Base<EventCounterAlert>();
}

void UIEventStageClearPointNRoyalPassRewardEventAlert::InitUI() {
    // The sign is part of the text: a reward of 5 reads "+5".
    SetLabelText("Label_Count", engine::Format("+{0}", StageClearPointPass::RewardPoint));
}

void UINewYearLotteryAlert::Describe(engine::Type<UINewYearLotteryAlert>& type) { type.Base<EventCounterAlert>(); }

void UINewYearLotteryAlert::InitUI() {
    SetLabelText("Label_Count", engine::Format("+{0}", NewYearLotteryStage::RewardPoint));
}

void UI333EventAlert::Describe(engine::Type<UI333EventAlert>& type) { type.Base<UIBase>(); }

// All three labels are localized texts looked up by key; no count or puzzle state goes into them.
void UI333EventAlert::InitUI() {
    SetLabelText("Label_EventPopupTitle", YUUtils::GetText("1.1.0_event_333_8"));
    SetLabelText("Label_EventPopupDesc", YUUtils::GetText("1.1.0_event_333_14"));
    SetLabelText("Label_Event_Arrow_Tag", YUUtils::GetText("1.1.0_event_333_19"));
}

void UIChristmasEventAlert::Describe(engine::Type<UIChristmasEventAlert>& type) { type.Base<UIBase>(); }

void UIChristmasEventAlert::InitUI() {
    SetLabelText("Label_ChristmasAlert", YUUtils::GetText("text_event_xmas_3"));
    SetLabelText("Label_BizCount", std::to_string(H::christmasEventBizCount));
}

MABREL_COMPONENT(EventCounterAlert)
MABREL_COMPONENT(UICakeCollectAlert)
MABREL_COMPONENT(UIEventBlockCollectAlert)
MABREL_COMPONENT(UICloverEventAlert)
MABREL_COMPONENT(UISpecialBlockEventAlert)
MABREL_COMPONENT(UIEventBlockCollectNRoyalPassRewardEventAlert)
MABREL_COMPONENT(UIEventStageClearPointNRoyalPassRewardEventAlert)
MABREL_COMPONENT(UINewYearLotteryAlert)
MABREL_COMPONENT(UI333EventAlert)
MABREL_COMPONENT(UIChristmasEventAlert)
