#include "game/screens/stage/ui_result_clear_event.h"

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

constexpr float kStarEffDelay = 0.7f;
constexpr float kGroupHalfGap = 83;
// The birthday clear's reward slots: a lone one as wide as the medals' slot beside it; side
// by side they fill their spacing less a gap.
constexpr float kLoneRewardWidth = 104, kRewardGap = 4;
// The event clear cards' opening clip: its events bring the cheer and the confetti.
constexpr const char* kOpeningClip = "UIResultClearEvent_Open";
constexpr float kRoomDecoIconScale = 0.8f;
constexpr int kTowerMusicFloors = 9;  // the tower's first floors clear to their own music
// The events' last stages: only the wide home button is left there.
constexpr int kTilviLast = 10, kDessertLast = 8, kSecretToolLast = 12;

void Play(const std::string& sound) { Sound::Play(sound); }

// The rows of reward icons that the card shows at their drawing's own size.
void SetIconPixelPerfect(UIBase& screen, std::string_view name, const std::string& sprite) {
    if (engine::UISprite* icon = UIBase::SetSprite(screen.GetNode(), name, sprite)) icon->MakePixelPerfect();
}

}  // namespace

namespace {
// The balloon drops in under its tail, or slides in beside it (the clip ends where it rests).
void PlayAlertEntry(engine::Node* anchor, bool topArrow) {
    if (!anchor) return;
    ResultUI::BindAnimations(anchor);
    UIBase::PlayAnimation(anchor, topArrow ? "UI333EventAni_Top" : "UI333EventAni_Left");
}
}  // namespace

// ---- shared ------------------------------------------------------------------------------------

void UIResultClearEventBase::Describe(engine::Type<UIResultClearEventBase>& type) {
    type.Base<UIBase>()
        .Method("ShowSpineEff", &UIResultClearEventBase::ShowSpineEff)
        .Method("OnMakeParticlePrefab", &UIResultClearEventBase::OnMakeParticlePrefab);
}

void UIResultClearEventBase::InitCommon(const char* leftHolder, const char* rightHolder) {
    engine::Log::Info("UIResultClear InitUI");
    completeMoneyEff = false;
    objClear = engine::Ref<engine::Node>(GetControl("Clear"));
    objParticle = engine::Ref<engine::Node>(GetControl("Particle_Group_1"));
    SetLabelText("Label_NextStage", YUUtils::GetText("TEXT_RESULT_NEXTSTAGE"));
    SetLabelText("Label_Home", YUUtils::GetText("text_result_home"));
    SetLabelText("Label_Home_Wide", YUUtils::GetText("text_result_home"));
    // The status bar over the board, for the flight to land on.
    UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
    Play("bgm_stageclear_02");
    ResultUI::PlayCheerVoice();
    ResultUI::TakeSpines(GetNode(), _effCharacterLeft, _effCharacterRight, _effGarlandLeft, _effGarlandRight,
                         leftHolder, rightHolder);
}

void UIResultClearEventBase::ShowSpineEff() {
    engine::Log::Info("UIResultClear ShowSpineEff");
    for (auto* anim : {&_effCharacterLeft, &_effCharacterRight, &_effGarlandLeft, &_effGarlandRight})
        StartRoutine(ResultUI::ShowSpineAnim(*anim, "UIResultClear"));
}

void UIResultClearEventBase::OnMakeParticlePrefab() {
    if (objParticle) ResultUI::MakeParticleCopy(GetNode(), objParticle.Get());
}

void UIResultClearEventBase::ShowMoneyProcess(std::function<void()> complete) {
    bool silver = StageFlow::SelectMode() == Z::ROOMDECO_STAGE;
    int silverCount = 0;
    if (auto* stage = dynamic_cast<UIResultClearEventStage*>(this)) silverCount = stage->rewardCount;
    StartRoutine(MoveMoneyProcess(complete ? std::move(complete) : std::function<void()>([] {}), silver, silverCount));
}

