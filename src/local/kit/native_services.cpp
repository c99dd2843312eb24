// The kit's services as the desktop offers them: the kit root, sign-in, the service
// registry, billing, notices, log collection, push, the social graph and analytics.
// Every asynchronous entry queues its work for the kit's worker thread and returns at
// once; the answer comes from there, never inside the call.
#include <httplib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "local/kit/kit_state.h"
#include "local/kit/kit_token.h"
#include "local/kit/native.h"

#define ORVANE_PROTOTYPE(name, R, params, args, tests) extern "C" ORVANE_EXPORT R Orvane_##name params;
ORVANE_CORE_ENTRIES(ORVANE_PROTOTYPE)
ORVANE_DESKTOP_ENTRIES(ORVANE_PROTOTYPE)
ORVANE_GRAPH_ENTRIES(ORVANE_PROTOTYPE)
ORVANE_PUSH_ENTRIES(ORVANE_PROTOTYPE)
ORVANE_METROVA_ENTRIES(ORVANE_PROTOTYPE)
#undef ORVANE_PROTOTYPE

using namespace kit;
void* GraphServiceInstance();

namespace {

constexpr int32_t kNotInitializedError = -61957;  // the sign-in manager: the kit is not started
constexpr int32_t kNotAuthorizedError = -61958;
constexpr int32_t kIsAuthorizingError = -61953;
constexpr int32_t kProviderNotSupportedError = -514;
constexpr int32_t kMigrationCancelledError = -62019;
constexpr int32_t kBillingCancelError = -62273;
constexpr int32_t kBillingPurchaseError = -62305;
constexpr int32_t kBillingServerError = -62309;
constexpr int64_t kTokenLifeMillis = 24LL * 3600 * 1000;

constexpr int32_t kServiceBQN = 3, kServiceBilling = 4, kServiceGraph = 5, kServiceMetrova = 6, kServicePush = 8,
                  kServiceLogvik = 9;
constexpr int32_t kProviderGuest = 1, kProviderOvvo = 3;

struct Sdk {};
struct Auth {};
struct Registry {};
struct DeviceDetails {};
struct TelephonyDetails {};
struct BillingService : Service {};
struct MZNoticeService : Service {};
struct LogvikService : Service {};
struct PushService : Service {};

struct MetrovaService : Service {};

Sdk g_sdk;
Auth g_auth;
Registry g_registry;
DeviceDetails g_device;
TelephonyDetails g_telephony;
BillingService g_billing{{kServiceBilling}};
MZNoticeService g_notice{{kServiceBQN}};
LogvikService g_logvik{{kServiceLogvik}};
PushService g_push{{kServicePush}};

MetrovaService g_metrova{{kServiceMetrova}};

int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Kit& K() { return Kit::Get(); }

// Queues `work` for the worker; an exception inside it is logged away (the answer the
// work owes is its own business).
template <class F>
void Later(F work) {
    K().Post([work = std::move(work)]() mutable {
        try {
            work();
        } catch (...) {
        }
    });
}

std::string Str(const char* text) { return text ? text : ""; }

// Called with the kit's lock held.
void Mint(Account& account) {
    account.accessToken = MintToken(K().tokenKey, account.userKey);
    account.providerToken = account.provider == kProviderOvvo ? RandomHex(20) : "";
    account.createTime = NowMillis();
}

void AppendLine(const std::string& file, const std::string& line) {
    std::lock_guard lock(K().mutex);
    if (K().home.empty()) return;
    std::error_code ec;  // the folder may not exist yet: nothing was saved so far
    std::filesystem::create_directories(K().home, ec);
    std::ofstream(K().home + "/" + file, std::ios::app) << line << "\n";
}

// Only the loopback host is ever contacted: the kit spends no real money.
bool IsLoopback(const std::string& url, std::string& base, std::string& path) {
    for (const char* prefix : {"http://127.0.0.1", "http://localhost"}) {
        std::string p = prefix;
        if (url.rfind(p, 0) == 0 && url.size() > p.size() && (url[p.size()] == ':' || url[p.size()] == '/')) {
            size_t slash = url.find('/', p.size());
            base = url.substr(0, slash);
            path = slash == std::string::npos ? "/" : url.substr(slash);
            return true;
        }
    }
    return false;
}

bool HasService(int32_t type) {
    std::lock_guard lock(K().mutex);
    auto missing = K().settings.find("missingServices");
    if (missing != K().settings.end() && missing->is_array())
        for (const auto& s : *missing)
            if (s.is_number_integer() && s.get<int32_t>() == type) return false;
    return true;
}

void FinishSignIn(OrvaneAuthCallback done, intptr_t context, Account account) {
    {
        std::lock_guard lock(K().mutex);
        Mint(account);
        K().current = account;
        K().signingIn = false;
        K().Save();
    }
    if (done) done(1, nullptr, context);
    K().RaiseCredentials();
}

void FailAuth(OrvaneAuthCallback done, intptr_t context, int32_t code, const char* message) {
    {
        std::lock_guard lock(K().mutex);
        K().signingIn = false;
    }
    Error error{code, std::string(message)};
    if (done) done(0, &error, context);
}

}  // namespace

