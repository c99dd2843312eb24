// The lobby states of the screen manager: the main menu's state passed to the menu and the
// status bar, the town-move view, and the store and guide shortcuts.
#include "content/Store.pb.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "game/core/core_hooks.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using namespace engine;

namespace {
constexpr const char* kIntegratedStore = "UI_IntegratedStore";
constexpr const char* kHeartShop = "UI_HeartShop";
constexpr const char* kStoreNotOpen = "ui_store_not_open";
}  // namespace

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
    // Every house of the towns cleared: the common root's answer for all towns (0).
    auto& core = CoreHooks::Get();
    const bool allCleared = hooks.allTownsCleared ? hooks.allTownsCleared() : core.isAllCleared && core.isAllCleared(0);
    if (!due || asks(hooks.tutorialInputLocked) || allCleared) co_return;
    auto questInput = [&hooks](bool on) {
        if (hooks.setQuestInputEnable) hooks.setQuestInputEnable(on);
    };
    questInput(false);
    PlayerPrefsSecure::SetInt("SHOW_START_QUEST_POPUP", 1);
    if (bWait) co_await Seconds(1);
    if (!IsUIReserved(E_UI_LAYER_POPUP, kQuestScreen) && !IsQuestScreenOpen())
        co_await CreateUIAsync(E_UI_LAYER_POPUP, kQuestScreen, E_UI_CREATE_MODE_ADDITIVE, true, false);
    questInput(true);
}

void UIManager::OnPopupJewelShop(UIAction onClose) { OpenIntegratedStore(E_STORE_TAB_GEM, std::move(onClose)); }

void UIManager::OnPopupPackageShop(UIAction onClose) { OpenIntegratedStore(E_STORE_TAB_PACKAGE, std::move(onClose)); }

UIBase* UIManager::OpenStoreScreen(const std::string& resName, bool bForcedToPopup, UIAction onAbsent) {
    bool builtIn = false;
    if (!LoadTemplate(resName, &builtIn)) {
        // TODO(game/store): the store screens; until they exist the player is told the shop opens
        // soon, and the close action runs once that message is answered.
        Log::Info("no store screen \"{}\"", resName);
        if (MessagePopupManager::Exists())
            MessagePopupManager::instance()->MessageBox(YUUtils::GetText(kStoreNotOpen), std::move(onAbsent));
        else if (onAbsent)
            onAbsent();
        return nullptr;
    }
    UIBase* store = CreateUINow(E_UI_LAYER_POPUP, resName, E_UI_CREATE_MODE_ADDITIVE, true, bForcedToPopup);
    if (store) OnPopupButtonClicked(store);
    return store;
}

void UIManager::OpenIntegratedStore(int storeTab, UIAction onClose) {
    Ref<UIManager> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Store::EnterIntegratedStoreRes>(
        Velmor::Store::EnterIntegratedStoreReq(),
        {this, [self, storeTab, onClose](const Velmor::Store::EnterIntegratedStoreRes& res) mutable {
             UIManager* manager = self.Get();
             if (!manager) return;
             UIBase* store = manager->OpenStoreScreen(kIntegratedStore, true, onClose);
             if (!store) return;
             if (auto& setInfo = UIHooks::Get().integratedStoreSetInfo) setInfo(store, res, storeTab);
             manager->StartRoutine(manager->WaitForUIClose(Ref<UIBase>(store), std::move(onClose)));
         }});
}

void UIManager::OnPopupHeartShop() {
    Ref<UIManager> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Store::EnterHPStoreRes>(
        Velmor::Store::EnterHPStoreReq(), {this, [self](const Velmor::Store::EnterHPStoreRes& res) {
                                               UIManager* manager = self.Get();
                                               if (!manager) return;
                                               UIBase* shop = manager->OpenStoreScreen(kHeartShop, false);
                                               if (!shop) return;
                                               if (auto& setInfo = UIHooks::Get().heartShopSetInfo)
                                                   setInfo(shop, res.hpcnt(), res.costgem(), res.storeid());
                                           }});
}
