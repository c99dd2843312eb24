// The post-login popup sequence: everything the server queued for the player, one screen
// after the other, while the menu holds its clicks off. A step whose push is not cached, or
// whose screen nobody has registered, is skipped; a screen that never comes (a refused enter
// request, a guest's official-account popup) is given up after a bound wait.

#include "content/System.pb.h"
#include "engine/core/log.h"
#include "game/app/network_control.h"
#include "game/core/tutorial_hooks.h"
#include "game/lobby/lobby_actions.h"
#include "game/lobby/ui_main_menu.h"

#include "game/app/ui_notice.h"
#include "game/net/network_manager.h"
#include "game/ui/ui_manager.h"
#include "game/world/world_control.h"

namespace {
constexpr double kStep = 0.1;

// The cached pushes that open a screen after the login, in the order they are shown.
constexpr const char* kLoginSteps[] = {
    "Velmor.System.OAPopupNotiPush",
    "Velmor.Mission.NRUMission_NotiPush",
    "Velmor.Event.MecklouPackageEvent_PopupNotiPush",
    "Velmor.Event.ComebackRewardEvent_NotiPush",
    "Velmor.Event.ComebackRewardEvent_BoxRewardPush",
    "Velmor.Event.TodayKobbleGiftBoxPush",
    "Velmor.Event.Attendance_NotiPush",
    "Velmor.Event.DailyStampAttendance_NotiPush",
    "Velmor.Event.DailyStampAttendanceThemeEvent_NotiPush",
    "Velmor.Event.AnniversaryAttendance_NotiPush",
    "Velmor.Event.GameOpeningPackageEvent_PopupNotiPush",
    "Velmor.Event.BeginnerPackageEvent_PopupNotiPush",
    "Velmor.Event.OvvoFreePrizePromotionEvent_PopupNotiPush",
    "Velmor.Event.TilviStageEvent_DailyStampAttendanceNotiPush",
    "Velmor.Event.SpecialBlockBattleEvent_RewardPush",
    "Velmor.Event.NewYearPackageEvent_PopupNotiPush",
    "Velmor.Event.NewYearDayPackageEvent_PopupNotiPush",
    "Velmor.Event.MovieOpeningPackageEvent_NotiPush",
    "Velmor.Event.HighPricePackageEvent_NotiPush",
    "Velmor.Event.PuzzleCheerUpPackageEvent_PopupNotiPush",
    "Velmor.Event.AchieveStagePackageEvent_NotiPush",
    "Velmor.Event.RainbowPackageEvent_PopupNotiPush",
    "Velmor.Event.SpecialPackageEvent_PopupNotiPush",
    "Velmor.Event.RenewalPackageEvent_PopupNotiPush",
    "Velmor.Event.ExamplePackageEvent_PopupNotiPush",
    "Velmor.Event.HPTimePassDiscountCouponEvent_PopupNotiPush",
    "Velmor.Event.TimePassPackageEvent_PopupNotiPush",
    "Velmor.Event.GachaTicketDiscountCouponEvent_PopupNotiPush",
    "Velmor.Event.RazorivEvent_RankingRewardPush",
    "Velmor.Event.StageGroupRankMatchEvent_RankingRewardPush",
    "Velmor.Event.StarTournamentEvent_PopupNotiPush",
    "Velmor.Event.OvvoStickerLoginStampEvent_NotiPush",
    "Velmor.Event.OvvoStickerStageStampEvent_PopupNotiPush",
    "Velmor.Event.StageClearPointNRoyalPassRewardEvent_PopupNotiPush",
    "Velmor.Mission.StickerDecoIconPush",
    "Velmor.Event.FizzmoPackageEvent_PopupNotiPush",
};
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
        waited += kStep;
    }
    while (ui->GetUIObject(E_UI_LAYER_POPUP, name) || ui->IsUIReserved(E_UI_LAYER_POPUP, name))
        co_await engine::Seconds(kStep);
}

engine::Routine UIMainMenu::LoginProcess() {
    engine::Log::Info("LoginProcess");
    _isLoginProcess = true;
    UIManager* ui = UIManager::instance();
    if (!ui->GetUIObject(E_UI_LAYER_COMMON, "UI_MainStatus"))
        co_await ui->CreateUIAsync(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE, true);
    SetState(E_MAIN_UI_STATE_IDLE);
    _idleSet = true;
    // Quest scripts play first; the tutorial's look before the notices follows them.
    while (WorldControl::instance() && WorldControl::instance()->isQuestProcessing()) co_await engine::Seconds(kStep);
    if (auto& tutorial = TutorialHooks::Get().onBeforeNoticePopup) {
        co_await tutorial();
        const auto& onProgress = TutorialHooks::Get().isTutorialOnProgress;
        if (onProgress && onProgress()) co_await engine::Seconds(1);
    }
    while (ui->GetPopupUICount() > 0) co_await engine::Seconds(kStep);
    // The notices of the day, one after another, until the player has closed them.
    if (UINotice::OpenIfDue())
        while (UINotice::instance || ui->IsUIReserved(E_UI_LAYER_POPUP, "UI_Notice")) co_await engine::Seconds(kStep);
    if (auto daily = NetworkControl::GetCachedMessage<Velmor::System::DailyPopupPush>()) {
        // TODO(social): the leaderboard, invite and gift screens of the daily popup.
        Velmor::System::DailyPopupConfirmReq confirm;
        confirm.set_dayofmonth(daily->dayofmonth());
        Velmor::NetworkManager::Instance().Request<Velmor::System::DailyPopupConfirmRes>(confirm);
        NetworkControl::RemoveCachedMessage<Velmor::System::DailyPopupPush>();
    }
    SetActive("Sprite_QuestBG_Deco", isXmas);
    SetActive("Sprite_GameStart_Deco", isXmas);
    SetActive("Animation_Deco", isXmas);
    auto& steps = LobbyActions::LoginSteps();
    for (const char* push : kLoginSteps) {
        auto it = steps.find(push);
        if (it == steps.end() || !it->second) continue;
        co_await engine::Seconds(kStep);
        // The registered step checks and removes its own push; it names the screen to wait for.
        auto run = it->second;
        std::string screen = run();
        if (!screen.empty()) co_await WaitScreenOpenedAndClosed(screen);
    }
    // TODO(quest): the quest board up to stage 20, once "UI_Quest" exists.
    UpdateOpenStage();
    _isLoginProcess = false;
}
