// The facade's life, the kit configuration, start-up, sign-in, sign-out, account linking,
// the refresh on return to the foreground and the device fields of the login request.
#include <cstdlib>

#include <fmt/format.h>

#include "content/Auth.pb.h"
#include "content/System.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "game/core/preferences.h"
#include "game/core/user_data_manager.h"
#include "game/kit/kit_game_info.h"
#include "game/kit/kit_records.h"
#include "game/net/network_manager.h"
#include "game/platform/attribution_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/ui_migration_popup.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

// Carries the player's account through the kit: start-up, sign-in, token refresh on return to the
// foreground, sign-out and the fields of the login request. Initialize hands the kit a
// configuration it builds once; Auth, AuthMigrationOvvo and RequestOrvaneResume then need the
// kit's sign-in manager. Changes of account come back separately through OnCredentialsChanged,
// which Awake registers. Kit objects are tested for null and called inside KitLibrary::Try, so
// with no kit the getters give empty or default values. PlatformExtension's errorCode and
// errorMessage are shared by these flows: Log fills them, and the failure branches read them right
// afterwards.
MABREL_COMPONENT(PlatformManager)

namespace {

// The start-up failure for which OnInitialized offers a retry; other codes lead back to the login.
constexpr int32_t kVipSelectorRequestFailedError = -163;
// The refresh failure that RequestOrvaneResume retries by itself instead of showing a message.
constexpr int32_t kNetworkError = -3842;
// The delay before the icon appears, not how long it stays.
constexpr float kWaitingIconSeconds = 3;

// Does nothing while the hook is unset, so a popup that uses it as its action then simply closes
// without a restart.
void RestartToLogin() {
    if (auto& restart = PlatformHooks::Get().restartToLogin) restart();
}

// Serves the log only. Codes other than 0, 3 and 6 read as Japanese, so 5 and -1 give the same
// name; LogDiagnostics therefore tests for a negative code before calling it.
std::string LanguageOf(int orvaneLanguage) {
    return orvaneLanguage == 0   ? "OrvaneEnglish"
           : orvaneLanguage == 3 ? "OrvaneKorean"
           : orvaneLanguage == 6 ? "OrvaneChineseTraditional"
                                 : "OrvaneJapanese";
}

// The kit's language for the player's: the model's own code, Japanese while there is no model.
Orvane::OrvaneLanguage PlayerOrvaneLanguage() {
    UserDataManager* user = UserDataManager::instance();
    return user ? static_cast<Orvane::OrvaneLanguage>(user->GetOrvaneLanguage()) : Orvane::OrvaneJapanese;
}

}  // namespace

// The function-local static is built on first use and shared by the whole process. It is returned
// by reference, so a hook assigned through one call is seen by the next.
PlatformHooks& PlatformHooks::Get() {
    static PlatformHooks hooks;
    return hooks;
}

// A null error, code 0 or an error that can't be read returns early and leaves the shared code and
// message at their earlier values. They describe the last logged error, not the last call.
void PlatformExtension::Log(const Orvane::Ptr<Orvane::Error>& error) {
    if (!error) return;
    int32_t code = 0;
    if (!Orvane::KitLibrary::Try([&] { code = error->hasError() ? error->getCode() : 0; }) || code == 0) return;
    Log(code);
}

// The text key is built from the signed number: -163 looks up "OvvoError_-163".
void PlatformExtension::Log(int32_t code) {
    errorCode = code;
    // A code the text table lacks reads as the table's missing-key text, which names the key.
    errorMessage = YUUtils::GetText("OvvoError_" + std::to_string(code));
    engine::Log::Error("{}", errorMessage);
}

namespace {
// Takes the getter as a member pointer, so one null check and one Try serve the text properties of
// the kit. A missing sdk or a failed call gives back the default Text, which the callers turn into
// a string with OrEmpty.
Orvane::Text Or(const Orvane::Ptr<Orvane::OrvaneSDK>& sdk, Orvane::Text (Orvane::OrvaneSDK::*get)() const) {
    Orvane::Text text;
    if (sdk) Orvane::KitLibrary::Try([&] { text = ((*sdk).*get)(); });
    return text;
}
template <class R>
R AuthValue(R (Orvane::AuthManager::*get)() const, R fallback) {
    // The value is assigned only once the getter has returned, so a failing call leaves the
    // caller's fallback in place: an empty text, AuthProviderNone or false.
    auto auth = Orvane::KitLibrary::Auth();
    R value = fallback;
    if (auth) Orvane::KitLibrary::Try([&] { value = ((*auth).*get)(); });
    return value;
}
// False means either that the kit says no or that it can't be asked. Initialize therefore tests
// the sdk pointer itself before it relies on these flags.
bool SdkFlag(bool (Orvane::OrvaneSDK::*get)() const) {
    auto sdk = Orvane::KitLibrary::Sdk();
    bool value = false;
    if (sdk) Orvane::KitLibrary::Try([&] { value = ((*sdk).*get)(); });
    return value;
}
}  // namespace

