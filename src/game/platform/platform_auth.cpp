// The facade's life, the kit configuration, start-up, sign-in, sign-out, account linking,
// the refresh on return to the foreground and the device fields of the login request.
#include <fmt/format.h>

#include "content/Auth.pb.h"
#include "content/System.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "game/core/preferences.h"
#include "game/core/yu_utils.h"
#include "game/net/network_manager.h"
#include "game/platform/adjust_manager.h"
#include "game/platform/bqn_manager.h"
#include "game/platform/platform_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"

MABREL_COMPONENT(PlatformManager)

namespace {

constexpr int32_t kVipSelectorRequestFailedError = -163;
constexpr int32_t kNetworkError = -3842;
constexpr float kWaitingIconSeconds = 3;

void RestartToLogin() {
    if (auto& restart = PlatformHooks::Get().restartToLogin) restart();
}

// The kit calls this from its worker thread; the facade hears it on the main thread.
void KitEvent(const char* name, const char* json, uint32_t ask) {
    std::string event = name ? name : "";
    Orvane::Json info = Orvane::Json::parse(json ? json : "{}", nullptr, false);
    engine::Engine::Post([event, info, ask] {
        if (auto* facade = PlatformManager::Existing())
            facade->OnKitEvent(event, info, ask);
        else if (event == "migration")
            Orvane::Native::Orvane_answerMigration(ask, AuthMigrationUserCancel);
    });
}

std::string LanguageOf(int orvaneLanguage) {
    return orvaneLanguage == 0 ? "OrvaneEnglish" : orvaneLanguage == 6 ? "OrvaneChineseTraditional" : "OrvaneJapanese";
}

int OrvaneLanguageFor(const std::string& code) {
    if (code == "EN") return 0;
    if (code == "TW") return 6;
    return 2;  // "JP" and anything else
}

}  // namespace

std::string AuthProviderName(AuthProvider provider) {
    switch (provider) {
        case AuthProviderNone: return "AuthProviderNone";
        case AuthProviderGuest: return "AuthProviderGuest";
        case AuthProviderFACEBOOK: return "AuthProviderFACEBOOK";
        case AuthProviderOVVO: return "AuthProviderOVVO";
        case AuthProviderPalvo: return "AuthProviderPalvo";
        case AuthProviderGoogle: return "AuthProviderGoogle";
    }
    return std::to_string(static_cast<int>(provider));
}

PlatformHooks& PlatformHooks::Get() {
    static PlatformHooks hooks;
    return hooks;
}

void PlatformExtension::Log(const Orvane::Error* error) {
    if (!error || !error->hasError()) return;
    errorCode = error->code;
    errorMessage = YUUtils::GetText("OvvoError_" + std::to_string(error->code));
    engine::Log::Error("{}", errorMessage);
}

// ---- life ----------------------------------------------------------------------------------------

PlatformManager& PlatformManager::instance() {
    if (auto* live = s_instance.Get()) return *live;
    engine::Node* node = engine::Scenes::FindNode("PlatformManager");
    PlatformManager* facade = node ? node->GetComponent<PlatformManager>() : nullptr;
    if (!facade) facade = engine::Scenes::Persistent().CreateRoot("PlatformManager")->AddComponent<PlatformManager>();
    s_instance = facade;
    return *facade;
}

PlatformManager* PlatformManager::Existing() { return s_instance.Get(); }

void PlatformManager::DestroyInstance() {
    if (auto* live = s_instance.Get()) engine::DestroyImmediate(live->GetNode());
    s_instance.Reset();
}

void PlatformManager::ConfigureKit(const KitSettings& settings) {
    Orvane::Native::Orvane_configure(settings.home.c_str(), settings.settings.dump().c_str());
}

