// The kit root's configuration record and its parts: plain data the game fills before
// start-up; every setter answers the record it was called on, so calls chain.
#include "local/kit/kit_state.h"
#include "local/kit/native.h"

#define ORVANE_PROTOTYPE(name, R, params, args, tests) extern "C" ORVANE_EXPORT R Orvane_##name params;
ORVANE_CORE_ENTRIES(ORVANE_PROTOTYPE)
#undef ORVANE_PROTOTYPE

using namespace kit;

namespace {
constexpr Mod M = Mod::Core;
constexpr int32_t kDefaultNoticeTimeout = 30, kDefaultOvvoTimeout = 30, kDefaultGuestResetHours = 72;

void Assign(Text& field, const char* v) { field = v ? Text(v) : std::nullopt; }
template <class T, class V>
void Assign(T& field, V v) {
    field = static_cast<T>(v);
}
template <class T>
auto Out(const T& v) {
    return v;
}
char* Out(const Text& v) { return MakeText(M, v); }
int32_t Out(bool v) { return v ? 1 : 0; }
}  // namespace

// A getter and a chaining setter of member `m` of record C.
#define KIT_CONFIG_FIELD(C, GET, SET, R, IN, m)                                   \
    R Orvane_##C##_##GET(void* self) {                                            \
        return Guard<R>(M, [&] { return static_cast<R>(Out(Obj<C>(self)->m)); }); \
    }                                                                             \
    void* Orvane_##C##_##SET(void* self, IN value) {                              \
        return Guard<void*>(M, [&] {                                              \
            Assign(Obj<C>(self)->m, value);                                       \
            return self;                                                          \
        });                                                                       \
    }
#define KIT_CONFIG_PART(C, NAME, GET, SET, P, m)                                      \
    void* Orvane_##C##_##NAME(void* self) {                                           \
        return Guard<void*>(M, [&] { return static_cast<void*>(&Obj<C>(self)->m); }); \
    }                                                                                 \
    void* Orvane_##C##_##GET(void* self) { return Orvane_##C##_##NAME(self); }        \
    void* Orvane_##C##_##SET(void* self, void* part) {                                \
        return Guard<void*>(M, [&] {                                                  \
            Obj<C>(self)->m = *Obj<P>(part, "part");                                  \
            return self;                                                              \
        });                                                                           \
    }
#define KIT_COPY_EQUAL(C)                                                                       \
    void* Orvane_##C##_CopyData(void* self, void* rhs) {                                        \
        return Guard<void*>(M, [&] {                                                            \
            *Obj<C>(self) = *Obj<C>(rhs, "rhs");                                                \
            return self;                                                                        \
        });                                                                                     \
    }                                                                                           \
    int32_t Orvane_##C##_Equals(void* self, void* rhs) {                                        \
        return Guard<int32_t>(M, [&] { return *Obj<C>(self) == *Obj<C>(rhs, "rhs") ? 1 : 0; }); \
    }                                                                                           \
    int32_t Orvane_##C##_OpNotEqual(void* self, void* rhs) {                                    \
        return Guard<int32_t>(M, [&] { return *Obj<C>(self) == *Obj<C>(rhs, "rhs") ? 0 : 1; }); \
    }
#define KIT_COPY_NEW(C)                                                         \
    void* Orvane_new_##C##__SWIG_1(void* other) {                               \
        return Guard<void*>(M, [&] { return new C(*Obj<C>(other, "other")); }); \
    }                                                                           \
    void Orvane_delete_##C(void* self) {                                        \
        auto* record = static_cast<C*>(self);                                   \
        if (record && !IsShared(record)) delete record;                         \
    }

namespace {
template <class C>
bool IsShared(const C*) {
    return false;
}
bool IsShared(const GoogleAdapterConfiguration* c) { return c->null; }
bool IsShared(const PalvoAdapterConfiguration* c) { return c->null; }
}  // namespace