// ---- life ----------------------------------------------------------------------------------------

PlatformManager& PlatformManager::instance() {
    // Looks in order for the live facade, a node named "PlatformManager" already in a scene, and
    // last creates one under the persistent scene, so that it outlives scene changes. Callers get
    // a reference and need no null check, but the call may create the facade.
    if (auto* live = s_instance.Get()) return *live;
    engine::Node* node = engine::Scenes::FindNode("PlatformManager");
    PlatformManager* facade = node ? node->GetComponent<PlatformManager>() : nullptr;
    if (!facade) facade = engine::Scenes::Persistent().CreateRoot("PlatformManager")->AddComponent<PlatformManager>();
    s_instance = facade;
    return *facade;
}

// Unlike instance(), this never creates a facade. The log sink and the kit's standing handlers use
// it, so an event arriving after the facade is destroyed does not bring a new one to life.
PlatformManager* PlatformManager::Existing() { return s_instance.Get(); }

void PlatformManager::DestroyInstance() {
    if (auto* live = s_instance.Get()) engine::DestroyImmediate(live->GetNode());
    s_instance.Reset();
}

void PlatformManager::ConfigureKit(const KitSettings& settings) {
    Orvane::ConfigureDesktopKit(settings.home, settings.settings);
}

void PlatformManager::Awake() {
    // The newest facade takes the slot, even while an older one is still alive; OnDestroy allows
    // for that.
    s_instance = this;
    // One forwarding sink for the whole process, whichever facade is alive.
    static const int sink = engine::Log::AddSink([](engine::LogLevel level, std::string_view view) {
        std::string text(view);
        // Only exception entries go on to the kit's log service; ordinary lines, including those
        // written here with Info and Error, stop at this point.
        if (level != engine::LogLevel::Exception) return;
        auto* facade = PlatformManager::Existing();
        if (!facade) return;
        auto logvik = Orvane::KitLibrary::Service<Orvane::LogvikService>();
        if (!logvik) return;
        std::string key = facade->userKey();
        // An exception entry is "<where>: <what>": the text is the message, the place where
        // it was caught stands for the stack, which a native exception does not carry.
        std::string location, message = text;
        // Splits at the first colon followed by a space. "Shop::Open: bad id: 7" gives the
        // location "Shop::Open" and the message "bad id: 7", since "::" has no space after it.
        // Without a match the location stays empty and the whole text is the message.
        if (size_t colon = text.find(": "); colon != std::string::npos) {
            location = text.substr(0, colon);
            message = text.substr(colon + 2);
        }
        Orvane::KitLibrary::Try([&] {
            logvik->sendLogvikLog(Orvane::LogvikServiceLogFatal, key, std::string("Exception"), message, location);
        });
    });
    (void)sink;
    // The three standing handlers: the two that need the facade reach whichever one lives.
    if (auto auth = Orvane::KitLibrary::Auth()) {
        // These lambdas capture nothing, so they may outlive the facade that registered them, and
        // registering them again from a later Awake changes nothing in what they do.
        Orvane::KitLibrary::Try([&] {
            auth->setCredentialsChangedCallback([](bool signedIn, Orvane::Text key, AuthProvider provider,
                                                   Orvane::Text providerKey, Orvane::Text token) {
                if (auto* facade = PlatformManager::Existing())
                    facade->OnCredentialsChanged(signedIn, key, provider, providerKey, token);
            });
            // A guest account is never reset: its data stays the player's.
            auth->setAuthResetGuestUserHandler([](std::function<void(bool)> reset) { reset(false); });
            // The kit's question must get an answer even when no facade is left to show the popup,
            // so that case is answered with a cancel at once.
            auth->setAuthUserDataMigrationOptionHandler(
                [](Orvane::Text, std::function<void(AuthUserDataMigrationOption)> answer) {
                    if (auto* facade = PlatformManager::Existing())
                        facade->OnMigrationAsked(std::move(answer));
                    else
                        answer(AuthMigrationUserCancel);
                });
        });
    }
}