void PlatformManager::Awake() {
    s_instance = this;
    // One forwarding sink for the whole process, whichever facade is alive.
    static const int sink = engine::Log::AddSink([](engine::LogLevel level, std::string_view view) {
        std::string text(view);
        if (level != engine::LogLevel::Exception) return;
        auto* facade = PlatformManager::Existing();
        if (!facade || !Orvane::Native::Orvane_hasService(OrvaneServiceLogvik)) return;
        constexpr int32_t kLogvikServiceLogFatal = 4;
        Orvane::Native::Orvane_sendLog(kLogvikServiceLogFatal, facade->userKey().c_str(), "Exception", text.c_str(),
                                       "");
    });
    (void)sink;
    Orvane::Native::Orvane_setEventHandler(&KitEvent);
}

void PlatformManager::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
    StopWaiting();
}

// ---- properties -------------------------------------------------------------------------------------

std::string PlatformManager::userKey() const {
    std::string key = Orvane::Text("userKey");
    if (!Orvane::KitLibrary::Available()) return Velmor::NetworkManager::Instance().UserKey();
    return key;
}
std::string PlatformManager::accessToken() const { return Orvane::Text("accessToken"); }
AuthProvider PlatformManager::providerId() const {
    return static_cast<AuthProvider>(Orvane::Native::Orvane_getInt("providerId"));
}
std::string PlatformManager::providerKey() const { return Orvane::Text("providerKey"); }
std::string PlatformManager::providerToken() const { return Orvane::Text("providerToken"); }
std::string PlatformManager::osVer() const { return Orvane::Text("osVersion"); }
std::string PlatformManager::metrovaVer() const { return Orvane::Text("metrovaVersion"); }
std::string PlatformManager::languageCode() const { return Orvane::Text("languageCode"); }
std::string PlatformManager::gameServerUrl() const { return Orvane::Text("gameServerUrl"); }
std::string PlatformManager::cdnServerUrl() const { return Orvane::Text("cdnServerUrl"); }

std::string PlatformManager::Mask(const std::string& token) {
    if (token.empty()) return "(none)";
    return token.substr(0, std::min<size_t>(4, token.size())) + "****(" + std::to_string(token.size()) + ")";
}

// ---- configuration ---------------------------------------------------------------------------------------

void PlatformManager::SetupOrvaneConfiguration() {
    std::string language = YUUtils::s_languageSource ? YUUtils::s_languageSource() : "JP";
    engine::Log::Info("Orvane configuration: phase ReleasePhase, language {}", LanguageOf(OrvaneLanguageFor(language)));
    _config = {{"applicationIdentifier", "QZMVTA"},
               {"applicationPhase", 2},
               {"gcmProjectNumber", "1000000000000"},
               {"debugLevel", 6},
               {"allowAndroidInternalStorage", true},
               {"guestResetTimeLimit", 0},
               {"mzNoticeTimeoutSeconds", 30},
               {"ovvoAdapterTimeoutSeconds", 30},
               {"offLineMode", false},
               {"uiLanguage", OrvaneLanguageFor(language)},
               {"network", {{"maxConcurrentOperations", 4}, {"timeoutSeconds", 30}, {"cacheBytes", 5242880}}},
               {"validHostsForBQN", Orvane::Json::array()},
               {"logvik",
                {{"projectName", "QZMVTA-Client-real"},
                 {"host", "logs.invalid"},
                 {"port", 443},
                 {"stabilityKey", "StabilityCode"}}},
               {"authTermOption", 0}};
}

void PlatformManager::SetUILanguage() {
    if (!Orvane::KitLibrary::Available()) return;
    std::string language = YUUtils::s_languageSource ? YUUtils::s_languageSource() : "JP";
    Orvane::Native::Orvane_setUILanguage(OrvaneLanguageFor(language));
}

// ---- start-up ----------------------------------------------------------------------------------------------

