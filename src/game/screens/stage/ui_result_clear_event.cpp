#include "game/screens/stage/ui_result_clear_event.h"

#include <array>

#include "content/Event.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/core/user_data_manager.h"
#include "game/core/user_types.h"
#include "game/core/yu_utils.h"
#include "game/events/ui_challenge_successive_victories_event.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

using Z = ZELT_StageType;

namespace {

constexpr float kStarEffDelay = 0.7f;
constexpr float kStarGap = 0.24f;
constexpr float kOpeningSeconds = 0.3f;
constexpr float kGroupHalfGap = 83;
constexpr std::array<const char*, 5> kVoices = {"kob_6", "harlo_6", "wenna_6", "quenby_6", "borvik_6"};
// The events' last stages: only the wide home button is left there.
constexpr int kTilviLast = 10, kDessertLast = 8, kSecretToolLast = 12;

void Play(const std::string& sound) {
    if (auto& play = UIHooks::Get().playEffSound) play(sound);
}

void PlayClearSounds() {
    Play("bgm_stageclear_02");
    // TODO(game/app): voices play through the sound manager's voice channel once it has one.
    engine::Log::Info("voice {}", kVoices[engine::Random::Range(0, static_cast<int>(kVoices.size()))]);
}

// The icon of a reward record, by its kind.
std::string RewardSprite(const Velmor::Struct::Reward& reward) {
    switch (reward.itemtype()) {
        case Velmor::Enum::GEM_ITEM: return "icon_gem";
        case Velmor::Enum::PANKORO_MEDAL_ITEM: return "icon_medal";
        case Velmor::Enum::HP_ITEM: return "icon_heart";
        case Velmor::Enum::BELL_ITEM: return "icon_bell";
        case Velmor::Enum::SILVER_BELL_ITEM: return "icon_bell_silver";
        default: return "icon_question";
    }
}

// The balloon hangs off its place: to the right of it with the tail left, below it with the
// tail up, so that it stands clear of the screen it points at.
void PlaceAlertBalloon(engine::Node* anchor, bool topArrow) {
    constexpr float kBesideX = 140, kBelowY = -60;
    if (anchor) anchor->SetLocalPosition(topArrow ? engine::Vec3(0, kBelowY, 0) : engine::Vec3(kBesideX, 0, 0));
}

}  // namespace

// ---- shared ------------------------------------------------------------------------------------

void UIResultClearEventBase::Describe(engine::Type<UIResultClearEventBase>& type) { type.Base<UIBase>(); }

void UIResultClearEventBase::InitCommon() {
    engine::Log::Info("UIResultClear InitUI");
    completeMoneyEff = false;
    SetLabelText("Label_NextStage", YUUtils::GetText("TEXT_RESULT_NEXTSTAGE"));
    SetLabelText("Label_Home", YUUtils::GetText("text_result_home"));
    SetLabelText("Label_Home_Wide", YUUtils::GetText("text_result_home"));
    // The status bar over the board, for the flight to land on.
    UIManager::instance()->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
    PlayClearSounds();
}

void UIResultClearEventBase::ShowMedalGroup() {
    SetActive("Reward2", rewardPankoro >= 1);
    if (rewardPankoro < 1) return;
    SetActive("LeaderBonusGroup_2", rewardBonusPankoro > 0);
    if (rewardBonusPankoro > 0) SetLabelText("Label_LeaderBonus_2", engine::Format("+{0}", rewardBonusPankoro));
    SetLabelText("Label_RewardCount2", std::to_string(rewardPankoro));
}

void UIResultClearEventBase::OnCloseUI() {
    if (auto* user = UserDataManager::instance()) user->SetMaterialValueMode(user->GetMaterialValueMode());
    UIBase::OnCloseUI();
}

void UIResultClearEventBase::GotoLobby() { StageFlow::GotoLobby(); }