void PlatformManager::OnDestroy() {
    // A newer facade may already have taken the slot in its Awake; clearing it without this test
    // would make Existing() return null while that one is alive.
    if (s_instance.Get() == this) s_instance.Reset();
    // Also hides the icon, which would otherwise stay on screen once the routine's owner is gone.
    StopWaiting();
}

// ---- properties -------------------------------------------------------------------------------------

std::string PlatformManager::userKey() const {
    // Without the kit's sign-in manager, the key the network client holds.
    if (!Orvane::KitLibrary::Auth()) return Velmor::NetworkManager::Instance().UserKey();
    return Orvane::OrEmpty(AuthValue(&Orvane::AuthManager::getUserKey, Orvane::Text()));
}
std::string PlatformManager::accessToken() const {
    return Orvane::OrEmpty(AuthValue(&Orvane::AuthManager::getAccessToken, Orvane::Text()));
}
// AuthProviderNone stands both for "no account" and for "no kit"; IsExistLoginInfo and
// RequestOrvaneResume treat the two alike.
AuthProvider PlatformManager::providerId() const {
    return AuthValue(&Orvane::AuthManager::getProviderId, AuthProviderNone);
}
std::string PlatformManager::providerKey() const {
    return Orvane::OrEmpty(AuthValue(&Orvane::AuthManager::getProviderKey, Orvane::Text()));
}
std::string PlatformManager::providerToken() const {
    return Orvane::OrEmpty(AuthValue(&Orvane::AuthManager::getProviderToken, Orvane::Text()));
}
std::string PlatformManager::osVer() const {
    auto sdk = Orvane::KitLibrary::Sdk();
    std::string version;
    if (sdk)
        Orvane::KitLibrary::Try([&] {
            if (auto device = sdk->getDeviceDetails()) version = Orvane::OrEmpty(device->getPlatformVersion());
        });
    return version;
}
// The version comes from a static call, so it needs no sdk object, only the Try around it.
std::string PlatformManager::metrovaVer() const {
    std::string version;
    Orvane::KitLibrary::Try([&] { version = Orvane::OrEmpty(Orvane::MetrovaService::METROVA_MODULE_VERSION()); });
    return version;
}
std::string PlatformManager::languageCode() const {
    return Orvane::OrEmpty(Or(Orvane::KitLibrary::Sdk(), &Orvane::OrvaneSDK::getUILanguageByCode));
}
std::string PlatformManager::GameServerUrl() const {
    return Orvane::OrEmpty(Or(Orvane::KitLibrary::Sdk(), &Orvane::OrvaneSDK::getGameServerUrl));
}
std::string PlatformManager::cdnServerUrl() const {
    return Orvane::OrEmpty(Or(Orvane::KitLibrary::Sdk(), &Orvane::OrvaneSDK::getCdnServerUrl));
}

std::string PlatformManager::appSecret() {
    // The environment is read at each call. getenv returns null for an unset variable, and a
    // std::string must not be built from null, hence the test below.
    const char* secret = std::getenv("MABREL_KIT_APP_SECRET");
    return secret ? std::string(secret) : std::string();
}

// Keeps the first four characters and the length: a 20-character token starting with "abcd"
// becomes "abcd****(20)". An empty one becomes "(none)", so the log still tells a missing token
// from a present one.
std::string PlatformManager::Mask(const std::string& token) {
    if (token.empty()) return "(none)";
    return token.substr(0, std::min<size_t>(4, token.size())) + "****(" + std::to_string(token.size()) + ")";
}

// ---- configuration ---------------------------------------------------------------------------------------