extern "C" {

void* Orvane_new_OrvaneConfiguration(const char* appId) {
    return Guard<void*>(M, [&]() -> void* {
        if (!appId) throw Raised{Kind::ArgumentNull, "appId is null", "appId"};
        auto* config = new OrvaneConfiguration();
        config->appId = appId;
        config->noticeTimeout = kDefaultNoticeTimeout;
        config->ovvoTimeout = kDefaultOvvoTimeout;
        config->guestResetHours = kDefaultGuestResetHours;
        return config;
    });
}
void Orvane_delete_OrvaneConfiguration(void* self) { delete static_cast<OrvaneConfiguration*>(self); }
KIT_CONFIG_FIELD(OrvaneConfiguration, getApplicationIdentifier, setApplicationIdentifier, char*, const char*, appId)
KIT_CONFIG_FIELD(OrvaneConfiguration, getApplicationPhase, setApplicationPhase, int32_t, int32_t, phase)
KIT_CONFIG_FIELD(OrvaneConfiguration, getDebugLevel, setDebugLevel, int32_t, int32_t, debugLevel)
KIT_CONFIG_FIELD(OrvaneConfiguration, getOffLineMode, setOffLineMode, int32_t, int32_t, offLineMode)
KIT_CONFIG_FIELD(OrvaneConfiguration, getMZNoticeTimeoutSeconds, setMZNoticeTimeoutSeconds, int32_t, int32_t,
                 noticeTimeout)
KIT_CONFIG_FIELD(OrvaneConfiguration, getOvvoAdapterTimeoutSeconds, setOvvoAdapterTimeoutSeconds, int32_t, int32_t,
                 ovvoTimeout)
KIT_CONFIG_FIELD(OrvaneConfiguration, getGuestResetTimeLimit, setGuestResetTimeLimit, int32_t, int32_t, guestResetHours)
KIT_CONFIG_FIELD(OrvaneConfiguration, getAllowAndroidInternalStorage, setAllowAndroidInternalStorage, int32_t, int32_t,
                 allowInternalStorage)
KIT_CONFIG_FIELD(OrvaneConfiguration, getAuthTermOption, setAuthTermOption, int32_t, int32_t, authTermOption)
KIT_CONFIG_FIELD(OrvaneConfiguration, _getGcmProjectNumber, _setGcmProjectNumber, char*, const char*, gcmProjectNumber)
char* Orvane_OrvaneConfiguration_getUILanguageByCode(void* self) {
    return Guard<char*>(M, [&] { return MakeText(M, Obj<OrvaneConfiguration>(self)->languageCode); });
}
int32_t Orvane_OrvaneConfiguration_getUILanguage(void* self) {
    return Guard<int32_t>(M, [&] { return Obj<OrvaneConfiguration>(self)->language; });
}
void* Orvane_OrvaneConfiguration_setUILanguage__SWIG_0(void* self, const char* lang) {
    return Guard<void*>(M, [&] {
        if (!lang) throw Raised{Kind::ArgumentNull, "lang is null", "lang"};
        auto* config = Obj<OrvaneConfiguration>(self);
        config->languageCode = lang;
        config->language = -1;
        return self;
    });
}
void* Orvane_OrvaneConfiguration_setUILanguage__SWIG_1(void* self, int32_t lang) {
    return Guard<void*>(M, [&] {
        auto* config = Obj<OrvaneConfiguration>(self);
        config->language = lang;
        config->languageCode = LanguageCode(lang);
        return self;
    });
}
KIT_CONFIG_PART(OrvaneConfiguration, networkConfiguration, getNetworkConfiguration, setNetworkConfiguration,
                NetworkConfiguration, network)
KIT_CONFIG_PART(OrvaneConfiguration, logvikConfiguration, getLogvikConfiguration, setLogvikConfiguration,
                LogvikConfiguration, logvik)
KIT_CONFIG_PART(OrvaneConfiguration, googleAdapterConfiguration, getGoogleAdapterConfiguration,
                setGoogleAdapterConfiguration, GoogleAdapterConfiguration, google)
KIT_CONFIG_PART(OrvaneConfiguration, palvoAdapterConfiguration, getPalvoAdapterConfiguration,
                setPalvoAdapterConfiguration, PalvoAdapterConfiguration, palvo)
int32_t Orvane_OrvaneConfiguration_DEFAULT_MZNOTICE_TIMEOUT_SECONDS_get() { return kDefaultNoticeTimeout; }
int32_t Orvane_OrvaneConfiguration_DEFAULT_OVVOADAPTER_TIMEOUT_SECONDS_get() { return kDefaultOvvoTimeout; }
int32_t Orvane_OrvaneConfiguration_DEFAULT_GUEST_RESET_LIMIT_HOUR_get() { return kDefaultGuestResetHours; }
void* Orvane_OrvaneConfiguration_getValidHostsForBQN(void* self) {
    return Guard<void*>(M, [&] { return static_cast<void*>(&Obj<OrvaneConfiguration>(self)->validHosts); });
}
void* Orvane_OrvaneConfiguration_setValidHostsForBQN(void* self, void* hosts) {
    return Guard<void*>(M, [&] {
        Obj<OrvaneConfiguration>(self)->validHosts = *Obj<StringList>(hosts, "validHosts");
        return self;
    });
}
KIT_COPY_EQUAL(OrvaneConfiguration)

// Network part.
uint16_t Orvane_NetworkConfiguration_DEFAULT_MAX_OPERATIONS_get() { return 4; }
int64_t Orvane_NetworkConfiguration_DEFAULT_MAX_CACHE_BYTES_get() { return 5 * 1024 * 1024; }
int32_t Orvane_NetworkConfiguration_DEFAULT_TIMEOUT_SECONDS_get() { return 30; }
void* Orvane_new_NetworkConfiguration__SWIG_0() { return new NetworkConfiguration(); }
KIT_COPY_NEW(NetworkConfiguration)
KIT_CONFIG_FIELD(NetworkConfiguration, getMaximumOperationNumber, setMaximumOperationNumber, uint16_t, uint16_t,
                 maxOperations)
KIT_CONFIG_FIELD(NetworkConfiguration, getMaximumCacheSize, setMaximumCacheSize, int64_t, int64_t, cacheBytes)
KIT_CONFIG_FIELD(NetworkConfiguration, getTimeOut, setTimeout, int32_t, int32_t, timeoutSeconds)
KIT_COPY_EQUAL(NetworkConfiguration)

// Log-collection part.
void* Orvane_new_LogvikConfiguration__SWIG_0() { return new LogvikConfiguration(); }
KIT_COPY_NEW(LogvikConfiguration)
KIT_CONFIG_FIELD(LogvikConfiguration, getProjectName, setProjectName, char*, const char*, projectName)
KIT_CONFIG_FIELD(LogvikConfiguration, getServerDomain, setServerDomain, char*, const char*, serverDomain)
KIT_CONFIG_FIELD(LogvikConfiguration, getServerPort, setServerPort, int32_t, int32_t, serverPort)
KIT_CONFIG_FIELD(LogvikConfiguration, getStabilityKey, setStabilityKey, char*, const char*, stabilityKey)
int32_t Orvane_LogvikConfiguration_getApplicationPhase(void* self) {
    return Guard<int32_t>(M, [&] { return Obj<LogvikConfiguration>(self)->phase; });
}
KIT_COPY_EQUAL(LogvikConfiguration)

// Sign-in adapter parts; Null is one shared record of the library.
void* Orvane_new_GoogleAdapterConfiguration__SWIG_0(const char* id) {
    return Guard<void*>(M, [&]() -> void* {
        if (!id) throw Raised{Kind::ArgumentNull, "serverClientID is null", "serverClientID"};
        return new GoogleAdapterConfiguration{id, false};
    });
}
KIT_COPY_NEW(GoogleAdapterConfiguration)
void* Orvane_GoogleAdapterConfiguration_Null() {
    static GoogleAdapterConfiguration none{std::nullopt, true};
    return &none;
}
int32_t Orvane_GoogleAdapterConfiguration_isNull(void* self) {
    return Guard<int32_t>(M, [&] { return Obj<GoogleAdapterConfiguration>(self)->null ? 1 : 0; });
}
KIT_CONFIG_FIELD(GoogleAdapterConfiguration, getServerClientID, setServerClientID, char*, const char*, serverClientID)
KIT_COPY_EQUAL(GoogleAdapterConfiguration)
void* Orvane_new_PalvoAdapterConfiguration__SWIG_0(const char* key, const char* secret) {
    return Guard<void*>(M, [&]() -> void* {
        if (!key) throw Raised{Kind::ArgumentNull, "consumerKey is null", "consumerKey"};
        if (!secret) throw Raised{Kind::ArgumentNull, "consumerSecret is null", "consumerSecret"};
        return new PalvoAdapterConfiguration{key, secret, false};
    });
}
KIT_COPY_NEW(PalvoAdapterConfiguration)
void* Orvane_PalvoAdapterConfiguration_Null() {
    static PalvoAdapterConfiguration none{std::nullopt, std::nullopt, true};
    return &none;
}
int32_t Orvane_PalvoAdapterConfiguration_isNull(void* self) {
    return Guard<int32_t>(M, [&] { return Obj<PalvoAdapterConfiguration>(self)->null ? 1 : 0; });
}
KIT_CONFIG_FIELD(PalvoAdapterConfiguration, getConsumerKey, setConsumerKey, char*, const char*, consumerKey)
KIT_CONFIG_FIELD(PalvoAdapterConfiguration, getConsumerSecret, setConsumerSecret, char*, const char*, consumerSecret)
KIT_COPY_EQUAL(PalvoAdapterConfiguration)

}  // extern "C"
