// The login pipeline: platform sign-in, game-server login, sanctions, content, master
// data, world entry and the move to the town. One routine of numbered steps; a failure
// ends in a popup whose buttons reset the screen (Refresh), so the player can try again.
#include "content/Auth.pb.h"
#include "content/Mission.pb.h"
#include "content/System.pb.h"
#include "content/World.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/values/format.h"
#include "game/app/file_notice_teller.h"
#include "game/app/my_application.h"
#include "game/app/network_control.h"
#include "game/app/shell_resources.h"
#include "game/app/shell_widgets.h"
#include "game/app/sound_manager.h"
#include "game/app/ui_abuse_popups.h"
#include "game/app/ui_loading.h"
#include "game/app/ui_login.h"
#include "game/app/ui_mini_game.h"
#include "game/app/vx_common.h"
#include "game/content/asset_bundle_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/preferences.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/attribution_manager.h"
#include "game/platform/bqn_manager.h"
#include "game/platform/oa_popup.h"
#include "game/platform/promotion_glue.h"
#include "game/platform/reachability.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

engine::Routine UILogin::StartLoginPipeline() {
    SetStatus("Platform Login...(0/4)", 0);
    _startButtons->SetActive(false);
    _progressGroup->SetActive(true);
    // The launch link that opened the app waits for the game-server login.
    if (URLScheme::IsInstanceNull())
        URLScheme::instance();  // collects when it starts
    else
        URLScheme::instance()->AddURLScheme();
    co_await IsAvailableNetworkState();
    co_await LoginPlatform();                  // 1
    FileNoticeTeller::LookAgain();             // the kit has read its accounts
    SetStatus("GameServer Login...(1/4)", 1);  // 2
    NetworkControl::instance()->Initialize();
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();  // 3
    co_await LoginGameServer();     // 4 (with the sanction check)
    {                               // 5: the mini-game introduction lets the player go on at once
        bool introduced = false;
        UIMiniGame::ShowMiniGame([&introduced] { introduced = true; });
        while (!introduced) co_await engine::NextFrame();
    }
    FenwaPromotion::instance()->SendTrackingDeeplink();  // the gathered launch links, once a sign-in
    SetStatus("Load Common...(2/4)", 0);                 // 6
    co_await LoadCommonScene();
    setProgress(1);  // 7
    co_await engine::EndOfFrame();
    SetStatus("Init Asset...(3/4)", 0);  // 8
    co_await InitAssetBundle();
    setProgress(1);  // 9
    // The world entry depends on the login alone: it is asked now and answered while the
    // bundles load and the masters reload, and its reply is read at its own step below.
    const std::shared_ptr<WorldEntry> world = AskWorldAhead();
    co_await engine::EndOfFrame();
    SetStatus(_hasDowndloadAsset ? "Download Asset...(4/4)" : "Load Asset...(4/4)", 0);  // 10
    co_await DownloadAssetBundle();
    shell::DecodeTownSheetsAhead();
    shell::ReadBundleAtlases();
    co_await WaitPopup();                           // 11
    if (!SQLiteDataManager::instance().Reload()) {  // 12
        MessagePopupManager::instance()->ShowHighPriorityMessage(
            YUUtils::GetText("err_etc"), UIAction(this, [this] { Refresh(); }), UIAction(this, [this] { Refresh(); }));
        co_await engine::Until([] { return false; });
    }
    if (auto* sound = VXCommon::instance()->soundManager) sound->Clear();
    // The screen manager takes the currency flight's template from the bundles just loaded.
    UIManager::instance()->Init();
    co_await EnterWorld(world);
    setProgress(1);  // 13
    co_await WaitFirstDownloadCompletedPopup();
    co_await engine::EndOfFrame();  // 14
    shell::FinishBundleAtlases();
    co_await MoveScene();  // 15
}

