// The event-stage clear screen.
#include "game/screens/stage/ui_result_clear_event_stage.h"

#include <algorithm>
#include <array>

#include "content/Event.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/sound_manager.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/core/user_types.h"
#include "game/events/event_stage_state.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using Z = ZELT_StageType;

namespace {

constexpr float kRoomDecoIconScale = 0.8f;
constexpr int kTowerMusicFloors = 9;  // the tower's first floors clear to their own music
// The challenge's clear banner stands lower; the streak's plate is under it.
constexpr float kStreakBannerY = 72;
// The events' last stages: only the wide home button is left there.
constexpr int kTilviLast = 10, kDessertLast = 8, kSecretToolLast = 12;

// How each family with a next stage asks for it from this screen. The dessert, secret-tool and
// room-deco screens open the start popup for the reply's stage whatever its result, without
// a chime; the others open it only on OK, with "sfx_004", and answer a day that rolled over
// with the reset alert, whose OK goes to the town.
struct NextStageRule {
    Z mode;
    bool asksStage;  // the request names the cleared stage + 1
    bool anyResult;
    bool transparent;
};
constexpr std::array<NextStageRule, 6> kNextStageRules = {{
    {Z::ENDCONTENTS_STAGE, false, false, true},
    {Z::TILVI_STAGE, true, false, false},
    {Z::DESSERT_STAGE, true, true, false},
    {Z::FINDSECRETTOOL_STAGE, true, true, false},
    {Z::ROOMDECO_STAGE, true, true, false},
    {Z::SUCCESSVICTORY_STAGE, false, false, false},
}};

const NextStageRule* NextStageRuleOf(Z mode) {
    const auto* rule = std::find_if(kNextStageRules.begin(), kNextStageRules.end(),
                                    [mode](const NextStageRule& r) { return r.mode == mode; });
    return rule == kNextStageRules.end() ? nullptr : rule;
}

}  // namespace

void UIResultClearEventStage::Describe(engine::Type<UIResultClearEventStage>& type) {
    type.Base<UIResultClearEventBase>();
}

void UIResultClearEventStage::Awake() {
    instance = this;
    UIResultClearEventBase::Awake();
}

void UIResultClearEventStage::OnDestroy() {
    UIResultClearEventBase::OnDestroy();
    if (instance == this) instance = nullptr;
}

void UIResultClearEventStage::InitUI() {
    UIBase::InitUI();
    InitCommon("Character_Left_Spine", "Character_Right_Spine");
    SetLabelText("Label_SendPost", YUUtils::GetText("1.1.0_event_common_14"));
    if (StageFlow::SelectMode() == Z::KOBTOWER_STAGE) {
        auto* user = UserDataManager::instance();
        if (user && user->GetSelectStage() <= kTowerMusicFloors && SoundManager::Exists())
            SoundManager::instance()->PlayBGMSound("bgm_stageclear_01", true);
    }
}

void UIResultClearEventStage::Start() {
    UIBase::Start();
    ResultUI::PlayOpening(GetNode(), kOpeningClip);
    // A bingo line completed on this clear is announced once.
    if (NetworkControl::IsCachedMessage<Velmor::Event::BingoEvent_RewardNotiPush>()) {
        MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_event_bingo_8"), UIAction(), UIAction(), "",
                                                     "", false, E_MSG_POPUP_STATE_SMALL);
        NetworkControl::RemoveCachedMessage<Velmor::Event::BingoEvent_RewardNotiPush>();
    }
}

void UIResultClearEventStage::SetEventRewardInfo(int curStage, int eventRewardCount, int rewardPankoroMedalQty,
                                                 int rewardSkillBonusPankoroMedalQty) {
    stageNo = curStage;
    SetEventRewardInfo(eventRewardCount, rewardPankoroMedalQty, rewardSkillBonusPankoroMedalQty);
}

void UIResultClearEventStage::SetEventRewardInfo(int eventRewardCount, int rewardPankoroMedalQty,
                                                 int rewardSkillBonusPankoroMedalQty) {
    rewardCount = eventRewardCount;
    rewardPankoro = rewardPankoroMedalQty;
    rewardBonusPankoro = rewardSkillBonusPankoroMedalQty;
    EnableInfo();
    ShowRewardInfo();
}

