#include "game/screens/stage/ui_game_start.h"

#include <string>

#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Store.pb.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/app/vx_common_stages.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/core/game_data_manager.h"
#include "game/core/player_place.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/screens/stage/result_common.h"
#include "game/screens/stage/stage_types.h"
#include "game/store/shops/ui_heart_shop.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {

constexpr const char* kStatusBar = "UI_MainStatus";
constexpr const char* kDown = "UI_GameStart_down";
constexpr const char* kUp = "UI_GameStart_up";
constexpr const char* kGoalItems[] = {"MissionItemA", "MissionItemB", "MissionItemC", "MissionItemD"};
constexpr const char* kGoalLetters[] = {"A", "B", "C", "D"};
// The goal items stand a little above the middle of their row.
constexpr float kGoalItemY = 10;

UIManager* ScreenManager() { return UIManager::Exists() ? UIManager::instance() : nullptr; }

// A screen open on either layer it may be opened on (the star map opens on the main layer at
// login, on the popup layer from the lobby).
bool IsOpen(UIManager& ui, const char* screen) {
    return ui.GetUIObject(E_UI_LAYER_POPUP, screen) || ui.GetUIObject(E_UI_LAYER_MAIN, screen);
}

}  // namespace

void UIGameStart::Describe(engine::Type<UIGameStart>& type) { type.Base<UIBase>(); }

void UIGameStart::InitUI() {
    UIBase::InitUI();
    // The status bar: opened with the popup when it is not up, and closed with it again; in
    // the puzzle scene the popup closes the bar it finds too.
    if (UIManager* ui = ScreenManager()) {
        if (!ui->GetUIObject(E_UI_LAYER_COMMON, kStatusBar)) {
            bMadeMainStatus = true;
            ui->CreateUINow(E_UI_LAYER_COMMON, kStatusBar, E_UI_CREATE_MODE_SINGLE, true);
        } else {
            ui->SetCommonUIState(UIManager::kCommonShow, true);
            bMadeMainStatus = StageFlow::InPuzzle();
        }
    }
    auto* user = UserDataManager::instance();
    int stage = user ? user->GetSelectStage() : 0;
    SetLabelText("Label_Title", YUUtils::GetText("TEXT_GAME_START_1"));
    SetLabelText("Label_Item_Desc", YUUtils::GetText("TEXT_GAME_START_2"));
    SetLabelText("Label_Level", engine::Format("STAGE {0}", stage));
    SetLabelText("Label_Play", YUUtils::GetText("text_gamestart_play"));
    SetLabelText("Label_Button_Character", YUUtils::GetText("newcharac_mypuzzle"));
    SetLabelText("Label_Basket_Title", YUUtils::GetText("text_treasure_basket_lobby_1"));
    SetLabelText("LabeL_Mini_Info", YUUtils::GetText("text_minikob_ui_2"));
    ResultUI::BindAnimations(GetNode());
    SetActive("Popup_Info", false);
    SetActive("Popup_Mini_Info", false);
    SetActive("Button_FullTouch", false);
    BuildItemSlots();
    if (auto* animator = GetNode()->GetComponent<engine::Animator>()) {
        anim = engine::Ref<engine::Animator>(animator);
        animator->Play(kDown);
    }
    SetInfo();
    UpdatePuzzleCharacterInfo();
    UpdateMiniCharacterInfo();
    UpdateMiniKobGoldenTicket();
    UpdateEventIcons();
    UpdateBasketEvent();
    UpdateFlowerEvent();
    if (engine::Node* grid = GetControl("ButtonGrid"))
        if (auto* layout = grid->GetComponent<engine::UILayoutBase>()) layout->Reposition();
    // The lobby's winter dressing carries over to the play button.
    SetActive("Button_Sprite_Play_Deco", PlayerPlace::Winter());
}

void UIGameStart::UninitUI() { UIBase::UninitUI(); }

// The first frame: the free heart of an empty purse, the care notice of repeated failures and
// the event notices. The base's "popup_open" clip is not played for this popup.
void UIGameStart::Start() {
    if (VXCommon* root = VXCommon::Existing()) root->CheckFirstFreeHeart();
    ShowConsecutiveFailuresCare();
    UpdateEventInfo();
}