void PlatformManager::SetupOrvaneConfiguration() {
    // Read once, so that the logged language and the configured one are the same.
    const Orvane::OrvaneLanguage language = PlayerOrvaneLanguage();
    engine::Log::Info("Orvane configuration: phase ReleasePhase, language {}", LanguageOf(language));
    Orvane::KitLibrary::Try([&] {
        using Orvane::GameInfo;
        // The configuration is filled in a local object and stored in _config only as the last
        // step. If a setter fails halfway, _config stays empty, and the next Initialize builds it
        // again rather than using a half-filled one.
        auto config = std::make_shared<Orvane::OrvaneConfiguration>(std::string(GameInfo::ApplicationId));
        config->setApplicationPhase(GameInfo::AppPhase)
            ->setGcmProjectNumber(std::string(GameInfo::GcmProjectNumber))
            ->setDebugLevel(GameInfo::AppDebugLevel)
            ->setAllowAndroidInternalStorage(GameInfo::AllowInternalStorage)
            ->setGuestResetTimeLimit(GameInfo::GuestResetTimeLimitInHours)
            ->setMZNoticeTimeoutSeconds(GameInfo::NoticeTimeoutSeconds)
            ->setOvvoAdapterTimeoutSeconds(GameInfo::OvvoAdapterTimeoutSeconds)
            ->setOffLineMode(GameInfo::OfflineMode)
            ->setUILanguage(language);
        config->networkConfiguration()
            ->setMaximumOperationNumber(GameInfo::NetworkMaxOperationNumber)
            ->setTimeout(GameInfo::NetworkTimeoutSeconds)
            ->setMaximumCacheSize(GameInfo::NetworkMaxCacheSizeInBytes);
        // The valid notice hosts, trimmed, without empty ones.
        auto hosts = std::make_shared<Orvane::StringList>();
        // Each host is taken by value, so the trimming does not touch the GameInfo table.
        for (std::string host : GameInfo::ValidHostsForBQN) {
            host.erase(0, host.find_first_not_of(" \t\r\n"));
            // For a host of blanks only, the erase above has already emptied the string. The
            // search then gives npos, npos + 1 wraps to 0, and erase(0) is valid on an empty
            // string; the test below drops it.
            host.erase(host.find_last_not_of(" \t\r\n") + 1);
            if (!host.empty()) hosts->Add(host);
        }
        config->setValidHostsForBQN(hosts);
        config->logvikConfiguration()
            ->setProjectName(std::string(GameInfo::LogvikProjectName))
            ->setServerDomain(std::string(GameInfo::LogvikServerDomain))
            ->setServerPort(GameInfo::LogvikServerPort)
            ->setStabilityKey(std::string(GameInfo::LogvikStabilityKey));
        config->setAuthTermOption(Orvane::AuthTermOptionsNone);
        _config = config;
    });
}

void PlatformManager::SetUILanguage() {
    // The configuration carries the language only into initialize, so a language changed later
    // reaches the running kit through this call. Without an sdk nothing happens, and the next
    // configuration reads the player's language anyway.
    auto sdk = Orvane::KitLibrary::Sdk();
    if (!sdk) return;
    Orvane::KitLibrary::Try([&] { sdk->setUILanguage(PlayerOrvaneLanguage()); });
}

// ---- start-up ----------------------------------------------------------------------------------------------

void PlatformManager::Initialize(std::function<void(bool)> onCompleted) {
    engine::Log::Info("Orvane Initialize");
    auto sdk = Orvane::KitLibrary::Sdk();
    // With no kit, or with the kit already started, onCompleted runs before Initialize returns.
    // Callers must have their own state ready before they call.
    if (!sdk) {
        PlatformExtension::errorMessage = PlatformExtension::kKitAbsent;
        onCompleted(false);
        return;
    }
    // A start-up already under way is waited for instead of being started a second time.
    if (SdkFlag(&Orvane::OrvaneSDK::isInitializing)) {
        StartRoutine(WaitInitializing(std::move(onCompleted)));
        return;
    }
    if (SdkFlag(&Orvane::OrvaneSDK::isInitialized)) {
        onCompleted(true);
        return;
    }
    // Kept from the first attempt, so a retry from the error popup starts with the same
    // configuration.
    if (!_config) SetupOrvaneConfiguration();
    // The kit answers later, when the facade may be gone. The Ref then reads null and onCompleted
    // is dropped, unlike in Auth, which still calls it.
    engine::Ref<PlatformManager> self(this);
    bool started = Orvane::KitLibrary::Try([&] {
        sdk->initialize(_config, [self, onCompleted](bool isSuccess, Orvane::Ptr<Orvane::NotificationPayload>,
                                                     Orvane::Ptr<Orvane::Error> error) {
            if (auto* facade = self.Get()) facade->OnInitialized(isSuccess, error, onCompleted);
        });
    });
    // Here the kit did not take the call, so no completion can be counted on and the caller is
    // answered directly.
    if (!started) {
        PlatformExtension::errorMessage = PlatformExtension::kKitAbsent;
        onCompleted(false);
    }
}

// Another start-up was running: this call goes on once it has ended, however it ended. A
// failed start-up is never answered with false: its own popup takes over (retry or leave).
engine::Routine PlatformManager::WaitInitializing(std::function<void(bool)> onCompleted) {
    while (SdkFlag(&Orvane::OrvaneSDK::isInitializing)) co_await engine::NextFrame();
    onCompleted(true);
}

