// The continuous-clear stage's clear screen.
#include "game/screens/stage/ui_result_clear_continuous.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/values/format.h"
#include "game/core/user_data_manager.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using Z = ZELT_StageType;

// OnMoveNextStage is registered by name beside the base's methods. It calls PlayNextLevel
// directly, so that path skips Leave, the flight and the request lock.
void UIResultClearStageContinuousClearEvent::Describe(engine::Type<UIResultClearStageContinuousClearEvent>& type) {
    type.Base<UIResultClearEventBase>().Method("OnMoveNextStage",
                                               &UIResultClearStageContinuousClearEvent::OnMoveNextStage);
}

void UIResultClearStageContinuousClearEvent::Awake() {
    instance = this;
    UIResultClearEventBase::Awake();
}

void UIResultClearStageContinuousClearEvent::OnDestroy() {
    UIResultClearEventBase::OnDestroy();
    // A newer screen may have put itself in instance during its Awake; the check keeps an older
    // one's end from wiping that pointer.
    if (instance == this) instance = nullptr;
}

void UIResultClearStageContinuousClearEvent::InitUI() {
    UIBase::InitUI();
    InitCommon("Character_Left_Spine", "Character_Right_Spine");
    SetLabelText("Label_SendPost", YUUtils::GetText("1.1.0_event_common_14"));
}

void UIResultClearStageContinuousClearEvent::Start() {
    UIResultClearEventBase::Start();
    // The card's opening brings the cheer and the confetti as it settles.
    ResultUI::PlayOpening(GetNode(), kOpeningClip);
}

// Expects InitUI to have run. The fields are stored first because ShowMedalGroup and the layout
// below read them back.
void UIResultClearStageContinuousClearEvent::SetEventRewardInfo(int curStage,
                                                                const std::vector<Velmor::Struct::Reward>& lstReward,
                                                                int rewardPankoroMedalQty,
                                                                int rewardSkillBonusPankoroMedalQty,
                                                                bool isBonusStage) {
    lstEventReward = lstReward;
    stageNo = curStage;
    rewardPankoro = rewardPankoroMedalQty;
    rewardBonusPankoro = rewardSkillBonusPankoroMedalQty;
    // The message belongs to regular stage 4. A bonus stage numbered 4 skips it, yet still gets
    // the last-stage buttons, since `last` looks at the number alone.
    if (curStage == kLastStage && !isBonusStage)
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("consecutive_popup_1"));
    bool last = stageNo == kLastStage;
    SetActive("Label_SendPost", true);
    // Exactly one way home is shown: the small button beside Next before stage 4, the wide one
    // alone at stage 4.
    SetActive("Button_NextStage", !last);
    SetActive("Button_Home", !last);
    SetActive("Button_Home_Wide", last);
    SetActive("Sprite_ClearBG", true);
    SetActive("Sprite_ClearAni", true);
    SetLabelText("Label_EventStage",
                 YUUtils::GetTextFormat(UIGameStartStageContinuousClearEvent::bBonusStage ? "common_bonusstage_1"
                                                                                          : "1.1.0_event_common_03",
                                        stageNo));
    // Comes after the buttons are switched, so that the table is laid out from the ones now shown.
    RefreshCustomTableNow(GetNode(), "ButtonTable");
    // The card has three slots. With five rewards, n is 3 and the other two stay in lstEventReward
    // without being drawn.
    int n = std::min(static_cast<int>(lstEventReward.size()), 3);
    SetActive("EventRewardList", n >= 1);
    for (int k = 1; k <= 3; ++k) {
        engine::Node* slot = GetControl(engine::Format("Reward1_{0}", k));
        if (!slot) continue;
        slot->SetActive(k <= n);
        // Leaving here for unused slots also keeps the index below inside the list.
        if (k > n) continue;
        int i = k - 1;
        // Slots stand 55 apart, centred on zero: one reward sits at 0, two at -27.5 and 27.5,
        // three at -55, 0 and 55.
        slot->SetLocalPosition(engine::Vec3(55.0f * i - 27.5f * (n - 1), -9, 0));
        UIBase::SetReward(slot, lstEventReward[i], "Texture_Character", "Sprite_Reward", "Label_RewardCount", true, "",
                          "FFFFFFFF");
    }
    ShowMedalGroup();
    int groups = (n >= 1 ? 1 : 0) + (rewardPankoro >= 1 ? 1 : 0);
    // With both groups shown x is -83, with one it is 0. With none it comes out as 83, which
    // doesn't show because both groups are hidden.
    float x = static_cast<float>(groups - 1) * -kGroupHalfGap;
    if (engine::Node* list = GetControl("EventRewardList")) list->SetLocalPosition(engine::Vec3(x, -8, 0));
    // When both are shown the medals go to -83 + 166 = 83, mirroring the reward list; alone they
    // share its centre.
    if (engine::Node* medals = GetControl("Reward2"))
        medals->SetLocalPosition(engine::Vec3(x < 0 ? x + 2 * kGroupHalfGap : x, -8, 0));
}

void UIResultClearStageContinuousClearEvent::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    // Passing false for hideWide leaves the wide button on screen during the flight; the back
    // button uses the default and hides it. Repeated taps are stopped by _leaving.
    if (name == "Button_Home" || name == "Button_Home_Wide") Leave(false, false);
    if (name == "Button_NextStage") Leave(true);
}

// Reached from Leave(true) once the flight has ended, or straight from OnMoveNextStage.
void UIResultClearStageContinuousClearEvent::PlayNextLevel() {
    engine::Log::Info("PlayNextLevel");
    if (auto* user = UserDataManager::instance()) user->ClearLobbyItemDiscountInfo();
    engine::Ref<UIResultClearStageContinuousClearEvent> self(this);
    // The ladder's start screen opens for whatever the answer holds.
    StageFlow::RequestReadyEvent(Z::CONTINUOUSCLEAR_STAGE, 0,
                                 {this,
                                  [self](int result) {
                                      // The answer can arrive after the screen has gone, so
                                      // nothing of it is touched before this test.
                                      if (!self) return;
                                      self->HideNextAndHome();
                                      // Does nothing if Leave never took the lock.
                                      self->ReleasePacketLock();
                                      // Every answer closes the screen, a refusal included; only a
                                      // request left unanswered keeps it open.
                                      if (result != StageFlow::kUnanswered) {
                                          self->OnCloseUINow();
                                          return;
                                      }
                                      // Clearing _leaving lets the player leave again, and
                                      // completeMoneyEff stays true so that the second try doesn't
                                      // repeat the flight. The wide button is needed because the
                                      // other two have just been hidden.
                                      self->_leaving = false;
                                      self->completeMoneyEff = true;
                                      self->SetActive("Button_Home_Wide", true);
                                  }},
                                 false, "", true);
}

MABREL_COMPONENT(UIResultClearStageContinuousClearEvent)