void PlatformManager::Initialize(std::function<void(bool)> onCompleted) {
    engine::Log::Info("Orvane Initialize");
    if (!Orvane::KitLibrary::Available() || !Orvane::KitLibrary::Symbol("Orvane_initialize")) {
        PlatformExtension::errorMessage = "auth is null";
        onCompleted(false);
        return;
    }
    if (Orvane::Native::Orvane_isInitializing()) {
        StartRoutine(WaitInitializing(std::move(onCompleted)));
        return;
    }
    if (Orvane::Native::Orvane_isInitialized()) {
        onCompleted(true);
        return;
    }
    engine::Ref<PlatformManager> self(this);
    std::string config = _config.dump();
    Orvane::CallAsync(
        "Orvane_initialize",
        [config](OrvaneCompletion done, uint32_t context) {
            Orvane::Native::Orvane_initialize(config.c_str(), done, context);
        },
        [self, onCompleted](const Orvane::Answer& answer) {
            if (auto* facade = self.Get()) facade->OnInitialized(answer, onCompleted);
        });
}

// Another start-up was running: once it ends, this call starts the kit again when that one
// failed, so a failure is never reported as success.
engine::Routine PlatformManager::WaitInitializing(std::function<void(bool)> onCompleted) {
    while (Orvane::Native::Orvane_isInitializing()) co_await engine::NextFrame();
    Initialize(std::move(onCompleted));
}

void PlatformManager::OnInitialized(const Orvane::Answer& answer, std::function<void(bool)> onCompleted) {
    engine::Log::Info("Orvane Initialize Call");
    PlatformExtension::Log(&answer.error);
    LogDiagnostics();
    if (answer.isSuccess) {
        onCompleted(true);
        return;
    }
    auto* popups = MessagePopupManager::instance();
    if (answer.error.code == kVipSelectorRequestFailedError) {
        popups->PushMessage(YUUtils::GetText("err_notconntected"), UIAction([] { RestartToLogin(); }),
                            UIAction(this, [this, onCompleted] { Initialize(onCompleted); }),
                            YUUtils::GetText("bqn_btn_exit"), YUUtils::GetText("err_timeout_retry"), true,
                            E_MSG_POPUP_STATE_OKCANCEL);
        return;
    }
    popups->ShowHighPriorityMessage(PlatformExtension::errorMessage, UIAction([] { RestartToLogin(); }),
                                    UIAction([] { RestartToLogin(); }), "", "", E_MSG_POPUP_STATE_SMALL);
}

void PlatformManager::IsExistLoginInfo(std::function<void(bool)> onCompleted) {
    if (!Orvane::KitLibrary::Available()) {
        onCompleted(false);
        return;
    }
    auto test = [this] { return !accessToken().empty() && providerId() != AuthProviderNone; };
    if (Orvane::Native::Orvane_isInitialized()) {
        onCompleted(test());
        return;
    }
    Initialize([test, onCompleted](bool) { onCompleted(test()); });
}

// ---- sign-in ------------------------------------------------------------------------------------------------

void PlatformManager::Auth(AuthProvider provider, std::function<void(bool)> onCompleted) {
    engine::Log::Info("Orvane Auth");
    if (!Orvane::KitLibrary::Available() || !Orvane::KitLibrary::Symbol("Orvane_signIn")) {
        PlatformExtension::errorMessage = "auth is null";
        onCompleted(false);
        return;
    }
    engine::Ref<PlatformManager> self(this);
    auto answered = [self, onCompleted](const Orvane::Answer& answer) {
        if (auto* facade = self.Get()) {
            facade->StopWaiting();
            PlatformExtension::Log(&answer.error);
            facade->LogDiagnostics();
        }
        onCompleted(answer.isSuccess);
    };
    StartWaiting();
    if (!accessToken().empty() && providerId() == provider) {
        engine::Log::Info("Orvane auth refresh");
        Orvane::CallAsync(
            "Orvane_refresh", [](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_refresh(d, c); }, answered);
    } else {
        engine::Log::Info("Orvane auth signIn");
        Orvane::CallAsync(
            "Orvane_signIn",
            [provider](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_signIn(provider, d, c); }, answered);
    }
}

void PlatformManager::StartWaiting() {
    StopWaiting();
    _requestWaiting = StartRoutine(WaitingIndicator());
}

void PlatformManager::StopWaiting() {
    if (_requestWaiting) StopRoutine(_requestWaiting);
    _requestWaiting = {};
    if (auto& icon = PlatformHooks::Get().showLoadingIcon) icon(false);
}