void PlatformManager::OnInitialized(bool isSuccess, const Orvane::Ptr<Orvane::Error>& error,
                                    std::function<void(bool)> onCompleted) {
    engine::Log::Info("Orvane Initialize Call");
    // Must come before the branches below, which choose the popup and its text from the shared
    // code and message.
    PlatformExtension::Log(error);
    LogDiagnostics();
    if (isSuccess) {
        onCompleted(true);
        return;
    }
    auto* popups = MessagePopupManager::instance();
    // Retry passes on the same onCompleted, so the first caller is answered when a later attempt
    // succeeds. Until then it hears nothing.
    if (PlatformExtension::errorCode == kVipSelectorRequestFailedError) {
        // Leave on the left (the back key too), retry on the right.
        popups->PushMessage(
            YUUtils::GetText("err_notconntected"), UIAction(this, [this, onCompleted] { Initialize(onCompleted); }),
            UIAction([] { RestartToLogin(); }), YUUtils::GetText("bqn_btn_exit"), YUUtils::GetText("err_timeout_retry"),
            false, E_MSG_POPUP_STATE_OKCANCEL, MessageTone::Error);
        return;
    }
    // Both actions go back to the login, so however the player closes this popup the game does not
    // go on without the kit.
    popups->ShowHighPriorityMessage(PlatformExtension::errorMessage, UIAction([] { RestartToLogin(); }),
                                    UIAction([] { RestartToLogin(); }), "", "", E_MSG_POPUP_STATE_SMALL);
}

void PlatformManager::IsExistLoginInfo(std::function<void(bool)> onCompleted) {
    if (!Orvane::KitLibrary::Available()) {
        onCompleted(false);
        return;
    }
    // A stored token counts only together with a known provider. The lambda reads both when it is
    // called, so after Initialize it sees what the start-up has restored.
    auto test = [this] { return !accessToken().empty() && providerId() != AuthProviderNone; };
    if (SdkFlag(&Orvane::OrvaneSDK::isInitialized)) {
        onCompleted(test());
        return;
    }
    // The flag is ignored because the test reads the kit's state itself; after a failed start
    // there is no token and the answer is false.
    Initialize([test, onCompleted](bool) { onCompleted(test()); });
}

// ---- sign-in ------------------------------------------------------------------------------------------------

void PlatformManager::Auth(AuthProvider provider, std::function<void(bool)> onCompleted) {
    engine::Log::Info("Orvane Auth");
    auto auth = Orvane::KitLibrary::Auth();
    if (!auth) {
        PlatformExtension::errorMessage = PlatformExtension::kKitAbsent;
        onCompleted(false);
        return;
    }
    engine::Ref<PlatformManager> self(this);
    // One answer serves both refresh and signIn. If the facade has gone, its own steps are skipped
    // but onCompleted still runs, so the callback must not assume a live facade.
    auto answered = [self, onCompleted](bool isSuccess, Orvane::Ptr<Orvane::Error> error) {
        if (auto* facade = self.Get()) {
            facade->StopWaiting();
            PlatformExtension::Log(error);
            facade->LogDiagnostics();
        }
        onCompleted(isSuccess);
    };
    // Started before the kit is called, so that the answer finds the indicator to stop.
    StartWaiting();
    bool started = Orvane::KitLibrary::Try([&] {
        // A token of the same provider is only refreshed; everything else is a full sign-in. With
        // a guest token in hand, Auth for the guest refreshes, while Auth for OVVO signs in.
        if (!accessToken().empty() && providerId() == provider) {
            engine::Log::Info("Orvane auth refresh");
            auth->refresh(answered);
        } else {
            engine::Log::Info("Orvane auth signIn");
            auth->signIn(provider, answered);
        }
    });
    if (!started) {
        StopWaiting();
        PlatformExtension::errorMessage = PlatformExtension::kKitAbsent;
        onCompleted(false);
    }
}

void PlatformManager::StartWaiting() {
    // Ends an earlier wait first, so one routine at most is pending and the delay starts anew with
    // this request.
    StopWaiting();
    _requestWaiting = StartRoutine(WaitingIndicator());
}

void PlatformManager::StopWaiting() {
    if (_requestWaiting) StopRoutine(_requestWaiting);
    // Clearing the handle lets StopWaiting be called again, from OnDestroy for instance, without
    // stopping a routine that has already ended.
    _requestWaiting = {};
    if (auto& icon = PlatformHooks::Get().showLoadingIcon) icon(false);
}