void UIResultClearEventBase::ShowMedalGroup() {
    SetActive("Reward2", rewardPankoro >= 1);
    if (rewardPankoro < 1) return;
    SetActive("LeaderBonusGroup_2", rewardBonusPankoro > 0);
    if (rewardBonusPankoro > 0) SetLabelText("Label_LeaderBonus_2", std::to_string(rewardBonusPankoro));
    SetLabelText("Label_RewardCount2", std::to_string(rewardPankoro));
    RefreshCustomTableNow(GetNode(), "LeaderBonusTable");
}

void UIResultClearEventBase::OnCloseUI() {
    if (auto* user = UserDataManager::instance()) user->SetMaterialValueMode(user->GetMaterialValueMode());
    UIBase::OnCloseUI();
}

void UIResultClearEventBase::GotoLobby() { StageFlow::GotoLobby(); }

void UIResultClearEventBase::Leave(bool next, bool hideWide) {
    if (_leaving) return;
    _leaving = true;
    for (const char* button : {"Button_Home", "Button_NextStage"}) SetActive(button, false);
    if (!next && hideWide) SetActive("Button_Home_Wide", false);
    engine::Ref<UIResultClearEventBase> self(this);
    bool silver = StageFlow::SelectMode() == Z::ROOMDECO_STAGE;
    int silverCount = 0;
    if (auto* stage = dynamic_cast<UIResultClearEventStage*>(this)) silverCount = stage->rewardCount;
    if (next) StageFlow::SetPacketInputEnable(false);
    StartRoutine(MoveMoneyProcess(next ? std::function<void()>([self] {
                                      if (self) self->PlayNextLevel();
                                  })
                                       : std::function<void()>{},
                                  silver, silverCount));
}

namespace {
constexpr float kFlightSpeed = 0.35f;
constexpr float kSilverPoll = 0.1f;
const engine::Vec2 kFlightEndSize(42, 42);

// Where a currency's flight lands: the status bar's anchor for it, else its counter there.
engine::Vec3 FlightDest(E_PRICE_TYPE type) {
    engine::Vec3 anchor = UIManager::instance()->GetPricePos(type);
    if (anchor != engine::Vec3(0, 0, 0)) return anchor;
    UIBase* bar = UIManager::instance()->GetUIBase(E_UI_LAYER_COMMON, "UI_MainStatus");
    engine::Node* counter =
        bar ? bar->GetControl(type == E_PRICE_TYPE_SILVER_MARBLE ? "Label_Bell" : "Label_Medal") : nullptr;
    return counter ? counter->Position() : anchor;
}
}  // namespace

engine::Routine UIResultClearEventBase::MoveMoneyProcess(std::function<void()> complete, bool silverBells,
                                                         int silverCount) {
    bool flySilver = silverBells && silverCount >= 1;
    if (!completeMoneyEff && (flySilver || rewardPankoro >= 1)) {
        completeMoneyEff = true;
        Play("sfx_029");
        auto* manager = UIManager::instance();
        auto iconOf = [this](const char* name) -> std::pair<engine::Vec3, engine::Vec2> {
            engine::Node* icon = GetControl(name);
            auto* widget = icon ? icon->GetComponent<engine::UIWidget>() : nullptr;
            return {icon ? icon->Position() : engine::Vec3(0, 0, 0), widget ? widget->Size() : engine::Vec2(0, 0)};
        };
        // The silver bells fly beside the routine; their landing marks the first flight done.
        auto silverDone = std::make_shared<bool>(!flySilver);
        if (flySilver) {
            auto [from, size] = iconOf("Sprite_Reward1");
            StartRoutine(manager->MoveMoneyEffect(E_PRICE_TYPE_SILVER_MARBLE, from,
                                                  FlightDest(E_PRICE_TYPE_SILVER_MARBLE), size, kFlightEndSize, 0,
                                                  kFlightSpeed, UIAction([silverDone] { *silverDone = true; })));
        }
        if (rewardPankoro >= 1) {
            auto [from, size] = iconOf("Sprite_Reward2");
            co_await manager->MoveMoneyEffect(E_PRICE_TYPE_PANKOROMEDAL, from, FlightDest(E_PRICE_TYPE_PANKOROMEDAL),
                                              size, kFlightEndSize, 0, kFlightSpeed);
        } else {
            while (!*silverDone) co_await engine::Seconds(kSilverPoll);
        }
    }
    completeMoneyEff = true;
    if (auto* user = UserDataManager::instance()) user->SetGNBDisplayUpdate(true);
    if (complete) {
        complete();
        co_return;
    }
    UIManager::instance()->RemoveUI(E_UI_LAYER_COMMON, "UI_MainStatus");
    // The town's bar comes back once the town is loaded.
    StageFlow::GotoLobby([] { UIManager::instance()->SetVisibleUI(E_UI_LAYER_COMMON, 0, true); });
}