void UIResultClearEventStage::SetEventRewardInfo(int curStage, const Velmor::Struct::Reward& reward,
                                                 int rewardPankoroMedalQty, int rewardSkillBonusPankoroMedalQty) {
    eventReward = std::make_shared<Velmor::Struct::Reward>(reward);
    SetEventRewardInfo(curStage, reward.itemqty(), rewardPankoroMedalQty, rewardSkillBonusPankoroMedalQty);
}

void UIResultClearEventStage::SetEndContentsInfo(int rewardTrophyQty, int rewardPankoroMedalQty,
                                                 int rewardSkillBonusPankoroMedalQty) {
    SetEventRewardInfo(rewardTrophyQty, rewardPankoroMedalQty, rewardSkillBonusPankoroMedalQty);
}

void UIResultClearEventStage::EnableInfo() {
    auto mode = StageFlow::SelectMode();
    auto stageText = [this] { return YUUtils::GetTextFormat("1.1.0_event_common_03", stageNo); };
    auto buttons = [this](bool sendPost, bool next, bool wide) {
        SetActive("Label_SendPost", sendPost);
        SetActive("Button_NextStage", next);
        SetActive("Button_Home", next);
        SetActive("Button_Home_Wide", wide);
    };
    SetActive("Label_EventStageInfo", false);
    SetActive("Sprite_Success_BG", false);
    SetActive("Label_Success", false);
    bool clearBg = true;
    switch (mode) {
        case Z::KOBTOWER_STAGE:
            buttons(false, false, true);
            clearBg = false;
            SetLabelText("Label_EventStage", YUUtils::GetText("pankoro_tower_main"));
            SetActive("Label_EventStageInfo", true);
            SetLabelText("Label_EventStageInfo", engine::Format("{0}F", stageNo));
            break;
        case Z::TILVI_STAGE:
        case Z::DESSERT_STAGE:
        case Z::FINDSECRETTOOL_STAGE: {
            int last = mode == Z::TILVI_STAGE ? kTilviLast : mode == Z::DESSERT_STAGE ? kDessertLast : kSecretToolLast;
            // Past the last stage too only the way home is left, never no button at all.
            buttons(true, stageNo < last, stageNo >= last);
            SetLabelText("Label_EventStage", stageText());
            break;
        }
        case Z::BINGO_STAGE:
        case Z::MARCHING_STAGE:
            buttons(false, false, true);
            SetLabelText("Label_EventStage", stageText());
            break;
        case Z::ROOMDECO_STAGE:
            // The bar counts the silver bells that fly to it (nothing when no bar is open).
            if (UIGameStartRoomDeco::showSilverBells) UIGameStartRoomDeco::showSilverBells();
            buttons(false, false, true);
            SetLabelText("Label_EventStage", stageText());
            break;
        case Z::SUCCESSVICTORY_STAGE:
            buttons(false, false, true);
            SetActive("Sprite_Success_BG", true);
            SetLabelText("Label_EventStage", "");
            SetActive("Label_Success", true);
            SetLabelText("Label_Success", YUUtils::GetTextFormat("text_straight_challenge_desc_11",
                                                                 EventStageState::Victories::MySuccessiveVictories));
            if (objClear) {
                engine::Vec3 p = objClear->LocalPosition();
                objClear->SetLocalPosition(engine::Vec3(p.x, kStreakBannerY, p.z));
            }
            break;
        default: {
            // Next is offered only where the event has a next stage to ask for (the crown's
            // run); the universe path has none, and its card keeps only the way home.
            const bool next = NextStageRuleOf(mode) != nullptr;
            buttons(false, next, !next);
            SetLabelText("Label_EventStage", YUUtils::GetText("1.1.0_event_common_01"));
            break;
        }
    }
    SetActive("Sprite_ClearBG", clearBg);
    SetActive("Sprite_ClearAni", clearBg);
    RefreshCustomTableNow(GetNode(), "ButtonTable");
}