engine::Routine PlatformManager::WaitingIndicator() {
    // StopWaiting cancels the routine during this pause, so quick answers show no icon: one after
    // 1 second shows nothing, one after 5 seconds shows it for the last 2.
    co_await engine::Seconds(kWaitingIconSeconds);
    if (auto& icon = PlatformHooks::Get().showLoadingIcon) icon(true);
}

void PlatformManager::Signout(bool showMessage) {
    auto auth = Orvane::KitLibrary::Auth();
    if (!auth) return;
    // Must be set before signOut, because OnCredentialsChanged reads it when the kit reports the
    // change. No completion is passed: that report is how the sign-out is noticed.
    _isShowSignoutMessage = showMessage;
    Orvane::KitLibrary::Try([&] { auth->signOut(); });
}

// The kit waits for the player's choice of data; every way out of the popup answers it.
void PlatformManager::OnMigrationAsked(std::function<void(AuthUserDataMigrationOption)> answer) {
    auto* popup = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_MigrationPopup", E_UI_CREATE_MODE_ADDITIVE);
    auto* migration = popup ? popup->GetNode()->GetComponent<UIMigrationPopup>() : nullptr;
    // Without the popup the player can't choose, so the kit gets a cancel instead of waiting on.
    if (!migration) {
        answer(AuthMigrationUserCancel);
        return;
    }
    migration->SetEventCallback([answer] { answer(AuthLoadExistingUserData); },
                                [answer] { answer(AuthMigrateCurrentUserData); },
                                [answer] { answer(AuthMigrationUserCancel); });
}

void PlatformManager::OnCredentialsChanged(bool signedIn, const Orvane::Text& userKeyText, AuthProvider provider,
                                           const Orvane::Text& providerKeyText, const Orvane::Text& providerTokenText) {
    std::string key = Orvane::OrEmpty(userKeyText);
    // The provider token is a secret: only its masked form reaches the log.
    engine::Log::Info("Orvane credentials changed: signedIn {}, userKey {}, provider {}, providerKey {}, token {}",
                      signedIn, key, AuthProviderName(provider), Orvane::OrEmpty(providerKeyText),
                      Mask(Orvane::OrEmpty(providerTokenText)));
    if (signedIn) {
        Preferences::Save();
        std::string registered = "Adjust_registration_" + key;
        // Registration events are sent once per user key and preferences store. For the key "u1"
        // the mark is "Adjust_registration_u1"; it is saved before the events go out, so signing
        // in again does not count the player twice.
        if (!Preferences::HasKey(registered)) {
            Preferences::SetInt(registered, 1);
            Preferences::Save();
            // Other providers are marked as registered too, but send neither their own event nor
            // "registration_all".
            if (provider == AuthProviderGuest || provider == AuthProviderOVVO) {
                AttributionManager::trackEvent(provider == AuthProviderGuest ? "registration_guest"
                                                                             : "registration_ovvo");
                AttributionManager::trackEvent("registration_all");
            }
        }
    } else if (_isShowSignoutMessage) {
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_setting_19"),
                                                    UIAction([] { RestartToLogin(); }));
    }
    // Put back after every change, so Signout(false) silences one report only, and a sign-out the
    // kit starts itself shows the message again.
    _isShowSignoutMessage = true;
}

bool PlatformManager::IsGuestLogin(bool migration) {
    bool guest = providerId() == AuthProviderGuest;
    // With migration false this is a plain query, as ApplicationResume uses it. With true, a guest
    // is also offered the move to an OVVO account.
    if (!migration || !guest) return guest;
    MessagePopupManager::instance()->PushMessage(
        YUUtils::GetText("TEXT_LOGIN_024"),
        UIAction(this,
                 [this] {
                     AuthMigrationOvvo([](bool ok) {
                         auto* popups = MessagePopupManager::instance();
                         // A new account means a new login, so success restarts from there. On
                         // failure the text is the one AuthMigrationOvvo has just logged, and the
                         // guest session goes on.
                         if (ok)
                             popups->MessageBox(YUUtils::GetText("text_setting_40"),
                                                UIAction([] { RestartToLogin(); }));
                         else
                             popups->PushMessage(PlatformExtension::errorMessage, {}, {}, {}, {}, false,
                                                 E_MSG_POPUP_STATE_SMALL, MessageTone::Error);
                     });
                 }),
        {}, YUUtils::GetText("cm_bt_cancel"), YUUtils::GetText("cm_bt_ok"), false, E_MSG_POPUP_STATE_OKCANCEL);
    // Returned while the popup is still open: the result says that the player is a guest now, not
    // what they chose.
    return true;
}