// ---- event-stage clear ----------------------------------------------------------------------------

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
            buttons(true, stageNo < last, stageNo == last);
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
                objClear->SetLocalPosition(engine::Vec3(p.x, 72, p.z));
            }
            break;
        default:
            buttons(false, true, false);
            SetLabelText("Label_EventStage", YUUtils::GetText("1.1.0_event_common_01"));
            break;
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
                SetIconPixelPerfect(*this, "Sprite_Reward1", "icon_trophy_big");
                SetActive("Label_WinningCount", true);
                SetLabelText("Label_WinningCount", YUUtils::GetTextFormat("1.1.0_endcontent_17", rewardCount));
                break;
            case Z::TILVI_STAGE: SetSpriteName("Sprite_Reward1", "icon_melonpan_big"); break;
            case Z::DESSERT_STAGE:
                SetIconPixelPerfect(*this, "Sprite_Reward1",
                                    engine::Format("icon_140_bakeryItem_ingame_{0:00}", selected));
                break;
            case Z::FINDSECRETTOOL_STAGE:
                SetIconPixelPerfect(*this, "Sprite_Reward1", engine::Format("icon_250_sushi_{0:00}", selected));
                break;
            case Z::ROOMDECO_STAGE:
                SetIconPixelPerfect(*this, "Sprite_Reward1", "icon_bell_silver_big");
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

namespace {
// How each family with a next stage asks for it from this screen. The dessert, secret-tool and
// room-deco screens open the start popup for the reply's stage whatever its result, without
// a chime; the others open it only on OK, with "sfx_004".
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
}  // namespace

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
    const auto* rule = std::find_if(kNextStageRules.begin(), kNextStageRules.end(),
                                    [mode](const NextStageRule& r) { return r.mode == mode; });
    if (rule == kNextStageRules.end()) {
        StageFlow::SetPacketInputEnable(true);
        giveWayHome();
        return;
    }
    bool anyResult = rule->anyResult;
    StageFlow::RequestReadyEvent(
        mode, rule->asksStage ? stageNo + 1 : 0,
        {this,
         [self, anyResult, giveWayHome](int result) {
             StageFlow::SetPacketInputEnable(true);
             if (!self) return;
             if (result != StageFlow::kUnanswered && (anyResult || result == StageFlow::kReadyOk)) {
                 self->OnCloseUINow();
                 return;
             }
             // A reset leads to the town through its alert.
             if (result != StageFlow::kReadyTodayPasses) giveWayHome();
         }},
        rule->transparent, anyResult ? "" : "sfx_004", anyResult);
}

// ---- reward-list clear ----------------------------------------------------------------------------

void UIResultClearRewardList::Describe(engine::Type<UIResultClearRewardList>& type) {
    type.Base<UIResultClearEventBase>().Method("ShowStarEff", &UIResultClearRewardList::ShowStarEff);
}

void UIResultClearRewardList::Awake() {
    instance = this;
    UIResultClearEventBase::Awake();
}

void UIResultClearRewardList::OnDestroy() {
    UIResultClearEventBase::OnDestroy();
    if (instance == this) instance = nullptr;
}

void UIResultClearRewardList::InitUI() {
    UIBase::InitUI();
    InitCommon("Texture_Character_Left", "Texture_Character_Right");
    objLevel = engine::Ref<engine::Node>(GetControl("Label_Level"));
    ResultUI::FindStars(GetNode(), objStars, objStarsEff, objStarsShine);
    SetLabelText("Label_SendPost1", YUUtils::GetText("1.1.0_event_common_14"));
    auto* user = UserDataManager::instance();
    SetLabelText("Label_Level", YUUtils::GetTextFormat("1.1.0_event_common_03", user ? user->GetSelectStage() : 0));
    ResultUI::SetStarIdle(objStars, 0);
}