engine::Routine PlatformManager::WaitingIndicator() {
    co_await engine::Seconds(kWaitingIconSeconds);
    if (auto& icon = PlatformHooks::Get().showLoadingIcon) icon(true);
}

void PlatformManager::Signout(bool showMessage) {
    if (!Orvane::KitLibrary::Symbol("Orvane_signOut")) return;
    _isShowSignoutMessage = showMessage;
    Orvane::CallAsync(
        "Orvane_signOut", [](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_signOut(d, c); },
        [](const Orvane::Answer& answer) { PlatformExtension::Log(&answer.error); });
}

void PlatformManager::OnKitEvent(const std::string& name, const Orvane::Json& info, uint32_t ask) {
    if (name == "credentials") return OnCredentialsChanged(info);
    if (name != "migration") return;
    // The kit waits for the player's choice of data; every way out of the popup answers it.
    auto* popup = UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_MigrationPopup", E_UI_CREATE_MODE_ADDITIVE);
    auto* migration = popup ? popup->GetNode()->GetComponent<UIMigrationPopup>() : nullptr;
    if (!migration) {
        Orvane::Native::Orvane_answerMigration(ask, AuthMigrationUserCancel);
        return;
    }
    migration->SetEventCallback([ask] { Orvane::Native::Orvane_answerMigration(ask, AuthLoadExistingUserData); },
                                [ask] { Orvane::Native::Orvane_answerMigration(ask, AuthMigrateCurrentUserData); },
                                [ask] { Orvane::Native::Orvane_answerMigration(ask, AuthMigrationUserCancel); });
}

void PlatformManager::OnCredentialsChanged(const Orvane::Json& info) {
    bool signedIn = info.value("isSignedIn", false);
    std::string key = info.value("userKey", "");
    int provider = info.value("providerId", 0);
    // The provider token is a secret: only its masked form reaches the log.
    engine::Log::Info("Orvane credentials changed: signedIn {}, userKey {}, provider {}, providerKey {}, token {}",
                      signedIn, key, AuthProviderName(static_cast<AuthProvider>(provider)),
                      info.value("providerKey", ""), Mask(info.value("providerToken", "")));
    if (signedIn) {
        Preferences::Save();
        std::string registered = "Adjust_registration_" + key;
        if (!Preferences::HasKey(registered)) {
            Preferences::SetInt(registered, 1);
            Preferences::Save();
            if (provider == AuthProviderGuest || provider == AuthProviderOVVO) {
                AdjustManager::TrackEvent(provider == AuthProviderGuest ? "registration_guest" : "registration_ovvo");
                AdjustManager::TrackEvent("registration_all");
            }
        }
    } else if (_isShowSignoutMessage) {
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_setting_19"),
                                                    UIAction([] { RestartToLogin(); }));
    }
    _isShowSignoutMessage = true;
}

bool PlatformManager::IsGuestLogin(bool migration) {
    bool guest = providerId() == AuthProviderGuest;
    if (!migration || !guest) return guest;
    MessagePopupManager::instance()->PushMessage(
        YUUtils::GetText("TEXT_LOGIN_024"),
        UIAction(this,
                 [this] {
                     AuthMigrationOvvo([](bool ok) {
                         auto* popups = MessagePopupManager::instance();
                         if (ok)
                             popups->MessageBox(YUUtils::GetText("text_setting_40"),
                                                UIAction([] { RestartToLogin(); }));
                         else
                             popups->PushMessage(PlatformExtension::errorMessage);
                     });
                 }),
        {}, YUUtils::GetText("cm_bt_cancel"), YUUtils::GetText("cm_bt_ok"), false, E_MSG_POPUP_STATE_OKCANCEL);
    return true;
}