void PlatformManager::AuthMigrationOvvo(std::function<void(bool)> onCompleted) {
    auto auth = Orvane::KitLibrary::Auth();
    // While another sign-in runs, the call is dropped and onCompleted does not run, so callers
    // must not wait for an answer in that case.
    if (!auth || AuthValue(&Orvane::AuthManager::isAuthorizing, false)) return;
    engine::Ref<PlatformManager> self(this);
    bool started = Orvane::KitLibrary::Try([&] {
        auth->signIn(AuthProviderOVVO, [self, onCompleted](bool isSuccess, Orvane::Ptr<Orvane::Error> error) {
            PlatformExtension::Log(error);
            if (auto* facade = self.Get()) facade->LogDiagnostics();
            onCompleted(isSuccess);
        });
    });
    if (!started) onCompleted(false);
}

// ---- foreground ------------------------------------------------------------------------------------------

void PlatformManager::OnApplicationPause(bool paused) {
    if (!paused) ApplicationResume();
}

void PlatformManager::ApplicationResume() {
    // Guests, and players for whom the network client holds no token yet, have no session to
    // resume.
    if (IsGuestLogin(false) || Velmor::NetworkManager::Instance().Token().empty()) return;
    RequestOrvaneResume([](bool) {});
}

void PlatformManager::RequestOrvaneResume(std::function<void(bool)> onCompleted) {
    auto auth = Orvane::KitLibrary::Auth();
    // Each condition that isn't met ends the call quietly, without onCompleted: the kit must be
    // started, and the next test wants a signed-in account with no sign-in under way.
    if (!auth || !SdkFlag(&Orvane::OrvaneSDK::isInitialized) || SdkFlag(&Orvane::OrvaneSDK::isInitializing)) return;
    if (!AuthValue(&Orvane::AuthManager::isAuthorized, false) ||
        AuthValue(&Orvane::AuthManager::isAuthorizing, false) || providerId() == AuthProviderNone)
        return;
    // Comes after all the early returns; started sooner, the indicator would have no answer to
    // stop it.
    StartWaiting();
    engine::Ref<PlatformManager> self(this);
    Orvane::KitLibrary::Try([&] {
        auth->refresh([self, onCompleted](bool isSuccess, Orvane::Ptr<Orvane::Error> error) {
            auto* facade = self.Get();
            if (!facade) return;
            facade->StopWaiting();
            PlatformExtension::Log(error);
            onCompleted(isSuccess);
            if (isSuccess) {
                // The refresh may have changed the access token, so the game server is sent the
                // one read now, after the refresh. No handler is given for its reply.
                Velmor::System::ResumeReq req;
                req.set_ovvousertoken(facade->accessToken());
                Velmor::NetworkManager::Instance().Request<Velmor::System::ResumeRes>(req);
            } else if (PlatformExtension::errorCode == kNetworkError) {
                // Stopping the routine by name first keeps a single retry pending when several
                // refreshes fail in a row.
                facade->StopRoutine("ApplicationResume");
                // The Ref is passed as a parameter, not captured: a coroutine's frame keeps its
                // parameters, but captures live in the lambda object, which is gone when this
                // statement ends, long before the second has passed.
                facade->StartRoutine("ApplicationResume", [](engine::Ref<PlatformManager> target) -> engine::Routine {
                    co_await engine::Seconds(1);
                    // Goes through ApplicationResume again, so every condition is tested afresh
                    // and the retries end once the player has signed out.
                    if (auto* f = target.Get()) f->ApplicationResume();
                }(self));
            } else {
                MessagePopupManager::instance()->AlertBox(PlatformExtension::errorMessage, MessageTone::Error,
                                                          UIAction([] { RestartToLogin(); }));
            }
        });
    });
}

