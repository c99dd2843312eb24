// The speech-balloon notes of the continuous-clear and successive-victories stages.
#include "game/screens/stage/event_stage_alerts.h"

#include "engine/core/node.h"
#include "game/events/event_stage_state.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/yu_utils.h"

namespace {

// The balloon drops in under its tail, or slides in beside it (the clip ends where it rests).
void PlayAlertEntry(engine::Node* anchor, bool topArrow) {
    // Callers switch the tail sprites first, so a template without the anchor loses only its entry
    // clip. The anchor's position is not set here, just the clip chosen.
    if (!anchor) return;
    ResultUI::BindAnimations(anchor);
    UIBase::PlayAnimation(anchor, topArrow ? "UI333EventAni_Top" : "UI333EventAni_Left");
}

}  // namespace

void StageContinuousClearEventAlert::Describe(engine::Type<StageContinuousClearEventAlert>& type) {
    type.Base<UIBase>();
}

void StageContinuousClearEventAlert::InitUI() {
    UIBase::InitUI();
    // The bonus flag is a static of the start screen's component and is read once, so it has to be
    // set before this note is made; a later change does not alter the text.
    SetLabelText("Label_Alert",
                 YUUtils::GetText(UIGameStartStageContinuousClearEvent::bBonusStage ? "consecutive_ingame_2"
                                                                                    : "consecutive_ingame"));
}

// One flag drives both sprites and the clip, so the tail and the entry movement cannot disagree.
void StageContinuousClearEventAlert::SetInfo(bool bTopArrow) {
    SetActive("Sprite_AlertTail_Left", !bTopArrow);
    SetActive("Sprite_AlertTail_Top", bTopArrow);
    PlayAlertEntry(GetControl("Anchor"), bTopArrow);
}

void SuccessVictoryEventAlert::Describe(engine::Type<SuccessVictoryEventAlert>& type) { type.Base<UIBase>(); }

void SuccessVictoryEventAlert::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Alert", YUUtils::GetText("text_straight_challenge_desc_14"));
    // The streak is formatted into the localized sentence as it stands now; update
    // MySuccessiveVictories before the note is created, as SetInfo does not rewrite it.
    SetLabelText("Label_Success", YUUtils::GetTextFormat("text_straight_challenge_desc_13",
                                                         EventStageState::Victories::MySuccessiveVictories));
}

void SuccessVictoryEventAlert::SetInfo(bool bTopArrow) {
    SetActive("Sprite_AlertTail_Left", !bTopArrow);
    SetActive("Sprite_AlertTail_Top", bTopArrow);
    PlayAlertEntry(GetControl("Anchor"), bTopArrow);
}

MABREL_COMPONENT(StageContinuousClearEventAlert)
MABREL_COMPONENT(SuccessVictoryEventAlert)
