// The kit root as the desktop offers it, and the desktop's own entries: its folder and
// settings, shutting down and pumping the worker by hand.
#include <ctime>

#include "local/kit/native_services.h"

using namespace kit;

extern "C" {

void Orvane_Desktop_configure(const char* homeDir, const char* settingsJson) {
    try {
        K().Configure(Str(homeDir), Str(settingsJson));
    } catch (...) {
    }
}
void Orvane_Desktop_shutdown() { K().Shutdown(); }
void Orvane_Desktop_setManualPump(int32_t manual) { K().SetManual(manual != 0); }
int32_t Orvane_Desktop_pump() { return K().PumpOne() ? 1 : 0; }

// ---- the kit root -----------------------------------------------------------------------------------------------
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
        K().language = LanguageNumber(code);
    });
}
char* Orvane_OrvaneSDK_getUILanguageByCode(void*) {
    int language;
    {
        std::lock_guard lock(K().mutex);
        language = K().language;
    }
    return MakeText(Mod::Core, LanguageCode(language));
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
// A device tells its details unless the settings say it does not.
static bool Offers(const char* key) {
    std::lock_guard lock(K().mutex);
    const auto it = K().settings.find(key);
    return it == K().settings.end() || !it->is_boolean() || it->get<bool>();
}
void* Orvane_OrvaneSDK_getDeviceDetails(void*) { return Offers("deviceDetails") ? &g_device : nullptr; }
void* Orvane_OrvaneSDK_getTelephonyDetails(void*) { return Offers("telephony") ? &g_telephony : nullptr; }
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

}  // extern "C"