void UIResultClearEventStage::ShowRewardInfo() {
    auto mode = StageFlow::SelectMode();
    bool showReward = rewardCount >= 1;
    SetActive("Reward1", showReward);
    if (showReward) {
        auto* user = UserDataManager::instance();
        int selected = user ? user->GetSelectStage() : 0;
        SetActive("Label_WinningCount", false);
        switch (mode) {
            case Z::ENDCONTENTS_STAGE:
                SetIconPixelPerfect("Sprite_Reward1", "icon_trophy_big");
                SetActive("Label_WinningCount", true);
                SetLabelText("Label_WinningCount", YUUtils::GetTextFormat("1.1.0_endcontent_17", rewardCount));
                break;
            case Z::TILVI_STAGE: SetSpriteName("Sprite_Reward1", "icon_melonpan_big"); break;
            case Z::DESSERT_STAGE:
                SetIconPixelPerfect("Sprite_Reward1", engine::Format("icon_140_bakeryItem_ingame_{0:00}", selected));
                break;
            case Z::FINDSECRETTOOL_STAGE:
                SetIconPixelPerfect("Sprite_Reward1", engine::Format("icon_250_sushi_{0:00}", selected));
                break;
            case Z::ROOMDECO_STAGE:
                SetIconPixelPerfect("Sprite_Reward1", "icon_bell_silver_big");
                if (engine::Node* icon = GetControl("Sprite_Reward1"))
                    icon->SetLocalScale(engine::Vec3(kRoomDecoIconScale, kRoomDecoIconScale, 1));
                break;
            default:
                if (eventReward)
                    UIBase::SetReward(GetControl("Reward1"), *eventReward, "Texture_Char", "Sprite_Reward1",
                                      "Label_WinningCount", true, "", "FFFFFFFF");
                break;
        }
        SetLabelText("Label_RewardCount1", std::to_string(rewardCount));
    }
    ShowMedalGroup();
    int shown = (showReward ? 1 : 0) + (rewardPankoro >= 1 ? 1 : 0);
    float x = static_cast<float>(shown - 1) * -kGroupHalfGap;
    if (engine::Node* r1 = GetControl("Reward1")) r1->SetLocalPosition(engine::Vec3(x, -8, 0));
    if (engine::Node* r2 = GetControl("Reward2"))
        r2->SetLocalPosition(engine::Vec3(x < 0 ? x + 2 * kGroupHalfGap : x, -8, 0));
}

void UIResultClearEventStage::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Home" || name == "Button_Home_Wide") Leave(false);
    if (name == "Button_NextStage") Leave(true);
}

void UIResultClearEventStage::PlayNextLevel() {
    engine::Log::Info("PlayNextLevel");
    if (auto* user = UserDataManager::instance()) user->ClearLobbyItemDiscountInfo();
    auto mode = StageFlow::SelectMode();
    engine::Ref<UIResultClearEventStage> self(this);
    // The way home comes back whenever the start popup did not open for a reason of its own.
    auto giveWayHome = [self] {
        if (!self) return;
        self->_leaving = false;
        self->completeMoneyEff = true;
        self->SetActive("Button_Home_Wide", true);
    };
    const NextStageRule* rule = NextStageRuleOf(mode);
    if (!rule) {
        // A series with no next stage of its own (the space series) says so; its OK goes to
        // the town, and the way home stays for a player who closes the message otherwise.
        HideNextAndHome();
        ReleasePacketLock();
        giveWayHome();
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_error_eventstage_nextstage"),
                                                    UIAction([] { StageFlow::GotoLobby(); }));
        return;
    }
    bool anyResult = rule->anyResult;
    // Every family that reads the answer here shows the reset alert on a rolled-over day.
    const bool resetAlert = !anyResult;
    StageFlow::RequestReadyEvent(
        mode, rule->asksStage ? stageNo + 1 : 0,
        {this,
         [self, anyResult, resetAlert, giveWayHome](int result) {
             if (!self) return;
             self->HideNextAndHome();
             self->ReleasePacketLock();
             if (result != StageFlow::kUnanswered && (anyResult || result == StageFlow::kReadyOk)) {
                 self->OnCloseUINow();
                 return;
             }
             // A reset leads to the town through its alert; any other refusal gives the way home back.
             if (result != StageFlow::kReadyTodayPasses || !resetAlert) giveWayHome();
         }},
        rule->transparent, anyResult ? "" : "sfx_004", anyResult, resetAlert);
}

MABREL_COMPONENT(UIResultClearEventStage)
