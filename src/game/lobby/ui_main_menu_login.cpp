// The post-login popup sequence: everything the server queued for the player, one screen
// after the other, while the menu holds its clicks off. A step whose push is not cached is
// skipped; a screen that never comes (a refused enter request, a guest's official-account
// popup, a screen not built yet) is given up after a bound wait, so the lobby never stays
// locked.

#include <utility>

#include "content/Event.pb.h"
#include "content/Mission.pb.h"
#include "content/System.pb.h"
#include "engine/core/log.h"
#include "game/app/network_control.h"
#include "game/app/ui_notice.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/content/resource_manager.h"
#include "game/core/game_data_manager.h"
#include "game/core/player_place.h"
#include "game/core/preferences.h"
#include "game/core/push_cache.h"
#include "game/core/sequential_action.h"
#include "game/core/stage_type.h"
#include "game/core/time_manager.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/lobby/ui_main_menu.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/ui_result_clear.h"
#include "game/screens/stage/ui_reward_popups.h"
#include "game/screens/stage/ui_star_map_popup.h"
#include "game/social/ui_ranking_list.h"
#include "game/store/purchase/real_money_purchase.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_visit_info.h"

namespace {
constexpr double kStep = 0.1;
constexpr double kFriendWorldStep = 0.5;
constexpr const char* kRoomDecoWelcomeKey = "UIRoomDecoWelcome";
constexpr const char* kEffectSheet = "Assets/AssetBundles/Board_Atlas/fx.atlas.json";
// A screen made at once exists within a frame or two; the wait is bounded all the same.
constexpr int kStarMapWaitFrames = 30;

// How a row's screen comes: opened by template name (asynchronously or at once), by the
// screen's enter request, or not at all (the promotion service's own page). The enter steps
// before the rows (the new-user missions, the Mecklo package) send their request at once.
enum class Open { Async, Now, Enter, Kit, EnterAtOnce };

struct LoginRow {
    const char* push;    // the cached push's full type name
    const char* screen;  // the template waited for
    Open open;
    bool data;  // the screen needs the push's data after opening: only its feature opens it
};

// The cached-push popups, in the order they are shown. A row whose feature registered a step
// (LobbyActions::LoginSteps) runs that step; otherwise a row that needs nothing of its push
// opens its template when the template exists.
constexpr LoginRow kLoginRows[] = {
    {"Velmor.Event.ComebackRewardEvent_NotiPush", "UI_ComebackBoxEff", Open::Async, false},
    {"Velmor.Event.ComebackRewardEvent_BoxRewardPush", "UI_GiftBoxEventResultPopup", Open::Now, true},
    {"Velmor.World.TodayKobbleGiftBoxPush", "UI_Attendance", Open::Async, false},
    {"Velmor.Event.Attendance_NotiPush", "UI_AttendanceDailyEvent", Open::Async, false},
    {"Velmor.Event.DailyStampAttendance_NotiPush", "UI_DailyStampAttendance", Open::Async, false},
    {"Velmor.Event.DailyStampAttendanceThemeEvent_NotiPush", "UI_DinoDailyStampAttendance", Open::Async, false},
    {"Velmor.Event.AnniversaryAttendance_NotiPush", "UI_AnniversaryAttendance", Open::Async, false},
    {"Velmor.Event.GameOpeningPackageEvent_PopupNotiPush", "UI_OpeningCeremonyPackage", Open::Async, true},
    {"Velmor.Event.BeginnerPackageEvent_PopupNotiPush", "UI_BeginnerPackage", Open::Async, true},
    {"Velmor.Event.OvvoFreePrizePromotionEvent_PopupNotiPush", "", Open::Kit, false},
    {"Velmor.Event.TilviStageEvent_DailyStampAttendanceNotiPush", "UI_TilviEventAttendance", Open::Async, false},
    {"Velmor.Event.SpecialBlockBattleEvent_RewardPush", "UI_ChristmasEventRewardPopup", Open::Async, true},
    {"Velmor.Event.NewYearPackageEvent_PopupNotiPush", "UI_NewYearPackage", Open::Async, true},
    {"Velmor.Event.NewYearDayPackageEvent_PopupNotiPush", "UI_NewYearDayPackageEvent", Open::Enter, false},
    {"Velmor.Event.MovieOpeningPackageEvent_NotiPush", "UI_MovieOpeningPackageEvent", Open::Async, true},
    {"Velmor.Event.HighPricePackageEvent_NotiPush", "UI_1YearAnniversaryPackage", Open::Async, true},
    {"Velmor.Event.PuzzleCheerUpPackageEvent_PopupNotiPush", "UI_PuzzleCheerUpPackage", Open::Async, true},
    {"Velmor.Event.AchieveStagePackageEvent_NotiPush", "UI_AchieveStagePackage", Open::Enter, false},
    {"Velmor.Event.RainbowPackageEvent_PopupNotiPush", "UI_RainbowKobblePackage", Open::Async, true},
    {"Velmor.Event.SpecialPackageEvent_PopupNotiPush", "UI_SpecialPackage", Open::Enter, false},
    {"Velmor.Event.RenewalPackageEvent_PopupNotiPush", "UI_RenewalPackage", Open::Enter, false},
    {"Velmor.Event.ExamplePackageEvent_PopupNotiPush", "UI_ExamplePackage", Open::Enter, false},
    {"Velmor.Event.HPTimePassDiscountCouponEvent_PopupNotiPush", "UI_HPTimePassPackage", Open::Async, false},
    // Filled only by its enter request: opened through it, not by template.
    {"Velmor.Event.TimePassPackageEvent_PopupNotiPush", "UI_TimePassPackageEvent", Open::Enter, false},
    {"Velmor.Event.GachaTicketDiscountCouponEvent_PopupNotiPush", "UI_GachaTicketPackagePopup", Open::Async, false},
    {"Velmor.Event.RazorivEvent_RankingRewardPush", "UI_RewardPopup", Open::Now, true},
    {"Velmor.Event.StageGroupRankMatchEvent_RankingRewardPush", "UI_RewardPopup", Open::Now, true},
    {"Velmor.Event.StarTournamentEvent_PopupNotiPush", "UI_StarTournamentEventWelcomePopup", Open::Now, true},
    {"Velmor.Event.OvvoStickerLoginStampEvent_NotiPush", "UI_OvvoStampEvent", Open::Now, true},
    {"Velmor.Event.OvvoStickerStageStampEvent_PopupNotiPush", "UI_StampEvent", Open::Now, false},
};

// The daily popup's screens by type.
struct DailyRow {
    Velmor::Enum::DailyPopupType type;
    const char* screen;
    bool ranking;  // a leaderboard, from which the player may visit a friend's town
    E_FRIENDSLIST_TAB tab;
};
// DecoLeaderboardPopup, MainStageLeaderboardPopup, InviteFriendPopup, GiveGiftPopup.
constexpr DailyRow kDailyRows[] = {
    {Velmor::Enum::DECO_LEADERBOARD_POPUP, "UI_RankingList", true, E_FRIENDSLIST_TAB_DECO_POINT},
    {Velmor::Enum::MAIN_STAGE_LEADERBOARD_POPUP, "UI_RankingList", true, E_FRIENDSLIST_TAB_STAGE},
    {Velmor::Enum::INVITE_FRIEND_POPUP, "UI_FriendsInvite", false, E_FRIENDSLIST_TAB_STAGE},
    {Velmor::Enum::GIVE_GIFT_POPUP, "UI_FriendsGift", false, E_FRIENDSLIST_TAB_STAGE},
};

// Steps that run a registered action before the rows: the official account, the new-user
// missions and the Mecklo package (each waits for the screen its enter reply opens).
constexpr std::pair<const char*, const char*> kEnterSteps[] = {
    {"Velmor.Mission.NRUMission_NotiPush", "UI_NRUMission"},
    {"Velmor.Event.MecklouPackageEvent_PopupNotiPush", "UI_MeckloPackage"},
};

constexpr int kLobbyQuestLesson = 4;  // E_TUTORIAL_LOBBY_QUEST
// E_TUTORIAL_INDEX_GOTO_GACHA, E_TUTORIAL_INDEX_POST and E_TUTORIAL_LOBBY_QUEST.
constexpr int kStarMapBlockingLessons[] = {10, 16, kLobbyQuestLesson};

bool TutorialOnProgress() {
    const auto& onProgress = TutorialHooks::Get().isTutorialOnProgress;
    return onProgress && onProgress();
}

// The registered step of a push, or none.
std::function<std::string()> StepOf(const char* push) {
    auto& steps = LobbyActions::LoginSteps();
    auto it = steps.find(push);
    return it == steps.end() ? nullptr : it->second;
}
}  // namespace