void UIResultClearEventBase::Leave(bool next) {
    if (_leaving) return;
    _leaving = true;
    for (const char* button : {"Button_Home", "Button_NextStage"}) SetActive(button, false);
    if (!next) SetActive("Button_Home_Wide", false);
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
// The status bar's counter of a currency, where its flight lands; the bar's own place else.
engine::Vec3 CounterPos(E_PRICE_TYPE type) {
    UIBase* bar = UIManager::instance()->GetUIBase(E_UI_LAYER_COMMON, "UI_MainStatus");
    const char* label = type == E_PRICE_TYPE_PANKOROMEDAL    ? "Label_Medal"
                        : type == E_PRICE_TYPE_SILVER_MARBLE ? "Label_Bell"
                                                             : "Label_Gem";
    engine::Node* counter = bar ? bar->GetControl(label) : nullptr;
    return counter ? counter->Position() : UIManager::instance()->GetPricePos(type);
}
// The bar's counter pulses as the icon lands.
UIAction Landed(E_PRICE_TYPE type, std::function<void()> then = {}) {
    return UIAction([type, then] {
        if (auto& pulse = UIHooks::Get().showAddMoney) pulse(type);
        if (then) then();
    });
}
}  // namespace

engine::Routine UIResultClearEventBase::MoveMoneyProcess(std::function<void()> complete, bool silverBells,
                                                         int silverCount) {
    bool flySilver = silverBells && silverCount >= 1;
    if (!completeMoneyEff && (flySilver || rewardPankoro >= 1)) {
        completeMoneyEff = true;
        Play("sfx_029");
        auto* manager = UIManager::instance();
        auto silverDone = std::make_shared<bool>(!flySilver);
        if (flySilver) {
            engine::Node* from = GetControl("Sprite_Reward1");
            StartRoutine(
                manager->MoveMoneyEffect(E_PRICE_TYPE_SILVER_MARBLE, from ? from->Position() : engine::Vec3(0, 0, 0),
                                         CounterPos(E_PRICE_TYPE_SILVER_MARBLE), silverCount, 3.0f, UIAction(),
                                         Landed(E_PRICE_TYPE_SILVER_MARBLE, [silverDone] { *silverDone = true; })));
        }
        if (rewardPankoro >= 1) {
            engine::Node* from = GetControl("Sprite_Reward2");
            co_await manager->MoveMoneyEffect(E_PRICE_TYPE_PANKOROMEDAL,
                                              from ? from->Position() : engine::Vec3(0, 0, 0),
                                              CounterPos(E_PRICE_TYPE_PANKOROMEDAL), rewardPankoro, 3.0f, UIAction(),
                                              Landed(E_PRICE_TYPE_PANKOROMEDAL));
        }
        while (!*silverDone) co_await engine::Seconds(0.1f);
    }
    completeMoneyEff = true;
    if (auto* user = UserDataManager::instance()) user->SetGNBDisplayUpdate(true);
    if (complete) {
        complete();
        co_return;
    }
    UIManager::instance()->RemoveUI(E_UI_LAYER_COMMON, "UI_MainStatus");
    GotoLobby();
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
    InitCommon();
    SetLabelText("Label_SendPost", YUUtils::GetText("1.1.0_event_common_14"));
    if (StageFlow::SelectMode() == Z::KOBTOWER_STAGE) {
        auto* user = UserDataManager::instance();
        if (user && user->GetSelectStage() <= 9) Play("bgm_stageclear_01");
    }
}