void UILogin::ShowSignInError() {
    // The facade's note for an absent kit is for the log, not for the player.
    const std::string& kit = PlatformExtension::errorMessage;
    std::string text = kit.empty() || kit == PlatformExtension::kKitAbsent ? YUUtils::GetText("err_etc") : kit;
    MessagePopupManager::instance()->ShowHighPriorityMessage(text, UIAction(this, [this] { Refresh(); }),
                                                             UIAction(this, [this] { Refresh(); }), "", "",
                                                             E_MSG_POPUP_STATE_SMALL);
}

engine::Routine UILogin::IsAvailableNetworkState() {
    // No wait for reachability: a lost connection surfaces as an error of the kit or of the
    // request client, each with its own message and retry.
    co_return;
}

bool UILogin::PopupOpen() { return UIManager::Exists() && UIManager::instance()->GetUICount(E_UI_LAYER_POPUP) > 0; }

engine::Routine UILogin::WaitKit(std::function<bool()> answered, std::shared_ptr<StepRecord> step) {
    // A kit that never calls back would hold the login for ever: after the time-out the
    // player gets the sign-in error, whose button resets the screen (ending this wait). The
    // clock stands while a popup is up (the facade's retry question, a notice being read),
    // and starts again at every answer of a step that takes several.
    int answers = step ? step->answers : 0;
    for (float waited = 0; !answered(); waited += PopupOpen() ? 0 : engine::Time::Delta()) {
        if (step && step->answers != answers) {
            answers = step->answers;
            waited = 0;
        }
        if (waited >= kKitTimeoutSeconds) {
            engine::Log::Warning("login: no answer from the platform kit in {0} seconds", kKitTimeoutSeconds);
            // The facade's busy indicator locks input while it waits for the kit: the
            // player must be able to answer the error.
            PlatformManager::instance().StopWaiting();
            PlatformExtension::errorMessage.clear();
            ShowSignInError();
            co_await engine::Until([] { return false; });
        }
        co_await engine::NextFrame();
    }
}

engine::Routine UILogin::LoginPlatform() {
    auto step = std::make_shared<StepRecord>();
    _step = step;
    // Each answer is for this step only: after a reset (a time-out, a failure) a late one
    // from the kit is dropped, and one reaching a login screen that has gone is too.
    engine::Ref<UILogin> self(this);
    auto current = [self, step] { return self && self->_step == step; };
    auto& kit = PlatformManager::instance();
    MetrovaManager::SendMetrovaEvent("SDK_INIT_S");
    kit.Initialize([this, step, current](bool initialised) {
        if (!current()) return;
        ++step->answers;
        MetrovaManager::SendMetrovaEvent("SDK_INIT_E");
        // A kit that failed to start has shown its own message; one that is absent or never
        // started has not.
        if (!initialised) {
            ShowSignInError();
            return;
        }
        MetrovaManager::SendMetrovaEvent("SDK_LOGIN_S");
        PlatformManager::instance().Auth(_authProvider, [this, step, current](bool isAuthed) {
            if (!current()) return;
            ++step->answers;
            MetrovaManager::SendMetrovaEvent("SDK_LOGIN_E");
            MetrovaManager::UpdateUserState();
            if (!isAuthed) {
                PlatformManager::instance().Signout(false);
                ShowSignInError();
                return;
            }
            MetrovaManager::SendMetrovaEvent("SDK_NOTICE_S");
            BQNManager::UpdateNotice([this, step, current](bool ok) {
                if (!current()) return;
                ++step->answers;
                MetrovaManager::SendMetrovaEvent("SDK_NOTICE_E");
                if (!ok) {
                    ShowSignInError();
                    return;
                }
                step->waiting = false;
                PlatformManager::instance().RegisterPushDeviceToken();
                PlatformManager::instance().IABInitialize([] {});
            });
        });
    });
    co_await WaitKit([step] { return !step->waiting; }, step);
}