engine::Routine UIMainMenu::WaitScreenOpenedAndClosed(std::string name) {
    UIManager* ui = UIManager::instance();
    double waited = 0;
    while (!ui->GetUIObject(E_UI_LAYER_POPUP, name) && !ui->IsUIReserved(E_UI_LAYER_POPUP, name)) {
        if (waited >= kScreenComeSeconds) {
            engine::Log::Info("LoginProcess: \"{}\" did not open; going on", name);
            co_return;
        }
        co_await engine::Seconds(kStep);
        // An enter request still on its way (a slow network, its retries) is not a screen that
        // never comes: only the time after the requests have ended counts.
        if (!Velmor::NetworkManager::Instance().IsSending()) waited += kStep;
    }
    while (ui->GetUIObject(E_UI_LAYER_POPUP, name) || ui->IsUIReserved(E_UI_LAYER_POPUP, name))
        co_await engine::Seconds(kStep);
}

engine::Routine UIMainMenu::ReopenStarMap() {
    VXCommon* root = VXCommon::Existing();
    auto* user = UserDataManager::instance();
    if (!root || !user || root->selectMode() != ZELT_StageType::STAR_STAGE) co_return;
    // The lessons that lead the player elsewhere in the town keep the map shut.
    if (const auto& running = TutorialHooks::Get().isTutorialOnProgressIndex)
        for (int lesson : kStarMapBlockingLessons)
            if (running(lesson)) co_return;
    // At the second stage the lobby's quest lesson comes first: no star map until it is done.
    const auto& lessonDone = TutorialHooks::Get().isLessonComplete;
    if (user->GetCurStage() == 2 && lessonDone && !lessonDone(kLobbyQuestLesson)) co_return;
    UIManager* ui = UIManager::instance();
    if (UIStarMapPopup::instance || ui->GetUIObject(E_UI_LAYER_MAIN, "UI_StarMapPopup")) co_return;
    UIStarMapPopup::preStage = user->GetSelectStage();
    ui->CreateUINow(E_UI_LAYER_MAIN, "UI_StarMapPopup", E_UI_CREATE_MODE_ADDITIVE, true);
    for (int frame = 0; frame < kStarMapWaitFrames && !UIStarMapPopup::instance; ++frame) co_await engine::NextFrame();
}