void UIResultClearEventStage::Start() {
    UIBase::Start();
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
            // TODO(lobby): the status bar's silver-bell look (UIMainStatus.bellType = SILVER).
            buttons(false, false, true);
            SetLabelText("Label_EventStage", stageText());
            break;
        case Z::SUCCESSVICTORY_STAGE:
            buttons(false, false, true);
            SetActive("Sprite_Success_BG", true);
            SetLabelText("Label_EventStage", "");
            SetActive("Label_Success", true);
            SetLabelText("Label_Success",
                         YUUtils::GetTextFormat("text_straight_challenge_desc_11",
                                                UIChallengeSuccessiveVictoriesEvent::MySuccessiveVictories));
            if (engine::Node* clear = GetControl("Clear")) {
                engine::Vec3 p = clear->LocalPosition();
                clear->SetLocalPosition(engine::Vec3(p.x, 72, p.z));
            }
            break;
        default:
            buttons(false, true, false);
            SetLabelText("Label_EventStage", YUUtils::GetText("1.1.0_event_common_01"));
            break;
    }
    SetActive("Sprite_ClearBG", clearBg);
    SetActive("Sprite_ClearAni", clearBg);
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
                SetSpriteName("Sprite_Reward1", "icon_trophy_big");
                SetActive("Label_WinningCount", true);
                SetLabelText("Label_WinningCount", YUUtils::GetTextFormat("1.1.0_endcontent_17", rewardCount));
                break;
            case Z::TILVI_STAGE: SetSpriteName("Sprite_Reward1", "icon_melonpan_big"); break;
            case Z::DESSERT_STAGE:
                SetSpriteName("Sprite_Reward1", engine::Format("icon_140_bakeryItem_ingame_{0:00}", selected));
                break;
            case Z::FINDSECRETTOOL_STAGE:
                SetSpriteName("Sprite_Reward1", engine::Format("icon_250_sushi_{0:00}", selected));
                break;
            case Z::ROOMDECO_STAGE: SetSpriteName("Sprite_Reward1", "icon_bell_silver_big"); break;
            default:
                if (eventReward) SetSpriteName("Sprite_Reward1", RewardSprite(*eventReward));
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
    StageFlow::RequestReadyEvent(mode, stageNo + 1,
                                 {this,
                                  [self](int result) {
                                      StageFlow::SetPacketInputEnable(true);
                                      if (!self) return;
                                      if (result == 0) {
                                          self->OnCloseUINow();
                                          return;
                                      }
                                      // No next stage: the player still has the way home.
                                      self->_leaving = false;
                                      self->completeMoneyEff = true;
                                      self->SetActive("Button_Home_Wide", true);
                                  }},
                                 mode == Z::ENDCONTENTS_STAGE);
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
    InitCommon();
    SetLabelText("Label_SendPost1", YUUtils::GetText("1.1.0_event_common_14"));
    auto* user = UserDataManager::instance();
    SetLabelText("Label_Level", YUUtils::GetTextFormat("1.1.0_event_common_03", user ? user->GetSelectStage() : 0));
    for (int i = 1; i <= 3; ++i)
        if (engine::Node* star = GetControl(engine::Format("Star_0{0}", i)))
            if (engine::Node* lit = star->FindDeep("Sprite_Star")) lit->SetActive(false);
}

void UIResultClearRewardList::Start() {
    // Its own first step stands in for the base's opening clip.
    if (StageFlow::SelectMode() == Z::BIRTHDAY_STAGE) {
        SetSpriteName("Sprite_ClearBG", "imgTxt_110_Event_endContents_ingame_clear_bg");
        SetActive("Stars", false);
        return;
    }
    SetSpriteName("Sprite_ClearBG", "imgTxt_ingameResult_clear");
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
    if (engine::Node* clear = GetControl("Clear")) clear->SetLocalPosition(engine::Vec3(0, nothing ? 22 : 155, 0));
    if (engine::Node* level = GetControl("Label_Level"))
        level->SetLocalPosition(engine::Vec3(0, nothing ? -68 : 65, 0));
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
        // Items only: a character reward's portrait stays hidden.
        SetActive(engine::Format("Texture_Character1_{0}", k), false);
        SetSpriteName(engine::Format("Sprite_Reward1_{0}", k), RewardSprite(reward));
        SetLabelText(engine::Format("Label_RewardCount1_{0}", k), std::to_string(reward.itemqty()));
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
    for (int i = 0; i < 3; ++i) {
        if (i >= rewardStar) continue;
        engine::Node* star = GetControl(engine::Format("Star_0{0}", i + 1));
        engine::Node* lit = star ? star->FindDeep("Sprite_Star") : nullptr;
        if (!lit) continue;
        lit->SetActive(true);
        co_await engine::Seconds(kStarGap);
        Play("bgm_stageclear_03");
    }
}

void UIResultClearRewardList::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Home" || name == "Button_Home_Wide") Leave(false);
    if (name == "Button_NextStage") Leave(true);
}

void UIResultClearRewardList::PlayNextLevel() {
    engine::Log::Info("PlayNextLevel");
    if (auto* user = UserDataManager::instance()) user->ClearLobbyItemDiscountInfo();
    ++stageNo;
    if (StageFlow::SelectMode() != Z::BIRTHDAY_STAGE) {
        StageFlow::SetPacketInputEnable(true);
        return;
    }
    engine::Ref<UIResultClearRewardList> self(this);
    StageFlow::RequestReadyEvent(Z::BIRTHDAY_STAGE, stageNo, {this, [self](int result) {
                                                                  StageFlow::SetPacketInputEnable(true);
                                                                  if (self && result == 0) self->OnCloseUINow();
                                                              }});
}