engine::Routine UILogin::LoginGameServer() {
    auto step = std::make_shared<StepRecord>();
    auto& kit = PlatformManager::instance();
    Velmor::Auth::LoginReq req;
    req.set_appver(MyApplication::version());
    req.set_ovvousertoken(kit.accessToken());
    req.set_clientip(MyApplication::GetLocalIPAddress());
    switch (Reachability::Current()) {
        case NetworkReachability::ReachableViaCarrierDataNetwork: req.set_nettype(Velmor::Enum::NET_MOBILE_DATA); break;
        case NetworkReachability::ReachableViaLocalAreaNetwork: req.set_nettype(Velmor::Enum::NET_WIFI); break;
        default: req.set_nettype(Velmor::Enum::NET_OTHER); break;
    }
    Velmor::NetworkManager::Instance().SetUserKey(kit.userKey());
    kit.SetMetrovaInfo(req);
    req.set_language(VXCommon::instance()->GetUserData()->GetLanguageCode());
    if (kit.providerId() != AuthProviderGuest) {
        // A messenger account sends its profile and the friends who play; a missing answer
        // stops the login with the kit's error.
        MetrovaManager::SendMetrovaEvent("SDK_PROFILE_S");
        // Each holds the kit's answer once it came (itself empty when the kit had none).
        auto me = std::make_shared<std::optional<std::optional<ClientProfile>>>();
        kit.GetMyProfile([me](const std::optional<ClientProfile>& profile) { *me = profile; });
        co_await WaitKit([me] { return me->has_value(); });
        MetrovaManager::SendMetrovaEvent("SDK_PROFILE_E");
        if (!**me) {
            ShowSignInError();
            co_await engine::Until([] { return false; });
        }
        req.set_profileimgurl((**me)->pictureUrl);
        req.set_displayname((**me)->displayName);
        MetrovaManager::SendMetrovaEvent("SDK_GET_FRIENDS_S");
        auto friends = std::make_shared<std::optional<std::optional<std::vector<std::string>>>>();
        // The facade is asked for again after the wait: a sign-out or a return to the title
        // meanwhile destroys the one this step began with.
        PlatformManager::instance().GetGameFriends(
            [friends](const std::optional<std::vector<std::string>>& keys) { *friends = keys; });
        co_await WaitKit([friends] { return friends->has_value(); });
        MetrovaManager::SendMetrovaEvent("SDK_GET_FRIENDS_E");
        if (!**friends) {
            ShowSignInError();
            co_await engine::Until([] { return false; });
        }
        for (const auto& key : ***friends) req.add_frienduserkeys(key);
    }
    MetrovaManager::SendMetrovaEvent("GAME_LOGIN_S");
    // A request that ends without its response (a plain error, a give-up) resets the
    // screen, so the start buttons come back and the player can try again.
    Velmor::NetworkManager::Instance().Request<Velmor::Auth::LoginRes>(
        req,
        Velmor::Response<Velmor::Auth::LoginRes>::Dispatch(this,
                                                           [this, step](const Velmor::Auth::LoginRes& res) {
                                                               MetrovaManager::SendMetrovaEvent("GAME_LOGIN_E");
                                                               // The follow status, for every account.
                                                               OAManager::instance()->oaStatus = res.oastatustype();
                                                               Velmor::NetworkManager::Instance().SetToken(res.token());
                                                               StartRoutine(
                                                                   CheckAbuse([step] { step->waiting = false; }));
                                                           }),
        Velmor::OnUnanswered(this, [this](Velmor::RequestEnd) { Refresh(); }));
    while (step->waiting) co_await engine::EndOfFrame();
}