engine::Routine UIMainMenu::RunLoginRow(std::string push, std::string screen, int open, bool data) {
    if (!PushCache::Has(push)) co_return;
    const auto how = static_cast<Open>(open);
    if (auto step = StepOf(push.c_str())) {
        // The feature's own step opens its screen with the push's data and names what to wait for.
        if (how != Open::Kit && how != Open::EnterAtOnce) co_await engine::Seconds(kStep);
        std::string waitFor = step();
        if (how != Open::Kit && !waitFor.empty()) co_await WaitScreenOpenedAndClosed(waitFor);
        PushCache::Remove(push);
        co_return;
    }
    // Without its feature: a screen that needs nothing of the push opens by its template.
    if (data || how == Open::Enter || how == Open::EnterAtOnce || how == Open::Kit || !UITemplates::Lookup(screen))
        co_return;
    co_await engine::Seconds(kStep);
    UIManager* ui = UIManager::instance();
    if (how == Open::Async)
        co_await ui->CreateUIAsync(E_UI_LAYER_POPUP, screen, E_UI_CREATE_MODE_ADDITIVE, true);
    else
        ui->CreateUINow(E_UI_LAYER_POPUP, screen, E_UI_CREATE_MODE_ADDITIVE, true);
    co_await WaitScreenOpenedAndClosed(screen);
    PushCache::Remove(push);
}