MABREL_COMPONENT(UIResultClearEventBase)
MABREL_COMPONENT(UIResultClearEventStage)
MABREL_COMPONENT(UIResultClearRewardList)

// ---- continuous clear -------------------------------------------------------------------------

void UIResultClearStageContinuousClearEvent::Describe(engine::Type<UIResultClearStageContinuousClearEvent>& type) {
    type.Base<UIResultClearEventBase>()
        .Method("ShowSpineEff", &UIResultClearStageContinuousClearEvent::ShowSpineEff)
        .Method("OnMakeParticlePrefab", &UIResultClearStageContinuousClearEvent::OnMakeParticlePrefab);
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
    InitCommon();
    objParticle = engine::Ref<engine::Node>(GetControl("Particle_Group_1"));
    SetLabelText("Label_SendPost", YUUtils::GetText("1.1.0_event_common_14"));
    ResultUI::TakeSpines(GetNode(), _effCharacterLeft, _effCharacterRight, _effGarlandLeft, _effGarlandRight,
                         "Character_Left_Spine", "Character_Right_Spine");
}

void UIResultClearStageContinuousClearEvent::Start() {
    UIResultClearEventBase::Start();
    // The card's opening brings the cheer and the confetti as it settles.
    Invoke("ShowSpineEff", kOpeningSeconds);
    Invoke("OnMakeParticlePrefab", kOpeningSeconds);
}

void UIResultClearStageContinuousClearEvent::ShowSpineEff() {
    engine::Log::Info("UIResultClear ShowSpineEff");
    for (auto* anim : {&_effCharacterLeft, &_effCharacterRight, &_effGarlandLeft, &_effGarlandRight})
        StartRoutine(ResultUI::ShowSpineAnim(*anim, "UIResultClear"));
}

void UIResultClearStageContinuousClearEvent::OnMakeParticlePrefab() {
    if (objParticle) ResultUI::MakeParticleCopy(GetNode(), objParticle.Get());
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
    int n = std::min(static_cast<int>(lstEventReward.size()), 3);
    SetActive("EventRewardList", n >= 1);
    for (int k = 1; k <= 3; ++k) {
        engine::Node* slot = GetControl(engine::Format("Reward1_{0}", k));
        if (!slot) continue;
        slot->SetActive(k <= n);
        if (k > n) continue;
        int i = k - 1;
        slot->SetLocalPosition(engine::Vec3(55.0f * i - 27.5f * (n - 1), -9, 0));
        SetSpriteName(engine::Format("Sprite_Reward1_{0}", k), RewardSprite(lstEventReward[i]));
        SetLabelText(engine::Format("Label_RewardCount1_{0}", k), std::to_string(lstEventReward[i].itemqty()));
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
    if (name == "Button_Home" || name == "Button_Home_Wide") Leave(false);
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
    PlaceAlertBalloon(GetControl("Anchor"), bTopArrow);
}

void SuccessVictoryEventAlert::Describe(engine::Type<SuccessVictoryEventAlert>& type) { type.Base<UIBase>(); }

void SuccessVictoryEventAlert::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Alert", YUUtils::GetText("text_straight_challenge_desc_14"));
    SetLabelText("Label_Success", YUUtils::GetTextFormat("text_straight_challenge_desc_13",
                                                         UIChallengeSuccessiveVictoriesEvent::MySuccessiveVictories));
}

void SuccessVictoryEventAlert::SetInfo(bool bTopArrow) {
    SetActive("Sprite_AlertTail_Left", !bTopArrow);
    SetActive("Sprite_AlertTail_Top", bTopArrow);
    PlaceAlertBalloon(GetControl("Anchor"), bTopArrow);
}

MABREL_COMPONENT(UIResultClearStageContinuousClearEvent)
MABREL_COMPONENT(StageContinuousClearEventAlert)
MABREL_COMPONENT(SuccessVictoryEventAlert)