void UIResultClearRewardList::Start() {
    // Its own first step stands in for the base's: the card's opening, then the banner.
    ResultUI::PlayOpening(GetNode(), kOpeningClip);
    bool birthday = StageFlow::SelectMode() == Z::BIRTHDAY_STAGE;
    SetIconPixelPerfect(*this, "Sprite_ClearBG",
                        birthday ? "imgTxt_110_Event_endContents_ingame_clear_bg" : "imgTxt_ingameResult_clear");
    if (engine::Node* banner = GetControl("Sprite_ClearBG"))
        banner->SetLocalPosition(birthday ? engine::Vec3(0, -33.3f, 0) : engine::Vec3(0, 0, 0));
    // The birthday stages award no stars of their own.
    if (birthday) return;
    StartRoutine([](engine::Ref<UIResultClearRewardList> self) -> engine::Routine {
        co_await engine::Seconds(kStarEffDelay);
        if (self) self->ShowStarEff();
    }(engine::Ref<UIResultClearRewardList>(this)));
}

void UIResultClearRewardList::SetEventRewardInfo(int curStage, int rewardStarQty,
                                                 const std::vector<Velmor::Struct::Reward>& lstReward,
                                                 int rewardPankoroMedalQty, int rewardSkillBonusPankoroMedalQty,
                                                 int lastStage) {
    stageNo = curStage;
    lastStageNo = lastStage;
    lstEventReward = lstReward;
    rewardStar = rewardStarQty;
    rewardPankoro = rewardPankoroMedalQty;
    rewardBonusPankoro = rewardSkillBonusPankoroMedalQty;
    bool nothing = rewardPankoro + rewardBonusPankoro == 0 && lstEventReward.empty();
    if (objClear) objClear->SetLocalPosition(engine::Vec3(0, nothing ? 22 : 155, 0));
    if (objLevel) objLevel->SetLocalPosition(engine::Vec3(0, nothing ? -68 : 65, 0));
    EnableInfo();
    ShowRewardInfo();
}

void UIResultClearRewardList::EnableInfo() {
    SetActive("Label_SendPost", true);
    bool birthday = StageFlow::SelectMode() == Z::BIRTHDAY_STAGE;
    bool next = !birthday && stageNo != lastStageNo;
    SetActive("Button_NextStage", next);
    SetActive("Button_Home", next);
    SetActive("Button_Home_Wide", !next);
    SetActive("Sprite_ClearBG", true);
    SetActive("Sprite_ClearAni", true);
    SetLabelText("Label_EventStage", YUUtils::GetTextFormat("1.1.0_event_common_03", stageNo));
    RefreshCustomTableNow(GetNode(), "ButtonTable");
}

void UIResultClearRewardList::ShowRewardInfo() {
    int count = std::min(static_cast<int>(lstEventReward.size()), kMaxRewards);
    SetActive("EventRewardList", count >= 1);
    float spacing = rewardPankoro > 0 ? 72.0f : 100.0f;
    for (int k = 1; k <= kMaxRewards; ++k) {
        engine::Node* slot = GetControl(engine::Format("Reward1_{0}", k));
        if (!slot) continue;
        bool shown = k <= count;
        slot->SetActive(shown);
        if (!shown) continue;
        const auto& reward = lstEventReward[k - 1];
        int i = k - 1;
        slot->SetLocalPosition(engine::Vec3(spacing * i - spacing * 0.5f * (count - 1), -9, 0));
        if (engine::Node* back = slot->FindDeep(engine::Format("Sprite_RewardBack1_{0}", k)))
            if (auto* sprite = back->GetComponent<engine::UISprite>())
                sprite->SetSize({count == 1 ? kLoneRewardWidth : spacing - kRewardGap, sprite->Height()});
        UIBase::SetReward(slot, reward, engine::Format("Texture_Character1_{0}", k),
                          engine::Format("Sprite_Reward1_{0}", k), engine::Format("Label_RewardCount1_{0}", k), true,
                          "", "FFFFFFFF");
    }
    ShowMedalGroup();
    int groups = (count >= 1 ? 1 : 0) + (rewardPankoro >= 1 ? 1 : 0);
    float b = static_cast<float>(groups - 1) * -105.0f;
    if (b != 0) b += count == 2 ? 18.0f : count == 3 ? 38.0f : 0.0f;
    if (engine::Node* list = GetControl("EventRewardList")) list->SetLocalPosition(engine::Vec3(b, 0, 0));
    if (engine::Node* medals = GetControl("Reward2"))
        medals->SetLocalPosition(engine::Vec3(b < 0 ? b + 210 : b, -8, 0));
}