engine::Routine UILogin::CheckAbuse(std::function<void()> complete) {
    // A warned account goes on once the warning is acknowledged; a sanctioned one stops here.
    auto* screens = UIManager::instance();
    if (NetworkControl::IsCachedMessage<Velmor::System::AbuserWarningPush>()) {
        co_await screens->CreateUIAsync(E_UI_LAYER_POPUP, "UI_AbusingPopup", E_UI_CREATE_MODE_ADDITIVE, true, false);
        co_await screens->WaitForUIClose(E_UI_LAYER_POPUP, "UI_AbusingPopup");
        NetworkControl::RemoveCachedMessage<Velmor::System::AbuserWarningPush>();
    }
    if (auto sanction = NetworkControl::GetCachedMessage<Velmor::System::AbuserSanctionPush>()) {
        UIAbuserSanctionPopup::abuserReason = sanction->reason();
        UIAbuserSanctionPopup::abuserRemainTime = sanction->remainmills();
        co_await screens->CreateUIAsync(E_UI_LAYER_POPUP, "UI_AbuserSanctionPopup", E_UI_CREATE_MODE_ADDITIVE, true,
                                        false);
        co_return;  // the pipeline never goes on; the cached sanction stays
    }
    if (complete) complete();
}

engine::Routine UILogin::LoadCommonScene() {
    VXCommon* root = VXCommon::instance();
    root->SetInputEnable(false);
    UIManager::instance()->AddUI(E_UI_LAYER_MAIN, GetNode());
    co_return;
}

engine::Routine UILogin::InitAssetBundle() {
    auto step = std::make_shared<StepRecord>();
    co_await engine::EndOfFrame();
    auto& bundles = *AssetBundleManager::instance();
    bundles.onUpdate = [this](float value) { setProgress(value); };
    bundles.onError = [this](const std::string& message, int) {
        StopRoutine(_loginPipeline);
        MessagePopupManager::instance()->ShowHighPriorityMessage(message, UIAction(this, [this] { Refresh(); }),
                                                                 UIAction(this, [this] { Refresh(); }), "", "",
                                                                 E_MSG_POPUP_STATE_SMALL);
    };
    bundles.onUserConfrim = [this, step](uint64_t size) {
        _hasDowndloadAsset = size != 0;
        if (size == 0) {
            step->waiting = false;
            return;
        }
        float megabytes = static_cast<float>(size >> 10) * (1.0f / 1024);
        MessagePopupManager::instance()->PushMessage(
            engine::Format(YUUtils::GetText("TEXT_FILEDOWNLOAD_CONFIRM"), engine::Format("{0:0.00}", megabytes)),
            UIAction(this, [this, step] { OnAgreeDownload(step); }), UIAction(this, [this] { OnCancelAssetBundle(); }),
            YUUtils::GetText("cm_bt_cancel"), YUUtils::GetText("cm_bt_ok"), false, E_MSG_POPUP_STATE_OKCANCEL);
    };
    co_await bundles.InitDownload();
    while (step->waiting) co_await engine::EndOfFrame();
}

void UILogin::OnAgreeDownload(std::shared_ptr<StepRecord> step) {
    auto* sound = VXCommon::instance()->soundManager;
    if (sound) sound->PlayDefaultButton();
    if (Reachability::ViaLocalAreaNetwork()) {
        step->waiting = false;
        return;
    }
    // Not on a local network: the download would go over mobile data, so the player is asked again.
    MessagePopupManager::instance()->PushMessage(YUUtils::GetText("text_login_019"),
                                                 UIAction(this,
                                                          [step] {
                                                              if (auto* s = VXCommon::instance()->soundManager)
                                                                  s->PlayDefaultButton();
                                                              step->waiting = false;
                                                          }),
                                                 UIAction(this, [this] { OnCancelAssetBundle(); }),
                                                 YUUtils::GetText("cm_bt_cancel"), YUUtils::GetText("cm_bt_ok"), false,
                                                 E_MSG_POPUP_STATE_OKCANCEL);
}

void UILogin::OnCancelAssetBundle() {
    if (auto* sound = VXCommon::instance()->soundManager) sound->PlayDefaultButton();
    StopRoutine(_loginPipeline);
    StartPipeline();
}

engine::Routine UILogin::DownloadAssetBundle() {
    MetrovaManager::SendMetrovaEvent("CDN_DOWNLOAD_S");
    co_await AssetBundleManager::instance()->StartDownload();
    // A failed download has shown its popup (whose buttons reset the screen); stop here.
    if (AssetBundleManager::instance()->isError) co_await engine::Until([] { return false; });
    MetrovaManager::SendMetrovaEvent("CDN_DOWNLOAD_E");
}