void UIGameStart::Update() {
    m_fUpdateTime += engine::Time::Delta();
    if (m_fUpdateTime < 1) return;
    m_fUpdateTime = 0;
    auto* user = UserDataManager::instance();
    if (!user) return;
    // The no-heart line goes as soon as a heart is there again (bought, refilled or given).
    if (user->GetHeartCount() > 0) SetActive("Sprite_NoHeart", false);
    for (int item : {101, 102, 103}) {
        auto it = m_dicItemObject.find(item);
        if (it == m_dicItemObject.end() || !it->second) continue;
        auto remain = user->GetStageBuffRemainTime(static_cast<Velmor::Enum::StageBuffItemSId>(item));
        UpdateTimePassItem(it->second.Get(), item, remain.count());
    }
}

void UIGameStart::OnDestroy() {
    NetworkControl::RemoveCachedMessage<Velmor::Event::LimitedStageBuffItemSaleEvent_NotiPush>();
    if (UIManager* ui = ScreenManager())
        for (const char* screen :
             {"UI_StageClearPointNRoyalPassRewardEvent", "UI_EventBlockCollectNRoyalPassRewardEvent",
              "UI_CartoonStageNStageContinuousClearEvent", "UI_ChallengeSuccessiveVictoriesEvent"})
            if (IsOpen(*ui, screen)) {
                ui->SetCommonUIState(UIManager::kCommonHide, true);
                break;
            }
    UIBaseOf<UIGameStart>::OnDestroy();
}

// ---- stage and goals -------------------------------------------------------------------------

UIGameStart::GoalLayout UIGameStart::MissionLayout(int count) {
    switch (count) {
        case 1: return {{0}, 1};
        case 2: return {{-70, 100}, 1};
        case 3: return {{-130, 0, 130}, 0.9f};
        case 4: return {{-187, -56, 76, 208}, 0.9f};
        default: return {};
    }
}

void UIGameStart::SetInfo() {
    auto* user = UserDataManager::instance();
    VXCommon* root = VXCommon::Existing();
    // The stage line is the opening's (and an event variant's): a redraw after a purchase keeps it.
    int stage = user ? user->GetSelectStage() : 0;
    VXCommon::MissionData* mission = nullptr;
    if (root) {
        try {
            root->GetPlayStageData(root->selectMode(), stage);
            mission = root->GetMissionData();
        } catch (const std::exception& e) {
            engine::Log::Error("stage {} has no readable file: {}", stage, e.what());
        }
    }
    if (!mission) {
        for (const char* item : kGoalItems) SetActive(item, false);
        engine::Log::Error("missionData is null!!!");
        SetActive("Button_Info", m_MissionType != MissionString::CollectBlock);
        return;
    }
    m_MissionType = mission->missionType;
    SetLabelText("Label_Mission_Desc", mission->GetStartMission());
    GoalLayout layout = MissionLayout(mission->length());
    for (int i = 0; i < 4; ++i) {
        engine::Node* item = GetControl(kGoalItems[i]);
        if (!item) continue;
        bool shown = i < static_cast<int>(layout.x.size());
        item->SetActive(shown);
        if (!shown) continue;
        item->SetLocalPosition(engine::Vec3(layout.x[i], kGoalItemY, 0));
        item->SetLocalScale(engine::Vec3(layout.scale, layout.scale, 1));
        std::string letter = kGoalLetters[i];
        // The goal pictures keep the template's size: drawings have no pixel size of their own.
        UIBase::SetSprite(item, "Sprite_Mission_" + letter, mission->GetIcon(i));
        UIBase::SetLabelText(item, "Label_Mission_" + letter, engine::Format("x{0}", mission->GetCount(i)));
    }
    SetActive("Button_Info", m_MissionType != MissionString::CollectBlock);
}

// The goal's guide pages are the board's own table: the popup's guide and the board's
// mission-info button open the same pages.
std::vector<std::string> UIGameStart::MissionGuidePages(MissionString type) {
    const auto name = engine::EnumNames<MissionString>::Name(type);
    const auto goal = name ? game::puzzle::ParseMissionType(*name) : std::nullopt;
    return goal ? game::puzzle::GameUIControl::MissionGuidePages(*goal) : std::vector<std::string>{};
}