void PlatformManager::AuthMigrationOvvo(std::function<void(bool)> onCompleted) {
    if (!Orvane::KitLibrary::Symbol("Orvane_signIn")) return;
    if (Orvane::Native::Orvane_getInt("isSigningIn")) return;
    engine::Ref<PlatformManager> self(this);
    Orvane::CallAsync(
        "Orvane_signIn", [](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_signIn(AuthProviderOVVO, d, c); },
        [self, onCompleted](const Orvane::Answer& answer) {
            PlatformExtension::Log(&answer.error);
            if (auto* facade = self.Get()) facade->LogDiagnostics();
            onCompleted(answer.isSuccess);
        });
}

// ---- foreground ------------------------------------------------------------------------------------------

void PlatformManager::OnApplicationPause(bool paused) {
    if (!paused) ApplicationResume();
}

void PlatformManager::ApplicationResume() {
    if (IsGuestLogin(false) || Velmor::NetworkManager::Instance().Token().empty()) return;
    RequestOrvaneResume([](bool) {});
}

void PlatformManager::RequestOrvaneResume(std::function<void(bool)> onCompleted) {
    if (!Orvane::KitLibrary::Available() || !Orvane::Native::Orvane_isInitialized() ||
        Orvane::Native::Orvane_isInitializing())
        return;
    if (!Orvane::Native::Orvane_getInt("isAuthorized") || Orvane::Native::Orvane_getInt("isSigningIn") ||
        providerId() == AuthProviderNone)
        return;
    StartWaiting();
    engine::Ref<PlatformManager> self(this);
    Orvane::CallAsync(
        "Orvane_refresh", [](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_refresh(d, c); },
        [self, onCompleted](const Orvane::Answer& answer) {
            auto* facade = self.Get();
            if (!facade) return;
            facade->StopWaiting();
            PlatformExtension::Log(&answer.error);
            onCompleted(answer.isSuccess);
            if (answer.isSuccess) {
                Velmor::System::ResumeReq req;
                req.set_ovvousertoken(facade->accessToken());
                Velmor::NetworkManager::Instance().Request<Velmor::System::ResumeRes>(req);
            } else if (PlatformExtension::errorCode == kNetworkError) {
                facade->StopRoutine("ApplicationResume");
                facade->StartRoutine("ApplicationResume", [](engine::Ref<PlatformManager> target) -> engine::Routine {
                    co_await engine::Seconds(1);
                    if (auto* f = target.Get()) f->ApplicationResume();
                }(self));
            } else {
                MessagePopupManager::instance()->MessageBox(PlatformExtension::errorMessage,
                                                            UIAction([] { RestartToLogin(); }));
            }
        });
}

void PlatformManager::SetMetrovaInfo(Velmor::Auth::LoginReq& loginReq) {
    if (!Orvane::KitLibrary::Available()) return;
    loginReq.set_osver(osVer());
    loginReq.set_metrovasdkver(metrovaVer());
    loginReq.set_metrovaterminalid(Orvane::Text("uuid"));
    loginReq.set_devicename(Orvane::Text("deviceName"));
    loginReq.set_country(Orvane::Text("country"));
    loginReq.set_language(Orvane::Text("localeLanguage"));
    loginReq.set_market("gp");
    loginReq.set_ostype(static_cast<Velmor::Enum::OSType>(2));
    loginReq.set_carrier(Orvane::Text("telephony"));
    loginReq.set_providerid(AuthProviderName(providerId()));
    loginReq.set_providerkey(providerKey());
}

void PlatformManager::LogDiagnostics() const {
    std::string rule(40, '-');
    engine::Log::Info(
        "{}\n{}\nAppID: {}\nUUID: {}\nLanguageCode: {}\n{}\nSigned in: {}\nAccessToken: {}\nUserKey: {}\n"
        "ProviderType: {}\nProviderKey: {}\nProviderToken: {}\n{}\nGame Server: {}\nCDN Server: {}\n"
        "Device Token: {}\n{}",
        rule, Orvane::Text("sdkVersion"), Orvane::Text("appId"), Orvane::Text("uuid"), languageCode(), rule,
        !userKey().empty(), Mask(accessToken()), userKey(), AuthProviderName(providerId()), providerKey(),
        Mask(providerToken()), rule, gameServerUrl(), cdnServerUrl(), Mask(Orvane::Text("deviceToken")), rule);
}
