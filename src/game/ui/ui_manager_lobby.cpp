// The lobby states of the screen manager: the main menu's state passed to the menu and the
// status bar, the town-move view, and the store and guide shortcuts.
#include "content/Store.pb.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "game/core/core_hooks.h"
#include "game/core/player_place.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/sound.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/routine_guard.h"
#include "game/ui/screens.h"
#include "game/ui/status_bar_state.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using namespace engine;

namespace {
constexpr const char* kIntegratedStore = "UI_IntegratedStore";
constexpr const char* kHeartShop = "UI_HeartShop";
constexpr const char* kStoreNotOpen = "ui_store_not_open";
constexpr const char* kScreenShot = "UI_ScreenShot";
constexpr const char* kMainMenu = "UI_MainMenu";
// A shop this build does not carry: the player is told it opens soon, and `onAnswered` runs
// once that message is answered.
void TellStoreNotOpen(UIAction onAnswered) {
    if (MessagePopupManager::Exists())
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText(kStoreNotOpen), std::move(onAnswered));
    else if (onAnswered)
        onAnswered();
}
}  // namespace

void UIManager::SetMainUIState(int eState, int eCommonUIState, bool bForce) {
    Log::Error("******** eState : {}, eCommonUIState : {}", eState, eCommonUIState);
    if (eState == eMainUIState && !bForce) return;
    eMainUIState = eState;
    s_onMainUIState(eState);
    if (eCommonUIState != kCommonIdle) s_onDelayedCommonUIState(eCommonUIState);
    ChangeCommonUIState(eCommonUIState);
}

Node* UIManager::ChangeCommonUIState(int eState) {
    StatusBarState::current = eState;
    s_onCommonUIState(eState);
    return StatusBarObject();
}

void UIManager::SetCommonUIState(int eCommonUIState, bool bClickable) {
    if (Node* bar = ChangeCommonUIState(eCommonUIState))
        if (auto* screen = bar->GetComponent<UIBase>()) screen->SetClickable(bClickable);
}

void UIManager::UpdateMoveTownIcon(bool isShow) {
    if (PlayerPlace::Visiting() || Screens::IsOpen(kScreenShot)) return;
    // The town view waits while the menu takes no taps (its opening steps, a character room on
    // its way, the input locked).
    if (UIBase* menu = GetUIBase(E_UI_LAYER_MAIN, kMainMenu); menu && (!menu->GetClickable() || !IsInputEnable()))
        return;
    if (isShow) {
        if (Time::Now() - MoveTownUICloseTime < kMoveTownReentrySeconds) return;
        if (auto& refresh = UIHooks::Get().updateNavigation) refresh();
        SetMainUIState(kMainMyTown, kCommonHide, false);
        // The main menu's own state change plays it too: asked not to repeat, it is heard once.
        Sound::Play("sfx_011", true);
        return;
    }
    if (eMainUIState == kMainMyTown) {
        MoveTownUICloseTime = Time::Now();
        Sound::Play("sfx_010", true);
    }
    if (!PlayerPlace::ChangingWorld()) SetMainUIState(kMainShow, kCommonShow, false);
}

void UIManager::ShowFriendsGuide() {
    Screens::Request guide;
    guide.pages = {"Tutorial_FriendsGuide_1", "Tutorial_FriendsGuide_2", "Tutorial_FriendsGuide_3",
                   "Tutorial_FriendsGuide_4", "Tutorial_FriendsGuide_5", "Tutorial_FriendsGuide_6"};
    Screens::Open("UI_GuideBook", guide);
}

Routine UIManager::ShowQuestPopupIfAvailable(bool bWait) {
    auto& hooks = UIHooks::Get();
    auto asks = [](const std::function<bool()>& hook) { return hook && hook(); };
    UserDataManager* user = UserDataManager::instance();
    if (!user || !PlayerPlace::InTown()) co_return;
    const int limitStage = UIBase::GetConstantValueByInt("popup_auto_show_off_stage");
    const bool due = limitStage >= user->GetCurStage() ||
                     (PlayerPrefsSecure::GetInt("STAGE_CLEARED", 0) != 0 && user->GetBellCount() != 0);
    // Every house of the towns cleared: the common root's answer for all towns (0).
    auto& core = CoreHooks::Get();
    const bool allCleared = core.isAllCleared && core.isAllCleared(0);
    if (!due || asks(TutorialHooks::Get().inputLocked) || allCleared) co_return;
    auto questInput = [&hooks](bool on) {
        if (hooks.setQuestInputEnable) hooks.setQuestInputEnable(on);
    };
    questInput(false);
    // Unlocked again however the routine ends, its host's death included.
    RoutineGuard unlock([questInput] { questInput(true); });
    PlayerPrefsSecure::SetInt("SHOW_START_QUEST_POPUP", 1);
    if (bWait) co_await Seconds(1);
    if (!IsUIReserved(E_UI_LAYER_POPUP, kQuestScreen) && !IsQuestScreenOpen())
        co_await CreateUIAsync(E_UI_LAYER_POPUP, kQuestScreen, E_UI_CREATE_MODE_ADDITIVE, true, false);
}

void UIManager::OnPopupJewelShop(UIAction onClose) { OpenIntegratedStore(E_STORE_TAB_GEM, std::move(onClose)); }

void UIManager::OnPopupPackageShop(UIAction onClose) { OpenIntegratedStore(E_STORE_TAB_PACKAGE, std::move(onClose)); }

UIBase* UIManager::OpenStoreScreen(const std::string& resName, bool bForcedToPopup, UIAction onAbsent,
                                   bool bringToTop) {
    bool builtIn = false;
    if (!LoadTemplate(resName, &builtIn)) {
        // A build without that store screen tells the player the shop opens soon, and the
        // close action runs once that message is answered.
        Log::Info("no store screen \"{}\"", resName);
        TellStoreNotOpen(std::move(onAbsent));
        return nullptr;
    }
    UIBase* store = CreateUINow(E_UI_LAYER_POPUP, resName, E_UI_CREATE_MODE_ADDITIVE, true, bForcedToPopup);
    if (!store) {
        // A template that makes no screen strands no caller either: the close action runs now.
        if (onAbsent) onAbsent();
        return nullptr;
    }
    if (bringToTop) OnPopupButtonClicked(store);
    return store;
}

void UIManager::OpenDeepLink(const std::string& deepLinkUrl, UIAction onClose) {
    const auto& open = UIHooks::Get().openLink;
    if (!open) return;
    open(deepLinkUrl);
    if (onClose) onClose();
}

void UIManager::OpenIntegratedStore(int storeTab, UIAction onClose, UIAction onOpened) {
    // The integrated store registers its opening: its enter request, SetInfo and SetTab, and
    // the close action once the store has left.
    Screens::Request request{storeTab, [onClose] { onClose(); }};
    if (onOpened) request.onOpened = [onOpened] { onOpened(); };
    if (!Screens::Open(kIntegratedStore, request)) TellStoreNotOpen(std::move(onClose));
}

void UIManager::OnPopupHeartShop() {
    // The heart shop's library registers its opening; without it the player is told it opens soon.
    if (!Screens::Open(kHeartShop)) TellStoreNotOpen({});
}