void UIGameStart::ShowMissionGuide() {
    Screens::Request guide;
    guide.pages = MissionGuidePages(m_MissionType);
    if (!guide.pages.empty()) Screens::Open("UI_GuideBook", guide);
}

// ---- clicks ----------------------------------------------------------------------------------

void UIGameStart::OnClicked(engine::Node* obj, int SlotNum) {
    const std::string& name = obj->Name();
    if (name == "Button_Play" || name == "Button_Play_Gauge") return OnPlayButtonClicked();
    UIBase::OnClicked(obj, SlotNum);
    if (name == "Button_Select_Item") return SelectItem(SlotNum);
    if (name == "Button_Free_Item") return SelectFreeItem(SlotNum);
    if (name == "Button_Buy_Item") return BuyItem(SlotNum);
    if (name == "Button_Close") return OnCloseClicked();
    if (name == "Button_Comeback") return PlayAnimateInfoPopup(true);
    if (name == "Button_FullTouch") {
        if (isInfoPopupOpen)
            PlayAnimateInfoPopup(false);
        else if (isMiniInfoPopupOpen)
            PlayAnimateMiniInfoPopup(false);
        return;
    }
    if (name == "Button_Replace" || name == "Button_Mini_Replace") return OpenCharacterRoom();
    if (name == "Button_Character" || name == "Button_Skill" || name == "Button_Mini_Character" ||
        name == "Button_Mini_Skill") {
        auto* user = UserDataManager::instance();
        const bool mini = name.rfind("Button_Mini_", 0) == 0;
        CharacterRef shown = !user  ? nullptr
                             : mini ? user->GetEquippedMiniCostumeInfo()
                                    : user->GetEquippedPuzzleCostumeInfo(true);
        UICharacterInfoPopup::RequestEnter(shown, E_FRIENDSINFO_POPUP_MODE_PUZZLE_FRIENDS, true, false, nullptr);
        return;
    }
    if (name == "Button_Basket") {
        if (UIManager* ui = ScreenManager())
            ui->CreateUINow(E_UI_LAYER_POPUP, "UI_BasketEvent", E_UI_CREATE_MODE_ADDITIVE, true);
        return;
    }
    if (name == "Button_Info") return ShowMissionGuide();
    if (name == "Button_Mini_Info") return PlayAnimateMiniInfoPopup(true);
}

// ---- play ------------------------------------------------------------------------------------

void UIGameStart::OnPlayButtonClicked() {
    if (_requesting || _leaving) return;
    auto* user = UserDataManager::instance();
    if (!user) return;
    engine::Log::Info("OnPlayButtonClicked");
    StageFlow::SetPacketInputEnable(false);
    Sound::Play("sfx_028-01");
    engine::Random::Seed(static_cast<uint32_t>(engine::Time::FrameCount()));
    StageFlow::Data().SetGameFailedCount(1);
    if (user->GetHeartCount() <= 0 && !user->GetUsingHeartTimeCoupon() && !user->GetUnlimitedHeartEvent()) {
        StageFlow::SetPacketInputEnable(true);
        OnPopupHeartShop();
        SetColliderEnabled("Button_Play", true);
        return;
    }
    _requesting = true;
    Velmor::Game::StartMainStageReq req;
    req.set_stageno(user->GetSelectStage());
    for (auto item : GetItemList()) req.add_equipstagebuffitemsids(item);
    Velmor::NetworkManager::Instance().Request<Velmor::Game::StartMainStageRes>(
        req, {this, [this](const Velmor::Game::StartMainStageRes& res) { OnStart(res); }},
        // No reply leaves the popup as it was: the player may try again.
        {this, [this](Velmor::RequestEnd) { EndStartUnanswered(); }});
}

void UIGameStart::EndStartUnanswered() {
    _requesting = false;
    _leaving = false;
    StageFlow::SetPacketInputEnable(true);
    SetColliderEnabled("Button_Play", true);
}

void UIGameStart::OnStart(const Velmor::Game::StartMainStageRes& res) {
    _requesting = false;
    PlayAnimationGameStart();
    if (auto* user = UserDataManager::instance()) user->SetGameStartTime();
    StageFlow::Data().ApplyStart(res, GameDataManager::Stars::Replace);
    StartGame();
}