void PlatformManager::SetMetrovaInfo(Velmor::Auth::LoginReq& loginReq) {
    auto sdk = Orvane::KitLibrary::Sdk();
    if (!sdk) return;
    // The device's fields, the analytics version, the kit's id of this device and the market
    // come with the kit's device details; without them they stay empty.
    Orvane::KitLibrary::Try([&] {
        auto device = sdk->getDeviceDetails();
        // Leaves only this lambda: the carrier and account fields below are still filled in.
        if (!device) return;
        loginReq.set_osver(Orvane::OrEmpty(device->getPlatformVersion()));
        loginReq.set_metrovasdkver(metrovaVer());
        loginReq.set_metrovaterminalid(Orvane::OrEmpty(sdk->getUUID()));
        loginReq.set_devicename(Orvane::OrEmpty(device->getDeviceIdentifier()));
        loginReq.set_country(Orvane::OrEmpty(device->getCountryCode()));
        loginReq.set_language(Orvane::OrEmpty(device->getLocaleLanguage()));
        loginReq.set_market("gp");
        loginReq.set_ostype(Velmor::Enum::ANDROID_OS);
    });
    // Read in a Try of its own, so a failure here does not cost the device fields. The form is
    // country code, slash, network code, such as "440/10". Without telephony details it stays
    // empty; with details whose two codes are empty it is "/".
    std::string carrier;
    Orvane::KitLibrary::Try([&] {
        if (auto telephony = sdk->getTelephonyDetails())
            carrier = Orvane::OrEmpty(telephony->mcc()) + "/" + Orvane::OrEmpty(telephony->mnc());
    });
    loginReq.set_carrier(carrier);
    // The account's fields only with the sign-in manager; without it they stay empty.
    if (!Orvane::KitLibrary::Auth()) return;
    loginReq.set_providerid(AuthProviderName(providerId()));
    loginReq.set_providerkey(providerKey());
}

void PlatformManager::LogDiagnostics() const {
    std::string rule(40, '-');
    auto sdk = Orvane::KitLibrary::Sdk();
    Orvane::Text sdkVersion, deviceToken, proxy, secureServer;
    // -1 means the value could not be read: the phase is then printed as -1, the language as an
    // empty text.
    int phase = -1, language = -1;
    int64_t cacheBytes = 0, cacheMaxBytes = 0, created = 0, expires = 0;
    // The sdk, sign-in and push values are read in separate Try blocks, so one failing group
    // leaves its defaults and the rest of the report still appears.
    Orvane::KitLibrary::Try([&] { sdkVersion = Orvane::OrvaneSDK::SdkVersion(); });
    if (sdk)
        Orvane::KitLibrary::Try([&] {
            phase = static_cast<int>(sdk->getPhase());
            language = static_cast<int>(sdk->getUILanguage());
            proxy = sdk->getPreferedProxyServerHost();
            secureServer = sdk->getSecureGameServerUrl();
            cacheBytes = sdk->getCurrentNetworkCacheSize();
            cacheMaxBytes = sdk->getMaxNetworkCacheSize();
        });
    if (auto auth = Orvane::KitLibrary::Auth())
        Orvane::KitLibrary::Try([&] {
            created = auth->getAccessTokenCreatedTime();
            expires = auth->getAccessTokenExpireTime();
        });
    if (auto push = Orvane::KitLibrary::Service<Orvane::PushService>())
        Orvane::KitLibrary::Try([&] { deviceToken = push->getDeviceToken(); });
    // The arguments follow the placeholders in order, so a new line needs both in the same place.
    // The access, provider and device tokens pass through Mask. Cache sizes are whole-number
    // divisions: 1500000 bytes print as 1464 KB, and a limit of 10485760 as 10 MB.
    engine::Log::Info(
        "{}\n{}\nAppID: {}\nPhase: {}\nUUID: {}\nLanguage: {}\nLanguageCode: {}\n{}\nSigned in: {}\n"
        "AccessToken: {}\nUserKey: {}\nProviderType: {}\nProviderKey: {}\nProviderToken: {}\nCreateTime: {}\n"
        "ExpireTime: {}\n{}\nProxy Server: {}\nGame Server: {}\nSecure Game Server: {}\nCDN Server: {}\n"
        "Network cache: {} KB / {} MB\nDevice Token: {}\n{}",
        rule, Orvane::OrEmpty(sdkVersion), Orvane::OrEmpty(Or(sdk, &Orvane::OrvaneSDK::getAppId)), phase,
        Orvane::OrEmpty(Or(sdk, &Orvane::OrvaneSDK::getUUID)), language < 0 ? std::string() : LanguageOf(language),
        languageCode(), rule, !userKey().empty(), Mask(accessToken()), userKey(), AuthProviderName(providerId()),
        providerKey(), Mask(providerToken()), created, expires, rule, Orvane::OrEmpty(proxy), GameServerUrl(),
        Orvane::OrEmpty(secureServer), cdnServerUrl(), cacheBytes / 1024, cacheMaxBytes / (1024 * 1024),
        Mask(Orvane::OrEmpty(deviceToken)), rule);
}