extern "C" {

// ---- the desktop's own entries --------------------------------------------------------------------------------------
void Orvane_Desktop_configure(const char* homeDir, const char* settingsJson) {
    try {
        K().Configure(Str(homeDir), Str(settingsJson));
    } catch (...) {
    }
}
void Orvane_Desktop_shutdown() { K().Shutdown(); }
void Orvane_Desktop_setManualPump(int32_t manual) { K().SetManual(manual != 0); }
int32_t Orvane_Desktop_pump() { return K().PumpOne() ? 1 : 0; }

// ---- the kit root
// -------------------------------------------------------------------------------------------------------
void* Orvane_OrvaneSDK_getInstance() { return &g_sdk; }
char* Orvane_OrvaneSDK_HttpHeaderDeviceId_get() { return MakeText(Mod::Core, std::string("X-Orvane-Device-Id")); }
char* Orvane_OrvaneSDK_HttpHeaderAppId_get() { return MakeText(Mod::Core, std::string("X-Orvane-App-Id")); }
char* Orvane_OrvaneSDK__sdkVersion() { return MakeText(Mod::Core, std::string("4.2.0-desktop")); }
int32_t Orvane_OrvaneSDK_isInitialized(void*) {
    std::lock_guard lock(K().mutex);
    return K().initialized ? 1 : 0;
}
int32_t Orvane_OrvaneSDK_isInitializing(void*) {
    std::lock_guard lock(K().mutex);
    return K().initializing ? 1 : 0;
}
void Orvane_OrvaneSDK__initialize(void* self, void* config, OrvaneInitializationCallback done, intptr_t context) {
    Guard<void>(Mod::Core, [&] {
        Obj<Sdk>(self);
        OrvaneConfiguration copy = *Obj<OrvaneConfiguration>(config, "config");
        {
            std::lock_guard lock(K().mutex);
            K().initializing = true;
            K().language = copy.language;
        }
        Later([done, context] {
            int32_t forced = 0;
            {
                std::lock_guard lock(K().mutex);
                forced = K().ForcedError("initialize");
                K().initializing = false;
                if (!forced) {
                    K().initialized = true;
                    if (K().current.provider != 0) Mint(K().current);
                }
            }
            if (forced) {
                Error error{forced, std::string("start-up failed")};
                if (done) done(0, nullptr, &error, context);
                return;
            }
            NotificationPayload payload;
            if (done) done(1, &payload, nullptr, context);
        });
    });
}
void Orvane_OrvaneSDK__setOnlineMode(void*, OrvaneInitializationCallback done, intptr_t context) {
    Later([done, context] {
        NotificationPayload payload;
        if (done) done(1, &payload, nullptr, context);
    });
}
void Orvane_OrvaneSDK_setUILanguage__SWIG_0(void*, int32_t language) {
    std::lock_guard lock(K().mutex);
    K().language = language;
}
void Orvane_OrvaneSDK_setUILanguage__SWIG_1(void*, const char* language) {
    Guard<void>(Mod::Core, [&] {
        std::string code = Str(language);
        if (!language) throw Raised{Kind::ArgumentNull, "language is null", "language"};
        std::lock_guard lock(K().mutex);
        K().language = code == "en" ? 0 : code == "zh-Hant" ? 6 : code == "ko" ? 3 : 2;
    });
}
char* Orvane_OrvaneSDK_getUILanguageByCode(void*) {
    int language;
    {
        std::lock_guard lock(K().mutex);
        language = K().language;
    }
    return MakeText(Mod::Core, std::string(language == 0 ? "en" : language == 6 ? "zh-Hant" : "ja"));
}
int32_t Orvane_OrvaneSDK_getUILanguage(void*) {
    std::lock_guard lock(K().mutex);
    return K().language;
}
char* Orvane_OrvaneSDK_getAppId(void*) { return MakeText(Mod::Core, std::string("QZMVTA")); }
int32_t Orvane_OrvaneSDK_getPhase(void*) { return 2; }
char* Orvane_OrvaneSDK_getPreferedProxyServerHost(void*) { return MakeText(Mod::Core, std::string()); }
static char* SettingText(const char* key) {
    std::lock_guard lock(K().mutex);
    return MakeText(Mod::Core, K().settings.value(key, std::string()));
}
char* Orvane_OrvaneSDK_getGameServerUrl(void*) { return SettingText("gameServer"); }
char* Orvane_OrvaneSDK_getSecureGameServerUrl(void*) { return SettingText("gameServer"); }
char* Orvane_OrvaneSDK_getCdnServerUrl(void*) { return SettingText("cdnServer"); }
int64_t Orvane_OrvaneSDK_getCurrentNetworkCacheSize(void*) { return 0; }
int64_t Orvane_OrvaneSDK_getMaxNetworkCacheSize(void*) { return 5 * 1024 * 1024; }
void Orvane_OrvaneSDK_clearNetworkCache(void*) {}
char* Orvane_OrvaneSDK_getUUID(void*) {
    std::lock_guard lock(K().mutex);
    return MakeText(Mod::Core, "desktop-" + (K().guestKey.empty() ? std::string("device") : K().guestKey.substr(0, 8)));
}
void* Orvane_OrvaneSDK_getDeviceDetails(void*) { return &g_device; }
void* Orvane_OrvaneSDK_getTelephonyDetails(void*) { return &g_telephony; }
int32_t Orvane_OrvaneSDK_isOfflineMode(void*) { return 0; }
char* Orvane_OrvaneSDK_addRegionCodeToUrl(void*, const char* url) {
    return Guard<char*>(Mod::Core, [&] {
        if (!url) throw Raised{Kind::ArgumentNull, "gameServerUrl is null", "gameServerUrl"};
        return MakeText(Mod::Core, std::string(url));
    });
}
int64_t Orvane_OrvaneSDK__utc_time(void*) { return NowMillis() / 1000; }
char* Orvane_OrvaneSDK__to_iso8601(void*, int64_t timestamp, int32_t includeTimezone) {
    std::time_t seconds = static_cast<std::time_t>(timestamp);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[40];
    std::strftime(buffer, sizeof buffer, includeTimezone ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%dT%H:%M:%S", &utc);
    return MakeText(Mod::Core, std::string(buffer));
}
int64_t Orvane_OrvaneSDK__from_iso8601(void*, const char* descriptor) {
    if (!descriptor) return 0;
    std::tm utc{};
    if (!strptime(descriptor, "%Y-%m-%dT%H:%M:%S", &utc)) return 0;
    return static_cast<int64_t>(timegm(&utc));
}
char* Orvane_OrvaneSDK__tz_name(void*) { return MakeText(Mod::Core, std::string("UTC")); }
int32_t Orvane_OrvaneSDK__tz_offset(void*) { return 0; }
char* Orvane_OrvaneSDK__to_format(void*, const char* format) {
    return Guard<char*>(Mod::Core, [&] {
        if (!format) throw Raised{Kind::ArgumentNull, "format is null", "format"};
        std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        char buffer[128] = {};
        std::strftime(buffer, sizeof buffer, format, &utc);
        return MakeText(Mod::Core, std::string(buffer));
    });
}

// ---- sign-in
// --------------------------------------------------------------------------------------------------------------
void* Orvane_AuthManager_getInstance() { return &g_auth; }
int32_t Orvane_AuthManager_isAuthorized(void*) {
    std::lock_guard lock(K().mutex);
    return K().initialized && !K().current.accessToken.empty() ? 1 : 0;
}
int32_t Orvane_AuthManager_isAuthorizing(void*) {
    std::lock_guard lock(K().mutex);
    return K().signingIn ? 1 : 0;
}
int32_t Orvane_AuthManager_didApplyPrivacyPolicyTerms(void*) { return 1; }
void Orvane_AuthManager_signOut(void*) {
    Later([] {
        {
            std::lock_guard lock(K().mutex);
            K().current = {};
            K().Save();
        }
        K().RaiseCredentials();
    });
}
#define KIT_ACCOUNT_TEXT(GET, expr)                    \
    char* Orvane_AuthManager_##GET(void*) {            \
        std::lock_guard lock(K().mutex);               \
        const Account& a = K().current;                \
        return MakeText(Mod::Core, std::string(expr)); \
    }
KIT_ACCOUNT_TEXT(getUserKey, a.userKey)
KIT_ACCOUNT_TEXT(getProviderKey, a.providerKey)
KIT_ACCOUNT_TEXT(getProviderToken, a.providerToken)
KIT_ACCOUNT_TEXT(getAccessToken, K().initialized ? a.accessToken : std::string())
int32_t Orvane_AuthManager_getProviderId(void*) {
    std::lock_guard lock(K().mutex);
    return K().current.provider;
}
int64_t Orvane_AuthManager_getAccessTokenExpireTime(void*) {
    std::lock_guard lock(K().mutex);
    return K().current.createTime ? K().current.createTime + kTokenLifeMillis : 0;
}
int64_t Orvane_AuthManager_getAccessTokenCreatedTime(void*) {
    std::lock_guard lock(K().mutex);
    return K().current.createTime;
}
void* Orvane_AuthManager__availableProviders(void*) { return new IntList{{kProviderGuest, kProviderOvvo}}; }

void Orvane_AuthManager__signIn(void*, int32_t provider, OrvaneAuthCallback done, intptr_t context) {
    {
        std::lock_guard lock(K().mutex);
        if (K().signingIn) {
            Later([done, context] {
                Error error{kIsAuthorizingError, std::string("a sign-in is under way")};
                if (done) done(0, &error, context);
            });
            return;
        }
        K().signingIn = true;
    }
    Later([provider, done, context] {
        std::unique_lock lock(K().mutex);
        if (!K().initialized) {
            lock.unlock();
            return FailAuth(done, context, kNotInitializedError, "the kit is not started");
        }
        if (int32_t forced = K().ForcedError("signIn")) {
            lock.unlock();
            return FailAuth(done, context, forced, "sign-in failed");
        }
        if (provider == kProviderGuest) {
            auto guestAccount = [] {
                if (K().guestKey.empty()) K().guestKey = "g" + RandomHex(8);
                return Account{K().guestKey, kProviderGuest, K().guestKey};
            };
            // "resetGuest": the device's guest account is due for a reset; the game decides.
            auto ask = K().resetGuestHandler;
            if (K().guestKey.empty() || !K().settings.value("resetGuest", false) || !ask) {
                Account guest = guestAccount();
                lock.unlock();
                return FinishSignIn(done, context, guest);
            }
            K().pendingGuestReset = [done, context, guestAccount](bool reset) {
                Account guest;
                {
                    std::lock_guard relock(K().mutex);
                    if (reset) K().guestKey.clear();
                    guest = guestAccount();
                }
                FinishSignIn(done, context, guest);
            };
            lock.unlock();
            ask();
            return;
        }
        if (provider != kProviderOvvo) {
            lock.unlock();
            return FailAuth(done, context, kProviderNotSupportedError, "unsupported provider");
        }
        const Json messenger = K().settings.value("messenger", Json::object());
        Account account{messenger.value("userKey", "m_desktop_player"), kProviderOvvo,
                        messenger.value("providerKey", "ovvo_desktop_player")};
        bool fromGuest = K().current.provider == kProviderGuest && !K().current.userKey.empty();
        auto handler = K().migrationHandler;
        if (!fromGuest || !messenger.value("hasGameData", false) || !handler) {
            // A guest linking an account without game data keeps the guest's key.
            if (fromGuest) account.userKey = K().current.userKey;
            lock.unlock();
            return FinishSignIn(done, context, account);
        }
        // The messenger account already has a game: the player chooses which data to keep.
        std::string guestKey = K().current.userKey;
        K().pendingMigration = [done, context, account, guestKey](int32_t option) mutable {
            if (option == 2) return FailAuth(done, context, kMigrationCancelledError, "migration cancelled");
            if (option == 1) account.userKey = guestKey;
            FinishSignIn(done, context, account);
        };
        lock.unlock();
        handler(account.userKey.c_str());
    });
}
void Orvane_AuthManager__refresh(void*, OrvaneAuthCallback done, intptr_t context) {
    Later([done, context] {
        std::unique_lock lock(K().mutex);
        if (int32_t forced = K().ForcedError("refresh")) {
            lock.unlock();
            Error error{forced, std::string("refresh failed")};
            if (done) done(0, &error, context);
            return;
        }
        if (K().current.provider == 0) {
            lock.unlock();
            Error error{kNotAuthorizedError, std::string("not signed in")};
            if (done) done(0, &error, context);
            return;
        }
        Mint(K().current);
        lock.unlock();
        if (done) done(1, nullptr, context);
    });
}
void Orvane_AuthManager__getCookieStringForWeb(void*, OrvaneCookieCallback done, intptr_t context) {
    Later([done, context] {
        std::string cookie;
        {
            std::lock_guard lock(K().mutex);
            cookie = "orvane_user=" + K().current.userKey;
        }
        if (done) done(1, cookie.c_str(), nullptr, context);
    });
}
void Orvane_AuthManager__showPrivacyPolicyTerms(void*, const char* webCookie, OrvaneTermsCallback done,
                                                intptr_t context) {
    Guard<void>(Mod::Core, [&] {
        if (!webCookie) throw Raised{Kind::ArgumentNull, "webCookie is null", "webCookie"};
        Later([done, context] {
            if (done) done(context);
        });
    });
}
void Orvane_AuthManager__setupPrivacyPolicyTerms(void* self, const char* webCookie, OrvaneTermsCallback done,
                                                 intptr_t context) {
    Orvane_AuthManager__showPrivacyPolicyTerms(self, webCookie, done, context);
}
void Orvane_AuthManager__setCredentialsChangedCallback(void*, OrvaneCredentialsChangedCallback handler) {
    std::lock_guard lock(K().mutex);
    K().credentialsChanged = handler;
}
void Orvane_AuthManager__setAuthResetGuestUserHandler(void*, OrvaneResetGuestUserHandler handler) {
    std::lock_guard lock(K().mutex);
    K().resetGuestHandler = handler;
}
void Orvane_AuthManager__setAuthUserDataMigrationOptionHandler(void*, OrvaneMigrationHandler handler) {
    std::lock_guard lock(K().mutex);
    K().migrationHandler = handler;
}
void Orvane_AuthManager__resetGuestUserHandlerCallback(void*, int32_t shouldReset) {
    Later([shouldReset] {
        std::function<void(bool)> answer;
        {
            std::lock_guard lock(K().mutex);
            answer = std::move(K().pendingGuestReset);
            K().pendingGuestReset = nullptr;
        }
        if (answer) answer(shouldReset != 0);
    });
}
void Orvane_AuthManager__authUserDataMigrationHandlerCallback(void*, int32_t option) {
    Later([option] {
        std::function<void(int32_t)> answer;
        {
            std::lock_guard lock(K().mutex);
            answer = std::move(K().pendingMigration);
            K().pendingMigration = nullptr;
        }
        if (answer) answer(option);
    });
}

// ---- the service registry and device records
// ----------------------------------------------------------------------------
void* Orvane_ServiceManager_getInstance() { return &g_registry; }
void* Orvane_ServiceManager_getService(void*, int32_t type) {
    if (!HasService(type)) return nullptr;
    switch (type) {
        case kServiceBQN: return &g_notice;
        case kServiceBilling: return &g_billing;
        case kServiceGraph: return GraphServiceInstance();
        case kServiceMetrova: return &g_metrova;
        case kServicePush: return &g_push;
        case kServiceLogvik: return &g_logvik;
        default: return nullptr;
    }
}
void* Orvane_ServiceManager__availableServices(void*) {
    auto* list = new IntList();
    for (int32_t type : {kServiceBQN, kServiceBilling, kServiceGraph, kServiceMetrova, kServicePush, kServiceLogvik})
        if (HasService(type)) list->items.push_back(type);
    return list;
}
int32_t Orvane_Service_type(void* self) {
    return Guard<int32_t>(Mod::Core, [&] { return Obj<Service>(self)->type; });
}
void Orvane_delete_DeviceDetails(void*) {}  // the kit's own record
char* Orvane_DeviceDetails_DeviceDetailsUnknown_get() { return MakeText(Mod::Core, std::string("unknown")); }
#define KIT_DEVICE_TEXT(GET, value) \
    char* Orvane_DeviceDetails_##GET(void*) { return MakeText(Mod::Core, std::string(value)); }
KIT_DEVICE_TEXT(getPlatform, "Desktop")
KIT_DEVICE_TEXT(getPlatformVersion, "1.0")
KIT_DEVICE_TEXT(getManufacturer, "Mabrel")
KIT_DEVICE_TEXT(getModel, "desktop")
KIT_DEVICE_TEXT(getModelVersion, "1")
KIT_DEVICE_TEXT(getDeviceIdentifier, "desktop-device")
KIT_DEVICE_TEXT(getLocale, "ja_JP")
KIT_DEVICE_TEXT(getLocaleLanguage, "ja")
KIT_DEVICE_TEXT(getLocaleCountryCode, "JP")
KIT_DEVICE_TEXT(getASIdentifier, "00000000-0000-0000-0000-000000000000")
KIT_DEVICE_TEXT(getCountryCode, "JP")
KIT_DEVICE_TEXT(getRegionCode, "JP")
int32_t Orvane_DeviceDetails_getASIdentifierEnabled(void*) { return 0; }
void Orvane_delete_TelephonyDetails(void*) {}
#define KIT_TELEPHONY_TEXT(GET, value) \
    char* Orvane_TelephonyDetails_##GET(void*) { return MakeText(Mod::Core, std::string(value)); }
KIT_TELEPHONY_TEXT(carrier, "desktop")
KIT_TELEPHONY_TEXT(mcc, "440")
KIT_TELEPHONY_TEXT(mnc, "10")
KIT_TELEPHONY_TEXT(countryCode, "JP")
KIT_TELEPHONY_TEXT(operatorCode, "44010")

// ---- billing
// ----------------------------------------------------------------------------------------------------------------
void* Orvane_BillingService_SWIGUpcast(void* service) { return service; }
int32_t Orvane_BillingService_type(void*) { return kServiceBilling; }
char* Orvane_BillingService_getGameZoneId(void*) { return MakeText(Mod::Core, std::string("1")); }
int32_t Orvane_BillingService_setGameZoneId(void*, const char* zone) {
    return Guard<int32_t>(Mod::Core, [&] {
        if (!zone) throw Raised{Kind::ArgumentNull, "zoneId is null", "zoneId"};
        return 1;
    });
}
void Orvane_BillingService_setDebugLevel(void*, int32_t) {}
void Orvane_BillingService__initialize(void*, OrvanePurchaseCallback done, intptr_t context) {
    Later([done, context] {
        if (done) done(1, "", nullptr, nullptr, context);
    });
}
extern "C++" {
namespace {
// The store's catalogue when the settings give none: every product of the game's store and
// every sale package, with its price in dollars.
struct DefaultProduct {
    const char* productId;
    const char* price;
};
constexpr DefaultProduct kDefaultProducts[] = {
    {"mabrel.aos.gem_pack_01", "1.99"},
    {"mabrel.aos.gem_pack_02", "4.99"},
    {"mabrel.aos.gem_pack_03", "9.99"},
    {"mabrel.aos.gem_pack_04", "19.99"},
    {"mabrel.aos.qzmvta_01_s1", "0.99"},
    {"mabrel.aos.qzmvta_02_s1", "4.99"},
    {"mabrel.aos.qzmvta_03_s1", "9.99"},
    {"mabrel.aos.qzmvta_04_s1", "19.99"},
    {"mabrel.aos.qzmvta_05_s1", "39.99"},
    {"mabrel.aos.qzmvta_p1_24", "1.99"},
    // The sale packages.
    {"mabrel.aos.qzmvta_p1_01", "9.99"},
    {"mabrel.aos.qzmvta_p2_01", "1.99"},
    {"mabrel.aos.qzmvta_p1_02", "0.99"},
    {"mabrel.aos.qzmvta_p1_03", "1.99"},
    {"mabrel.aos.qzmvta_p1_04", "2.99"},
    {"mabrel.aos.qzmvta_p1_06", "2.99"},
    {"mabrel.aos.qzmvta_p1_07", "3.99"},
    {"mabrel.aos.qzmvta_p1_08", "2.99"},
    {"mabrel.aos.qzmvta_p1_11", "9.99"},
    {"mabrel.aos.qzmvta_p1_12", "9.99"},
    {"mabrel.aos.qzmvta_p1_13", "4.99"},
    {"mabrel.aos.qzmvta_p1_14", "4.99"},
    {"mabrel.aos.qzmvta_p1_15", "9.99"},
    {"mabrel.aos.qzmvta_p1_16", "19.99"},
    {"mabrel.aos.qzmvta_p1_17", "14.99"},
    {"mabrel.aos.qzmvta_p1_18", "9.99"},
    {"mabrel.aos.qzmvta_p1_19", "19.99"},
    {"mabrel.aos.qzmvta_p1_20", "29.99"},
    {"mabrel.aos.qzmvta_p1_21", "0.99"},
    {"mabrel.aos.qzmvta_p1_22", "2.99"},
    {"mabrel.aos.qzmvta_p1_23", "4.99"},
    {"mabrel.aos.qzmvta_p1_25", "1.99"},
    {"mabrel.aos.qzmvta_p1_26", "4.99"},
    {"mabrel.aos.qzmvta_p1_27", "9.99"},
    {"mabrel.aos.qzmvta_p1_28", "9.99"},
    {"mabrel.aos.qzmvta_p1_29", "0.99"},
    {"mabrel.aos.qzmvta_p1_30", "2.99"},
    {"mabrel.aos.qzmvta_p1_31", "4.99"},
    {"mabrel.aos.qzmvta_p1_32", "3.99"},
    {"mabrel.aos.qzmvta_p1_33", "0.99"},
    {"mabrel.aos.qzmvta_p1_34", "2.99"},
    {"mabrel.aos.qzmvta_p1_35", "4.99"},
    {"mabrel.aos.qzmvta_g1_01", "1.99"},
    // The events' royal passes: the bread pass (its price and its order share one product) and
    // the stage-clear points' pass.
    {"mabrel.aos.qzmvta_i1", "4.99"},
    {"mabrel.aos.qzmvta_p1_36", "9.99"},
};

const Json& DefaultProducts() {
    static const Json products = [] {
        Json list = Json::array();
        for (const DefaultProduct& product : kDefaultProducts)
            list.push_back({{"productId", product.productId},
                            {"currency", "USD"},
                            {"price", product.price},
                            {"displayPrice", std::string("$") + product.price}});
        return list;
    }();
    return products;
}
}  // namespace
}

void Orvane_BillingService__getProductInfo(void*, void* productIdList, OrvaneProductInfoCallback done,
                                           intptr_t context) {
    Guard<void>(Mod::Core, [&] {
        std::vector<std::string> wanted = Obj<StringList>(productIdList, "productIdList")->items;
        Later([wanted, done, context] {
            std::unique_lock lock(K().mutex);
            if (int32_t forced = K().ForcedError("getProductInfo")) {
                lock.unlock();
                Error error{forced, std::string("store unavailable")};
                if (done) done(0, nullptr, &error, context);
                return;
            }
            BillingProductInfoList found;
            auto products = K().settings.find("products");
            const Json& catalogue = products != K().settings.end() ? *products : DefaultProducts();
            for (const auto& product : catalogue)
                for (const auto& id : wanted)
                    if (id == product.value("productId", "")) {
                        BillingProductInfo info;
                        info.f_ProductId = id;
                        info.f_Currency = product.value("currency", "");
                        info.f_Price = product.value("price", "");
                        info.f_DisplayPrice = product.value("displayPrice", "");
                        info.f_StoreLocation = product.value("storeLocation", "JP");
                        found.productList.items.push_back(info);
                    }
            lock.unlock();
            if (done) done(1, &found, nullptr, context);
        });
    });
}

namespace {
// The kit POSTs the order to the game's service URL, which marks it paid; the answer keeps
// the return parameter as it was given, on failure too.
void Purchase(const char* productId, const char* cpId, const char* serviceUrl, OrvanePurchaseCallback done,
              intptr_t context, void* returnParam, void* shopOrderId) {
    if (!productId) throw Raised{Kind::ArgumentNull, "productId is null", "productId"};
    std::string product = productId, cp = Str(cpId), url = Str(serviceUrl);
    Text param = returnParam ? Text(static_cast<const char*>(returnParam)) : std::nullopt;
    std::string order = shopOrderId ? static_cast<const char*>(shopOrderId) : "";
    Later([=] {
        const char* paramText = param ? param->c_str() : nullptr;
        auto fail = [&](int32_t code, const char* message) {
            Error error{code, std::string(message)};
            if (done) done(0, "", paramText, &error, context);
        };
        std::string outcome, userKey, key;
        {
            std::lock_guard lock(K().mutex);
            outcome = K().settings.value("purchase", "pay");
            userKey = K().current.userKey;
            key = K().tokenKey;
        }
        if (outcome == "cancel") return fail(kBillingCancelError, "cancelled by the player");
        if (outcome != "pay") return fail(kBillingPurchaseError, "the store refused");
        std::string base, path;
        if (!IsLoopback(url, base, path)) return fail(kBillingServerError, "bad service URL");
        httplib::Client client(base);
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        Json body{{"orderId", order}, {"productId", product}, {"cpId", cp}, {"returnParam", param.value_or("")}};
        const std::string report = body.dump();
        httplib::Headers headers{{"UserKey", userKey}, {"Signature", SignReport(key, userKey, report)}};
        auto res = client.Post(path, headers, report, "application/json");
        if (!res || res->status != 200) return fail(kBillingServerError, "verification failed");
        if (done) done(1, "paid", paramText, nullptr, context);
    });
}
}  // namespace

void Orvane_BillingService__doPurchase__SWIG_0(void*, const char* productId, const char* cpId, const char* serviceUrl,
                                               OrvanePurchaseCallback done, intptr_t context, void* returnParam,
                                               void* shopOrderId, void* comment) {
    (void)comment;
    Guard<void>(Mod::Core, [&] { Purchase(productId, cpId, serviceUrl, done, context, returnParam, shopOrderId); });
}
void Orvane_BillingService__doPurchase__SWIG_1(void* self, const char* productId, const char* cpId,
                                               const char* serviceUrl, OrvanePurchaseCallback done, intptr_t context,
                                               void* returnParam, void* shopOrderId) {
    Orvane_BillingService__doPurchase__SWIG_0(self, productId, cpId, serviceUrl, done, context, returnParam,
                                              shopOrderId, nullptr);
}
void Orvane_BillingService__doPurchase__SWIG_2(void* self, const char* productId, const char* cpId,
                                               const char* serviceUrl, OrvanePurchaseCallback done, intptr_t context,
                                               void* returnParam) {
    Orvane_BillingService__doPurchase__SWIG_0(self, productId, cpId, serviceUrl, done, context, returnParam, nullptr,
                                              nullptr);
}
void Orvane_BillingService__doPurchase__SWIG_3(void* self, const char* productId, const char* cpId,
                                               const char* serviceUrl, OrvanePurchaseCallback done, intptr_t context) {
    Orvane_BillingService__doPurchase__SWIG_0(self, productId, cpId, serviceUrl, done, context, nullptr, nullptr,
                                              nullptr);
}

// ---- notices
// -----------------------------------------------------------------------------------------------------------------
void* Orvane_MZNoticeService_SWIGUpcast(void* service) { return service; }
int32_t Orvane_MZNoticeService_type(void*) { return kServiceBQN; }
char* Orvane_MZNoticeService_moduleVersion(void*) { return MakeText(Mod::Core, std::string("2.1.0-desktop")); }
void Orvane_MZNoticeService_markNotificationRead__SWIG_0(void*, int64_t id, int32_t later) {
    AppendLine("notices.log", "read " + std::to_string(id) + (later ? " later" : ""));
}
void Orvane_MZNoticeService_markNotificationRead__SWIG_1(void* self, int64_t id) {
    Orvane_MZNoticeService_markNotificationRead__SWIG_0(self, id, 0);
}
int32_t Orvane_MZNoticeService_isWhiteListUser(void*) {
    std::lock_guard lock(K().mutex);
    return K().settings.value("whitelist", false) ? 1 : 0;
}
void Orvane_MZNoticeService_showBoard(void*, int32_t category, const char* documentId, const char* title) {
    Guard<void>(Mod::Core, [&] {
        AppendLine("notices.log", "board " + std::to_string(category) + " " + Str(documentId) + " " + Str(title));
    });
}
void Orvane_MZNoticeService_setDebugLevel(void*, int32_t) {}
void Orvane_MZNoticeService_addValidUserHosts(void*, void* hosts) {
    Guard<void>(Mod::Core, [&] { Obj<StringList>(hosts, "hostList"); });
}
namespace {
void AnswerNotices(OrvaneNoticeCallback done, intptr_t context, std::vector<int32_t> types) {
    Later([done, context, types] {
        std::unique_lock lock(K().mutex);
        if (int32_t forced = K().ForcedError("getNotice")) {
            lock.unlock();
            Error error{forced, std::string("notice service failed")};
            if (done) done(0, nullptr, &error, context);
            return;
        }
        NotificationPayload payload;
        for (const auto& n : K().settings.value("notices", Json::array())) {
            NotificationInfo info;
            info.f_NoticeId = n.value("noticeId", int64_t{0});
            info.f_Revision = n.value("revision", int64_t{0});
            info.f_Type = n.value("type", 0);
            info.f_Status = n.value("status", 0);
            info.f_Title = n.value("title", "");
            info.f_Content = n.value("content", "");
            info.f_Link = n.value("link", "");
            info.f_BtnType = n.value("btnType", 0);
            if (!types.empty() && std::find(types.begin(), types.end(), info.f_Type) == types.end()) continue;
            payload.f_NotificationInfoList.items.push_back(info);
        }
        payload.f_AddedNoticesCount = static_cast<int32_t>(payload.f_NotificationInfoList.items.size());
        payload.f_AppInfo.f_Version = std::string("1.0.0");
        payload.f_AppInfo.f_MarketAppLink = std::string("market://details?id=com.mabrel.game");
        payload.f_AppInfo.f_MarketBrowserLink = K().settings.value("marketBrowserLink", "https://mabrel.invalid/store");
        payload.f_IsMaintenance = K().settings.value("maintenance", false);
        payload.f_IsForceUpdate = K().settings.value("forceUpdate", false);
        if (K().settings.value("whitelist", false)) payload.f_AppInfo.f_Extras.items["whitelist"] = "1";
        lock.unlock();
        if (done) done(1, &payload, nullptr, context);
    });
}
}  // namespace
void Orvane_MZNoticeService__getNotice__SWIG_0(void*, int32_t, void* types, OrvaneNoticeCallback done,
                                               intptr_t context) {
    Guard<void>(Mod::Core, [&] { AnswerNotices(done, context, Obj<IntList>(types, "noticeTypeList")->items); });
}
void Orvane_MZNoticeService__getNotice__SWIG_1(void*, int32_t, OrvaneNoticeCallback done, intptr_t context) {
    AnswerNotices(done, context, {});
}
void Orvane_MZNoticeService__getBanners(void*, const char* viewId, OrvaneBannersCallback done, intptr_t context) {
    Guard<void>(Mod::Core, [&] {
        if (!viewId) throw Raised{Kind::ArgumentNull, "viewId is null", "viewId"};
        std::string view = viewId;
        Later([done, context, view] {
            // "banners": [{"viewId", "title", "description", "buttons": [{"text", "url"}]}]
            NotificationBannerInfoList list;
            {
                std::lock_guard lock(K().mutex);
                for (const auto& b : K().settings.value("banners", Json::array())) {
                    if (!b.is_object() || b.value("viewId", "") != view) continue;
                    NotificationBannerInfo banner;
                    banner.f_ViewId = view;
                    banner.f_Type = 5;  // a banner
                    banner.f_TitleText = b.value("title", "");
                    banner.f_DescriptionText = b.value("description", "");
                    banner.f_BackgroundColor = {255, 255, 255, 255};
                    Json buttons = b.value("buttons", Json::array());
                    banner.f_BannerType = static_cast<int32_t>(std::min<size_t>(buttons.size(), 2));
                    NotificationBannerButtonInfo* slots[] = {&banner.f_ButtonInfo1, &banner.f_ButtonInfo2};
                    for (size_t i = 0; i < buttons.size() && i < 2; ++i) {
                        slots[i]->f_ButtonText = buttons[i].value("text", "");
                        slots[i]->f_ButtonUrl = buttons[i].value("url", "");
                    }
                    list.items.push_back(std::move(banner));
                }
            }
            if (done) done(1, &list, nullptr, context);
        });
    });
}

// ---- log collection
// -------------------------------------------------------------------------------------------------------------
void* Orvane_LogvikService_SWIGUpcast(void* service) { return service; }
int32_t Orvane_LogvikService_type(void*) { return kServiceLogvik; }
void Orvane_LogvikService_setDebugLevel(void*, int32_t) {}
int32_t Orvane_LogvikService_sendLogvikLog(void*, int32_t logType, const char* stability, const char* errorCode,
                                           const char* message, const char* location) {
    return Guard<int32_t>(Mod::Core, [&] {
        Json record{{"level", logType},
                    {"stability", Str(stability)},
                    {"code", Str(errorCode)},
                    {"message", Str(message)},
                    {"location", Str(location)}};
        AppendLine("collected.log", record.dump());
        return 1;
    });
}

// ---- push
// -----------------------------------------------------------------------------------------------------------------------
void* Orvane_PushService_SWIGUpcast(void* service) { return service; }
char* Orvane_PushService_getDeviceToken(void*) {
    std::lock_guard lock(K().mutex);
    return MakeText(Mod::Push, K().pushToken);
}
void Orvane_PushService_setDebugLevel(void*, int32_t) {}
char* Orvane_PushService__moduleVersion() { return MakeText(Mod::Push, std::string("3.0.0-desktop")); }
void Orvane_PushService__registerDeviceToken__SWIG_1(void*, OrvanePushCallback done, intptr_t context) {
    Later([done, context] {
        std::unique_lock lock(K().mutex);
        if (int32_t forced = K().ForcedError("registerDeviceToken")) {
            lock.unlock();
            Error error{forced, std::string("push registration failed")};
            if (done) done(0, &error, context);
            return;
        }
        if (K().pushToken.empty()) K().pushToken = RandomHex(32);
        lock.unlock();
        if (done) done(1, nullptr, context);
    });
}
void Orvane_PushService__registerDeviceToken__SWIG_0(void* self, OrvanePushCallback done, intptr_t context,
                                                     void* extras) {
    Guard<void>(Mod::Push, [&] {
        Obj<DeviceTokenExtra>(extras, "extras");
        Orvane_PushService__registerDeviceToken__SWIG_1(self, done, context);
    });
}
namespace {
void SetStatus(bool night, int32_t status, OrvanePushCallback done, intptr_t context) {
    Later([night, status, done, context] {
        std::unique_lock lock(K().mutex);
        if (int32_t forced = K().ForcedError("setPushStatus")) {
            lock.unlock();
            Error error{forced, std::string("push status failed")};
            if (done) done(0, &error, context);
            return;
        }
        (night ? K().nightStatus : K().pushStatus) = status;
        K().Save();
        lock.unlock();
        if (done) done(1, nullptr, context);
    });
}
}  // namespace
void Orvane_PushService__setPushStatus(void*, int32_t status, OrvanePushCallback done, intptr_t context) {
    SetStatus(false, status, done, context);
}
void Orvane_PushService__setPushNightStatus(void*, int32_t status, OrvanePushCallback done, intptr_t context) {
    SetStatus(true, status, done, context);
}
void Orvane_PushService__getPushStatus(void*, OrvanePushStatusCallback done, intptr_t context) {
    Later([done, context] {
        int32_t status;
        {
            std::lock_guard lock(K().mutex);
            status = K().pushStatus;
        }
        if (done) done(1, status, nullptr, context);
    });
}
void Orvane_PushService__getPushExtendedStatus(void*, OrvanePushExtendedStatusCallback done, intptr_t context) {
    Later([done, context] {
        int32_t status, night;
        {
            std::lock_guard lock(K().mutex);
            status = K().pushStatus;
            night = K().nightStatus;
        }
        if (done) done(1, status, night, nullptr, context);
    });
}

// ---- analytics
// ------------------------------------------------------------------------------------------------------------------------
void* Orvane_MetrovaService_SWIGUpcast(void* service) { return service; }
char* Orvane_MetrovaService_METROVA_MODULE_VERSION_get() {
    return MakeText(Mod::Metrova, std::string("1.3.0-desktop"));
}
char* Orvane_MetrovaService__moduleVersion() { return MakeText(Mod::Metrova, std::string("1.3.0-desktop")); }
int32_t Orvane_MetrovaService_getUserState(void*) {
    std::lock_guard lock(K().mutex);
    return K().userState;
}
void Orvane_MetrovaService_setUserState(void*, int32_t state) {
    std::lock_guard lock(K().mutex);
    K().userState = state;
}
static void Track(const char* what, std::initializer_list<const char*> texts) {
    std::string line = what;
    for (const char* t : texts) {
        if (!t) throw Raised{Kind::ArgumentNull, "text is null", "aEvent"};
        line += std::string(" ") + t;
    }
    AppendLine("analytics.log", line);
}
void Orvane_MetrovaService_sendProfile(void*, const char* profile, int32_t) {
    Guard<void>(Mod::Metrova, [&] { Track("profile", {profile}); });
}
void Orvane_MetrovaService_trackCustomizedEvent(void*, const char* event, const char* name) {
    Guard<void>(Mod::Metrova, [&] { Track("event", {name, event}); });
}
void Orvane_MetrovaService_trackSequentialEvent__SWIG_0(void*, const char* value, const char* name, void* extra) {
    Guard<void>(Mod::Metrova, [&] {
        std::string fields;
        if (extra)
            for (const auto& [k, v] : Obj<StringStringMap>(extra)->items) fields += " " + k + "=" + v;
        Track("step", {name, value});
        if (!fields.empty()) AppendLine("analytics.log", "extra" + fields);
    });
}
void Orvane_MetrovaService_trackSequentialEvent__SWIG_1(void* self, const char* value, const char* name) {
    Orvane_MetrovaService_trackSequentialEvent__SWIG_0(self, value, name, nullptr);
}
void Orvane_MetrovaService_trackPresentSentEvent(void*, const char* content, const char* mid, const char* tags) {
    Guard<void>(Mod::Metrova, [&] { Track("present-sent", {content, mid, tags}); });
}
void Orvane_MetrovaService_trackPresentReceivedEventFromUser(void*, const char* content, const char* mid,
                                                             const char* tags) {
    Guard<void>(Mod::Metrova, [&] { Track("present-received", {content, mid, tags}); });
}
void Orvane_MetrovaService_trackPresentReceivedEventFromAdmin(void*, const char* content, const char* tags) {
    Guard<void>(Mod::Metrova, [&] { Track("present-admin", {content, tags}); });
}
void Orvane_MetrovaService_flushCustomizedEvents(void*) { AppendLine("analytics.log", "flush events"); }
void Orvane_MetrovaService_flushSequentialEvents(void*) { AppendLine("analytics.log", "flush"); }
void Orvane_MetrovaService_flushPresentSentEvents(void*) { AppendLine("analytics.log", "flush sent"); }
void Orvane_MetrovaService_flushPresentReceivedEvents(void*) { AppendLine("analytics.log", "flush received"); }
void Orvane_MetrovaService_flushAllEvents(void*) { AppendLine("analytics.log", "flush all"); }
void Orvane_MetrovaService_setDebugLevel(void*, int32_t) {}

}  // extern "C"