engine::Routine UIMainMenu::LoginProcess() {
    // 1-2: the status bar, then the HUD idle.
    engine::Log::Info("LoginProcess");
    _isLoginProcess = true;
    UIManager* ui = UIManager::instance();
    if (!ui->GetUIObject(E_UI_LAYER_COMMON, "UI_MainStatus"))
        co_await ui->CreateUIAsync(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE, true);
    SetState(E_MAIN_UI_STATE_IDLE);
    _idleSet = true;
    // Orders charged in an earlier run and never finished are finished now, each granted once.
    RealMoneyPurchase::instance().ResumeKeptOrders();
    // 3: quest scripts play first; a lesson seen meanwhile gets a second more; then the
    // tutorial's look before the notices.
    bool sawTutorial = false;
    // The town's entry hands over to its pre-quests after this menu is up: they go first.
    while (VXCommon::Existing() && VXCommon::Existing()->IsEnteringWorld()) {
        co_await engine::Seconds(kStep);
        sawTutorial = sawTutorial || TutorialOnProgress();
    }
    // The new-quest banner belongs to its pre-quest's last word: it goes before the popups come.
    while ((WorldControl::instance() && WorldControl::instance()->isQuestProcessing()) ||
           ui->GetUIObject(E_UI_LAYER_POPUP, "UI_QuestNew")) {
        co_await engine::Seconds(kStep);
        sawTutorial = sawTutorial || TutorialOnProgress();
    }
    if (sawTutorial) co_await engine::Seconds(1);
    if (auto& tutorial = TutorialHooks::Get().onBeforeNoticePopup) co_await tutorial();
    // 4-6: no blocking screen, the notices of the day, no message popup being made.
    while (ui->GetPopupUICount() > 0) co_await engine::Seconds(kStep);
    if (UINotice::GetNotice()) {
        co_await engine::Seconds(kStep);
        if (UINotice::OpenIfDue())
            while (UINotice::instance || ui->IsUIReserved(E_UI_LAYER_POPUP, "UI_Notice"))
                co_await engine::Seconds(kStep);
    }
    while (ui->IsPopupOpening()) co_await engine::Seconds(kStep);
    // 7: the daily popup, confirmed and dropped whatever its type.
    if (auto daily = NetworkControl::GetCachedMessage<Velmor::System::DailyPopupPush>()) {
        for (const DailyRow& row : kDailyRows) {
            if (row.type != daily->dailypopuptype()) continue;
            // The leaderboards open as the weekend's popup, on the row's tab.
            if (row.ranking) {
                UIRankingList::isWeekendPopup = true;
                UIRankingList::m_eFriendsListTab = row.tab;
            }
            std::string waitFor;
            auto& registered = LobbyActions::DailyPopups();
            if (auto it = registered.find(row.type); it != registered.end() && it->second)
                waitFor = it->second();
            else if (UITemplates::Lookup(row.screen)) {
                co_await ui->CreateUIAsync(E_UI_LAYER_POPUP, row.screen, E_UI_CREATE_MODE_ADDITIVE, true);
                waitFor = row.screen;
            }
            if (!waitFor.empty()) co_await WaitScreenOpenedAndClosed(waitFor);
            // A visit begun from the leaderboard holds the sequence until the player is home.
            if (row.ranking)
                while (PlayerPlace::Visiting()) co_await engine::Seconds(kFriendWorldStep);
        }
        Velmor::System::DailyPopupConfirmReq confirm;
        confirm.set_dayofmonth(daily->dayofmonth());
        Velmor::NetworkManager::Instance().Request<Velmor::System::DailyPopupConfirmRes>(confirm);
        NetworkControl::RemoveCachedMessage<Velmor::System::DailyPopupPush>();
    }
    // 8: the Christmas dressing.
    ShowXmasDecoration();
    _xmasDressed = true;
    // 9: the official account's popup (a guest gets none: the bound wait goes on).
    if (NetworkControl::IsCachedMessage<Velmor::System::OAPopupNotiPush>()) {
        engine::Log::Error("************************** OAPopupNotiPush");
        co_await RunLoginRow("Velmor.System.OAPopupNotiPush", "UI_PopupOASimple", static_cast<int>(Open::Now), true);
    }
    // 10-11: the new-user missions and the Mecklo package, through their enter requests.
    for (const auto& [push, screen] : kEnterSteps)
        co_await RunLoginRow(push, screen, static_cast<int>(Open::EnterAtOnce), true);
    // 12: the rows.
    for (const LoginRow& row : kLoginRows)
        co_await RunLoginRow(row.push, row.screen, static_cast<int>(row.open), row.data);
    // 13: the stage-clear-point pass, from its notice or from the clear screen's flag. The flag
    // is read only in a sequence without the notice: beside it, it waits for the next one.
    constexpr const char* kPassPush = "Velmor.Event.StageClearPointNRoyalPassRewardEvent_PopupNotiPush";
    if (auto step = StepOf(kPassPush)) {
        const bool cached = PushCache::Has(kPassPush);
        if (cached || UIResultClear::hasStageClearReward) {
            if (!cached) UIResultClear::hasStageClearReward = false;
            std::string waitFor = step();
            if (!waitFor.empty()) co_await WaitScreenOpenedAndClosed(waitFor);
            if (cached) PushCache::Remove(kPassPush);
        }
    }
    // 14: the room-decoration welcome, once a calendar month (Korea time) while the mode runs.
    if (auto deco = NetworkControl::GetCachedMessage<Velmor::Mission::StickerDecoIconPush>();
        deco && deco->active() && UITemplates::Lookup("UI_RoomDecoWelcomePopup")) {
        const int month = KrMonth();
        if (month != Preferences::GetInt(kRoomDecoWelcomeKey, 0)) {
            Preferences::SetInt(kRoomDecoWelcomeKey, month);
            co_await engine::Seconds(kStep);
            OpenPopupNow("UI_RoomDecoWelcomePopup");
            co_await WaitScreenOpenedAndClosed("UI_RoomDecoWelcomePopup");
            // Its confirm asks for the room: the sequence waits for the answer and, when the
            // room opens, until the player leaves it, as a visit from the leaderboard holds it,
            // so the quest board never opens over the room.
            while (Velmor::NetworkManager::Instance().IsSending()) co_await engine::Seconds(kStep);
            while (ui->GetUIObject(E_UI_LAYER_POPUP, "UI_RoomDeco")) co_await engine::Seconds(kStep);
        }
    }
    // 15: the Fizzmo package, whose notice stays cached.
    if (auto step = StepOf("Velmor.Event.FizzmoPackageEvent_PopupNotiPush");
        step && PushCache::Has("Velmor.Event.FizzmoPackageEvent_PopupNotiPush")) {
        co_await engine::Seconds(kStep);
        std::string waitFor = step();
        if (!waitFor.empty()) co_await WaitScreenOpenedAndClosed(waitFor);
    }
    // 16: the quest board at every town entry up to stage 20, unless every house is cleared
    // (past stage 20 not within the first games since the start).
    if (ShowsQuestBoard() && UITemplates::Lookup("UI_Quest")) {
        co_await engine::Seconds(kQuestBoardDelay);
        if (!ui->GetUIObject(E_UI_LAYER_POPUP, "UI_Quest") && !ui->IsUIReserved(E_UI_LAYER_POPUP, "UI_Quest"))
            co_await ui->CreateUIAsync(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, true);
        co_await WaitScreenOpenedAndClosed("UI_Quest");
    }
    // 17.
    UpdateOpenStage();
    _isLoginProcess = false;
    // The lobby has opened: the queued steps run, in priority order.
    if (auto* queue = SequentialActionContoller::instance()) queue->CheckNextAction();
    if (std::string held = std::exchange(_pressAfterLogin, {}); !held.empty()) PressWhenFree(held);
}