void UIGameStart::OnPopupHeartShop() {
    SetActive("Sprite_NoHeart", true);
    // The heart shop sends EnterHPStoreReq and opens "UI_HeartShop" on its reply, above this
    // popup; the popup stays as it was.
    UIHeartShop::Open();
}

void UIGameStart::PlayAnimationGameStart() {
    SetActive("Sprite_NoHeart", false);
    if (anim) anim->Play(kUp);
    // The popup stays on screen while the puzzle loads: the play button reads as pressed.
    SetColliderEnabled("Button_Play", false);
}

void UIGameStart::StartGame() {
    _requesting = false;
    StageFlow::SetPacketInputEnable(true);
    engine::Log::Info("StartGame");
    if (SoundManager* sound = SoundManager::instance()) sound->PlayEffSound("kob_3", false, false, true);
    SetEventInfo();
    if (auto* user = UserDataManager::instance())
        user->eventType = GetNode()->FindDeep("333Event", true) ? Velmor::Enum::TRIPLE_VICTORIES : Velmor::Enum::NONE;
    if (UIManager* ui = ScreenManager()) ui->SetVisibleUI(E_UI_LAYER_COMMON, 0, false);
    _leaving = true;
    // Stages played in a row: a start from the town begins the count, going on from the
    // board to a higher stage than the one just played adds one.
    GameDataManager& data = StageFlow::Data();
    if (StageFlow::InPuzzle()) {
        auto* board = game::puzzle::GameUIControl::instance;
        auto* user = UserDataManager::instance();
        if (board && user && board->curPlayLevel < user->GetSelectStage()) data.gamePlayCount += 1;
        // The board under the popup starts the stage over on itself; a stage that needs a
        // scene of its own (another kind's board) is moved to as from the town.
        CloseUI();
        if (!StageFlow::StartInPlace()) StageFlow::StartGame();
        return;
    }
    data.gamePlayCount = 1;
    // The popup stays up, sliding away, until the move to the board removes every screen.
    // A move already under way is not this start's: the popup closes rather than stand dead.
    if (VXCommon::instance()->IsMoving()) return CloseUI(true);
    StageFlow::StartGame();
}

// ---- closing ---------------------------------------------------------------------------------

void UIGameStart::OnCloseUI() {
    Sound::Play("sfx_002");
    StageFlow::SetInputEnable(true);
    CloseUI();
}

void UIGameStart::CloseUI(bool now) {
    if (bMadeMainStatus) {
        bMadeMainStatus = false;
        if (UIManager* ui = ScreenManager())
            if (UIBase* bar = ui->GetUIBase(E_UI_LAYER_COMMON, kStatusBar)) bar->OnCloseUI();
    }
    if (now)
        OnCloseUINow();
    else
        UIBase::OnCloseUI();
}

void UIGameStart::OnBackButtonClicked() {
    if (_requesting) return;  // the start reply decides where the player goes
    if (StageFlow::InPuzzle()) return OnCloseClicked();
    OnCloseUI();
}

void UIGameStart::OnCloseClicked() {
    if (_requesting || _leaving) return;
    _leaving = true;
    StageFlow::SetInputEnable(false);
    StartRoutine(AnimClose());
}

engine::Routine UIGameStart::AnimClose() {
    if (anim && anim->Play(kUp)) co_await engine::Seconds(anim->CurrentClipLength());
    StageFlow::SetInputEnable(true);
    if (StageFlow::InPuzzle()) {
        Sound::Play("sfx_002");
        CloseUI(true);
        StageFlow::GotoLobby();
        co_return;
    }
    if (UIManager* ui = ScreenManager())
        if (IsOpen(*ui, "UI_RoomDeco") &&
            (IsOpen(*ui, "UI_StarMapPopup") || IsOpen(*ui, "UI_SpecialBlockCollectBattleEventPopup") ||
             IsOpen(*ui, "UI_Racing")))
            ui->SetCommonUIState(UIManager::kCommonHide, false);
    OnCloseUI();
}

MABREL_COMPONENT(UIGameStart)