void UIResultClearRewardList::ShowStarEff() { StartRoutine(_showStarEff()); }

engine::Routine UIResultClearRewardList::_showStarEff() {
    // Every star earned lands: the series keeps no stars held before.
    co_await ResultUI::LightStars(objStars, objStarsEff, objStarsShine, 0, rewardStar);
}

void UIResultClearRewardList::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    // The wide home button stays while the medals fly; the screen leaves once however tapped.
    if (name == "Button_Home" || name == "Button_Home_Wide") Leave(false, false);
    if (name == "Button_NextStage") Leave(true);
}

void UIResultClearRewardList::PlayNextLevel() {
    engine::Log::Info("PlayNextLevel");
    if (auto* user = UserDataManager::instance()) user->ClearLobbyItemDiscountInfo();
    ++stageNo;
    engine::Ref<UIResultClearRewardList> self(this);
    auto giveWayHome = [self] {
        if (!self) return;
        self->_leaving = false;
        self->completeMoneyEff = true;
        self->SetActive("Button_Home_Wide", true);
    };
    if (StageFlow::SelectMode() != Z::BIRTHDAY_STAGE) {
        StageFlow::SetPacketInputEnable(true);
        giveWayHome();
        return;
    }
    // The birthday reply opens the start popup for its stage whatever its result.
    StageFlow::RequestReadyEvent(Z::BIRTHDAY_STAGE, stageNo,
                                 {this,
                                  [self, giveWayHome](int result) {
                                      StageFlow::SetPacketInputEnable(true);
                                      if (!self) return;
                                      if (result == StageFlow::kUnanswered) {
                                          giveWayHome();
                                          return;
                                      }
                                      self->OnCloseUINow();
                                  }},
                                 false, "", true);
}

MABREL_COMPONENT(UIResultClearEventBase)
MABREL_COMPONENT(UIResultClearEventStage)
MABREL_COMPONENT(UIResultClearRewardList)

// ---- continuous clear -------------------------------------------------------------------------

void UIResultClearStageContinuousClearEvent::Describe(engine::Type<UIResultClearStageContinuousClearEvent>& type) {
    type.Base<UIResultClearEventBase>();
}

void UIResultClearStageContinuousClearEvent::Awake() {
    instance = this;
    UIResultClearEventBase::Awake();
}