void UIMainMenu::ResumeAfterRefusedStart() {
    SetClickable(true);
    _isLoginProcess = false;
    UpdateOpenStage();
}

void UIMainMenu::PressWhenFree(const std::string& button) {
    if (_isLoginProcess && !TutorialOnProgress()) {
        _pressAfterLogin = button;
        return;
    }
    if (button == LobbyActions::kGameStart) return OnClickedGameStart();
    if (engine::Node* pressed = GetControl(button)) OnClicked(pressed, 0);
}

void UIMainMenu::ShowXmasDecoration() {
    // The snow and the holly are drawn on the effects sheet.
    if (PlayerPlace::Winter()) ResourceManager::LoadAtlas(kEffectSheet);
    SetActive("Sprite_QuestBG_Deco", PlayerPlace::Winter());
    SetActive("Sprite_GameStart_Deco", PlayerPlace::Winter());
    SetActive("Animation_Deco", PlayerPlace::Winter());
}

namespace {
// The ranking rewards of the season just ended: the reward popup with its title and the
// reward's name in the message.
template <class Push>
std::string OpenRankingReward(const char* titleKey) {
    auto push = NetworkControl::GetCachedMessage<Push>();
    if (!push) return {};
    auto* popup = dynamic_cast<UIRewardPopup*>(
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_RewardPopup", E_UI_CREATE_MODE_ADDITIVE, true));
    if (!popup) return {};
    popup->SetReward(&push->reward());
    popup->SetMessage(YUUtils::GetText(titleKey),
                      YUUtils::GetTextFormat("text_event_reward_2", ItemUtil::GetItemName(&push->reward())));
    return "UI_RewardPopup";
}
const bool kRankingRewardsLinked = [] {
    auto& steps = LobbyActions::LoginSteps();
    steps["Velmor.Event.RazorivEvent_RankingRewardPush"] = [] {
        return OpenRankingReward<Velmor::Event::RazorivEvent_RankingRewardPush>("text_mail_event_razoriv_reward");
    };
    steps["Velmor.Event.StageGroupRankMatchEvent_RankingRewardPush"] = [] {
        return OpenRankingReward<Velmor::Event::StageGroupRankMatchEvent_RankingRewardPush>(
            "text_mail_event_stage_group_rank_match");
    };
    return true;
}();

// The common root's scene move into the town opens the star map after a star stage, before
// the town's entry goes on and builds the lobby.
const bool kStarMapLinked = [] {
    VXCommon::openStarMapAfterStarStage = [] { return UIMainMenu::ReopenStarMap(); };
    return true;
}();

// The common root's town entry hands over the winter look; a menu already past its dressing
// step puts it on at once.
const bool kXmasLinked = [] {
    VXCommon::setLobbyXmas = [] {
        PlayerPlace::SetWinter(true);
        if (UIMainMenu::instance && UIMainMenu::instance->IsXmasDressed()) UIMainMenu::instance->ShowXmasDecoration();
    };
    return true;
}();
}  // namespace

bool UIMainMenu::ShowsQuestBoard() {
    VXCommon* root = VXCommon::Existing();
    auto* user = UserDataManager::instance();
    if (!root || !user || root->IsAllCleared(0)) return false;
    const int plays = root->GetGameData() ? root->GetGameData()->GamePlayCount() : 0;
    return !(user->GetCurStage() >= kQuestBoardLastStage + 1 && plays < kQuestBoardEarlyPlays);
}

int UIMainMenu::KrMonth() {
    const auto days = std::chrono::floor<std::chrono::days>(TimeManager::KrNow());
    return static_cast<int>(static_cast<unsigned>(std::chrono::year_month_day(days).month()));
}