engine::Routine UILogin::WaitPopup() {
    while (UIManager::instance()->GetUICount(E_UI_LAYER_POPUP) > 0) co_await engine::Seconds(0.1);
}

std::shared_ptr<UILogin::WorldEntry> UILogin::AskWorldAhead() {
    auto entry = std::make_shared<WorldEntry>();
    Velmor::World::EnterWorldReq req;
    req.set_isfirstenterworld(true);
    req.set_worldtype(Velmor::Enum::WORLD_USER_LAST);
    req.set_ismoveworld(true);
    // The pipeline that asked holds the record: once it is stopped (a reset, a failed step),
    // the reply is read as it comes and these answer no one.
    std::weak_ptr<WorldEntry> asked = entry;
    entry->hold = Velmor::NetworkManager::Instance().RequestAhead<Velmor::World::EnterWorldRes>(
        req,
        Velmor::Response<Velmor::World::EnterWorldRes>::Dispatch(this,
                                                                 [asked](const Velmor::World::EnterWorldRes&) {
                                                                     if (auto entry = asked.lock())
                                                                         entry->waiting = false;
                                                                 }),
        Velmor::OnUnanswered(this, [this, asked](Velmor::RequestEnd) {
            if (asked.lock()) Refresh();
        }));
    return entry;
}

engine::Routine UILogin::EnterWorld(std::shared_ptr<WorldEntry> entry) {
    // The master data is loaded now: the loading screen shows a tip while the world is entered.
    if (auto* tips = _progressGroup->GetComponent<UILoading>()) tips->ReloadTips();
    MetrovaManager::SendMetrovaEvent("ENTER_WORLD_S");
    entry->hold->Release();
    while (entry->waiting) co_await engine::EndOfFrame();
    // The step ends in the frame after its answer is read, as when the answer came in later:
    // what the game does by its frames from here on (the boards dealt by the clock, the clips'
    // phases) stays where it was.
    co_await engine::EndOfFrame();
    MetrovaManager::SendMetrovaEvent("ENTER_WORLD_E");
}

engine::Routine UILogin::WaitFirstDownloadCompletedPopup() {
    if (Preferences::GetInt("IsFirstDownloadCompleted") == 1) co_return;
    auto quests = NetworkControl::GetCachedMessage<Velmor::Mission::QuestSyncPush>();
    if (quests && quests->completedquests_size() > 0) co_return;
    Preferences::SetInt("IsFirstDownloadCompleted", 1);
    Preferences::Save();
    MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_download"));
    co_await engine::Seconds(0.3);
    while (UIManager::instance()->GetUICount(E_UI_LAYER_POPUP) > 0) co_await engine::Seconds(0.1);
}

engine::Routine UILogin::MoveScene() {
    VXCommon* root = VXCommon::instance();
    root->IsAllCleared(0);
    root->m_bLogined = true;
    root->m_bWorldLoaded = false;
    PlayerPrefsSecure::SetInt("STAGE_CLEARED", 1);
    root->setSelectMode(ZELT_StageType::NORMAL_STAGE);
    int count = 0;
    for (int town = 1; town <= 18; ++town) {
        if (!root->GetUserData()->GetClearedHouse(static_cast<E_FRIENDS_TOWN_TYPE>(town))) {
            root->setSelectTown(static_cast<E_FRIENDS_TOWN_TYPE>(town));
            // The town being built is the player's own, whose guide speaks in the lessons.
            root->GetUserData()->m_eCurMyHouse = static_cast<E_FRIENDS_TOWN_TYPE>(town);
            break;
        }
        count = town;
    }
    root->SetClearedHouseCount(count);
    root->SetVisitorRewardType(ARROW);
    root->LoadSpecialRewardPopState();
    root->ShowLoadingAni();
    if (auto& init = TutorialHooks::Get().init) init();
    co_await engine::EndOfFrame();
    root->MoveScene("VXWorld");
}
