// The lobby states of the screen manager: the main menu's state passed to the menu and the
// status bar, the town-move view, and the store and guide shortcuts.
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/user_data_manager.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

using namespace engine;

void UIManager::SetMainUIState(int eState, int eCommonUIState, bool bForce) {
    Log::Error("******** eState : {}, eCommonUIState : {}", eState, eCommonUIState);
    if (eState == eMainUIState && !bForce) return;
    eMainUIState = eState;
    auto& hooks = UIHooks::Get();
    if (hooks.mainMenuSetState && hooks.mainMenuSetState(eState) && eCommonUIState != kCommonIdle &&
        hooks.mainMenuWaitAndChangeCommonUIState)
        StartRoutine(hooks.mainMenuWaitAndChangeCommonUIState(eCommonUIState));
    ChangeCommonUIState(eCommonUIState);
}

Node* UIManager::ChangeCommonUIState(int eState) {
    auto& set = UIHooks::Get().mainStatusSetState;
    return set ? set(eState) : nullptr;
}

void UIManager::SetCommonUIState(int eCommonUIState, bool bClickable) {
    if (Node* bar = ChangeCommonUIState(eCommonUIState))
        if (auto* screen = bar->GetComponent<UIBase>()) screen->SetClickable(bClickable);
}

void UIManager::UpdateMoveTownIcon(bool isShow) {
    auto& hooks = UIHooks::Get();
    auto asks = [](const std::function<bool()>& hook) { return hook && hook(); };
    if (asks(hooks.isFriendWorld) || asks(hooks.screenShotOpen)) return;
    if (asks(hooks.mainMenuBlocksTownMove) || !IsInputEnable()) return;
    auto play = [&](const char* sound) {
        if (hooks.playEffSound) hooks.playEffSound(sound);
    };
    if (isShow) {
        if (Time::Now() - MoveTownUICloseTime < kMoveTownReentrySeconds) return;
        if (hooks.updateNavigation) hooks.updateNavigation();
        SetMainUIState(kMainMyTown, kCommonHide, false);
        play("sfx_011");
        return;
    }
    if (eMainUIState == kMainMyTown) {
        MoveTownUICloseTime = Time::Now();
        play("sfx_010");
    }
    if (!asks(hooks.isChangingWorld)) SetMainUIState(kMainShow, kCommonShow, false);
}

void UIManager::ShowFriendsGuide() {
    if (auto& set = UIHooks::Get().setGuideBookPages)
        set({"Tutorial_FriendsGuide_1", "Tutorial_FriendsGuide_2", "Tutorial_FriendsGuide_3", "Tutorial_FriendsGuide_4",
             "Tutorial_FriendsGuide_5", "Tutorial_FriendsGuide_6"});
    CreateUI(E_UI_LAYER_POPUP, "UI_GuideBook", E_UI_CREATE_MODE_ADDITIVE, true);
}

Routine UIManager::ShowQuestPopupIfAvailable(bool bWait) {
    auto& hooks = UIHooks::Get();
    auto asks = [](const std::function<bool()>& hook) { return hook && hook(); };
    UserDataManager* user = UserDataManager::instance();
    if (!user || !asks(hooks.townExists)) co_return;
    const int limitStage = UIBase::GetConstantValueByInt("popup_auto_show_off_stage");
    const bool due = limitStage >= user->GetCurStage() ||
                     (PlayerPrefsSecure::GetInt("STAGE_CLEARED", 0) != 0 && user->GetBellCount() != 0);
    if (!due || asks(hooks.tutorialInputLocked) || asks(hooks.allTownsCleared)) co_return;
    auto questInput = [&hooks](bool on) {
        if (hooks.setQuestInputEnable) hooks.setQuestInputEnable(on);
    };
    questInput(false);
    PlayerPrefsSecure::SetInt("SHOW_START_QUEST_POPUP", 1);
    if (bWait) co_await Seconds(1);
    if (!IsUIReserved(E_UI_LAYER_POPUP, "UI_Quest") && !asks(hooks.questScreenOpen))
        co_await CreateUIAsync(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, true, false);
    questInput(true);
}

void UIManager::OnPopupJewelShop(UIAction onClose) {
    if (auto& open = UIHooks::Get().openIntegratedStore)
        open(E_STORE_TAB_GEM, [onClose]() mutable {
            if (onClose) onClose();
        });
}

void UIManager::OnPopupPackageShop(UIAction onClose) {
    if (auto& open = UIHooks::Get().openIntegratedStore)
        open(E_STORE_TAB_PACKAGE, [onClose]() mutable {
            if (onClose) onClose();
        });
}

void UIManager::OnPopupHeartShop() {
    if (auto& open = UIHooks::Get().openHeartShop) open();
}