void UIResultClearStageContinuousClearEvent::OnDestroy() {
    UIResultClearEventBase::OnDestroy();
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

void UIResultClearStageContinuousClearEvent::SetEventRewardInfo(int curStage,
                                                                const std::vector<Velmor::Struct::Reward>& lstReward,
                                                                int rewardPankoroMedalQty,
                                                                int rewardSkillBonusPankoroMedalQty,
                                                                bool isBonusStage) {
    lstEventReward = lstReward;
    stageNo = curStage;
    rewardPankoro = rewardPankoroMedalQty;
    rewardBonusPankoro = rewardSkillBonusPankoroMedalQty;
    if (curStage == kLastStage && !isBonusStage)
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("consecutive_popup_1"));
    bool last = stageNo == kLastStage;
    SetActive("Label_SendPost", true);
    SetActive("Button_NextStage", !last);
    SetActive("Button_Home", !last);
    SetActive("Button_Home_Wide", last);
    SetActive("Sprite_ClearBG", true);
    SetActive("Sprite_ClearAni", true);
    SetLabelText("Label_EventStage",
                 YUUtils::GetTextFormat(UIGameStartStageContinuousClearEvent::bBonusStage ? "common_bonusstage_1"
                                                                                          : "1.1.0_event_common_03",
                                        stageNo));
    RefreshCustomTableNow(GetNode(), "ButtonTable");
    int n = std::min(static_cast<int>(lstEventReward.size()), 3);
    SetActive("EventRewardList", n >= 1);
    for (int k = 1; k <= 3; ++k) {
        engine::Node* slot = GetControl(engine::Format("Reward1_{0}", k));
        if (!slot) continue;
        slot->SetActive(k <= n);
        if (k > n) continue;
        int i = k - 1;
        slot->SetLocalPosition(engine::Vec3(55.0f * i - 27.5f * (n - 1), -9, 0));
        UIBase::SetReward(slot, lstEventReward[i], "Texture_Character", "Sprite_Reward", "Label_RewardCount", true, "",
                          "FFFFFFFF");
    }
    ShowMedalGroup();
    int groups = (n >= 1 ? 1 : 0) + (rewardPankoro >= 1 ? 1 : 0);
    float x = static_cast<float>(groups - 1) * -kGroupHalfGap;
    if (engine::Node* list = GetControl("EventRewardList")) list->SetLocalPosition(engine::Vec3(x, -8, 0));
    if (engine::Node* medals = GetControl("Reward2"))
        medals->SetLocalPosition(engine::Vec3(x < 0 ? x + 2 * kGroupHalfGap : x, -8, 0));
}

void UIResultClearStageContinuousClearEvent::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Home" || name == "Button_Home_Wide") Leave(false, false);
    if (name == "Button_NextStage") Leave(true);
}

void UIResultClearStageContinuousClearEvent::PlayNextLevel() {
    engine::Log::Info("PlayNextLevel");
    if (auto* user = UserDataManager::instance()) user->ClearLobbyItemDiscountInfo();
    engine::Ref<UIResultClearStageContinuousClearEvent> self(this);
    StageFlow::RequestReadyEvent(Z::CONTINUOUSCLEAR_STAGE, 0, {this, [self](int result) {
                                                                   StageFlow::SetPacketInputEnable(true);
                                                                   if (!self) return;
                                                                   if (result != StageFlow::kUnanswered) {
                                                                       self->OnCloseUINow();
                                                                       return;
                                                                   }
                                                                   self->_leaving = false;
                                                                   self->completeMoneyEff = true;
                                                                   self->SetActive("Button_Home_Wide", true);
                                                               }});
}

void StageContinuousClearEventAlert::Describe(engine::Type<StageContinuousClearEventAlert>& type) {
    type.Base<UIBase>();
}

void StageContinuousClearEventAlert::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Alert",
                 YUUtils::GetText(UIGameStartStageContinuousClearEvent::bBonusStage ? "consecutive_ingame_2"
                                                                                    : "consecutive_ingame"));
}

void StageContinuousClearEventAlert::SetInfo(bool bTopArrow) {
    SetActive("Sprite_AlertTail_Left", !bTopArrow);
    SetActive("Sprite_AlertTail_Top", bTopArrow);
    PlayAlertEntry(GetControl("Anchor"), bTopArrow);
}

void SuccessVictoryEventAlert::Describe(engine::Type<SuccessVictoryEventAlert>& type) { type.Base<UIBase>(); }

void SuccessVictoryEventAlert::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Alert", YUUtils::GetText("text_straight_challenge_desc_14"));
    SetLabelText("Label_Success", YUUtils::GetTextFormat("text_straight_challenge_desc_13",
                                                         EventStageState::Victories::MySuccessiveVictories));
}

void SuccessVictoryEventAlert::SetInfo(bool bTopArrow) {
    SetActive("Sprite_AlertTail_Left", !bTopArrow);
    SetActive("Sprite_AlertTail_Top", bTopArrow);
    PlayAlertEntry(GetControl("Anchor"), bTopArrow);
}

MABREL_COMPONENT(UIResultClearStageContinuousClearEvent)
MABREL_COMPONENT(StageContinuousClearEventAlert)
MABREL_COMPONENT(SuccessVictoryEventAlert)
