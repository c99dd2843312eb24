#pragma once
// The configuration the kit starts with, and its network and log-collection parts.

#include "game/kit/kit_enums.h"
#include "game/kit/kit_record_base.h"

namespace Orvane {

class GoogleAdapterConfiguration;  // kit_records.h
class PalvoAdapterConfiguration;   // kit_records.h

// ---- configuration ------------------------------------------------------------------------------------------------
// What every part of the configuration shares: the owned copy, copying values in, the two
// comparisons, and views of the same record (a chained setter's answer) that keep the
// wrapper they came from, and through it the record's owner, alive.
#define ORVANE_CONFIGURATION_COMMON(C)                                                                         \
    C(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)                                   \
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}                                                 \
    Ptr<C> CopyData(const C& rhs) { return View(OrvanePINVOKE::C##_CopyData(swigCPtr, rhs.swigCPtr)); }        \
    bool Equals(const C& rhs) const { return OrvanePINVOKE::C##_Equals(swigCPtr, rhs.swigCPtr) != 0; }         \
    bool OpNotEqual(const C& rhs) const { return OrvanePINVOKE::C##_OpNotEqual(swigCPtr, rhs.swigCPtr) != 0; } \
                                                                                                               \
protected:                                                                                                     \
    Ptr<C> View(void* p) {                                                                                     \
        return WrapOrNone<C>(p, false, std::static_pointer_cast<const void>(weak_from_this().lock()));         \
    }                                                                                                          \
                                                                                                               \
private:                                                                                                       \
    static void Delete(void* p) { OrvanePINVOKE::delete_##C(p); }                                              \
                                                                                                               \
public:
// A part adds the owned native copy.
#define ORVANE_CONFIGURATION_PART(C)                                                                               \
    explicit C(const C& rhs) : C(Deferred([&] { return OrvanePINVOKE::new_##C##__SWIG_1(rhs.swigCPtr); }), true) { \
        RaiseDeferred();                                                                                           \
    }                                                                                                              \
    ORVANE_CONFIGURATION_COMMON(C)
// A chained setter F of part C taking T, calling entry C_E with the converted value V.
#define ORVANE_CHAIN_SETTER(C, F, T, E, V) \
    Ptr<C> F(T value) { return View(OrvanePINVOKE::C##_##E(swigCPtr, V)); }

class NetworkConfiguration : public Wrapper, public std::enable_shared_from_this<NetworkConfiguration> {
public:
    NetworkConfiguration() : NetworkConfiguration(OrvanePINVOKE::new_NetworkConfiguration__SWIG_0(), true) {}
    ORVANE_CONFIGURATION_PART(NetworkConfiguration)
    ORVANE_CHAIN_SETTER(NetworkConfiguration, setMaximumOperationNumber, uint16_t, setMaximumOperationNumber, value)
    ORVANE_CHAIN_SETTER(NetworkConfiguration, setMaximumCacheSize, int64_t, setMaximumCacheSize, value)
    ORVANE_CHAIN_SETTER(NetworkConfiguration, setTimeout, int32_t, setTimeout, value)
    uint16_t getMaximumOperationNumber() const {
        return OrvanePINVOKE::NetworkConfiguration_getMaximumOperationNumber(swigCPtr);
    }
    int64_t getMaximumCacheSize() const { return OrvanePINVOKE::NetworkConfiguration_getMaximumCacheSize(swigCPtr); }
    int32_t getTimeOut() const { return OrvanePINVOKE::NetworkConfiguration_getTimeOut(swigCPtr); }
    // The library's defaults, read at the first use and kept (a failed read is tried again).
    static uint16_t DEFAULT_MAX_OPERATIONS() {
        static const auto value = OrvanePINVOKE::NetworkConfiguration_DEFAULT_MAX_OPERATIONS_get();
        return value;
    }
    static int64_t DEFAULT_MAX_CACHE_BYTES() {
        static const auto value = OrvanePINVOKE::NetworkConfiguration_DEFAULT_MAX_CACHE_BYTES_get();
        return value;
    }
    static int32_t DEFAULT_TIMEOUT_SECONDS() {
        static const auto value = OrvanePINVOKE::NetworkConfiguration_DEFAULT_TIMEOUT_SECONDS_get();
        return value;
    }
};

class LogvikConfiguration : public Wrapper, public std::enable_shared_from_this<LogvikConfiguration> {
public:
    LogvikConfiguration() : LogvikConfiguration(OrvanePINVOKE::new_LogvikConfiguration__SWIG_0(), true) {}
    ORVANE_CONFIGURATION_PART(LogvikConfiguration)
    ORVANE_CHAIN_SETTER(LogvikConfiguration, setProjectName, const Text&, setProjectName, CText(value))
    ORVANE_CHAIN_SETTER(LogvikConfiguration, setServerDomain, const Text&, setServerDomain, CText(value))
    ORVANE_CHAIN_SETTER(LogvikConfiguration, setServerPort, int32_t, setServerPort, value)
    ORVANE_CHAIN_SETTER(LogvikConfiguration, setStabilityKey, const Text&, setStabilityKey, CText(value))
    Text getProjectName() const { return OrvanePINVOKE::LogvikConfiguration_getProjectName(swigCPtr); }
    Text getServerDomain() const { return OrvanePINVOKE::LogvikConfiguration_getServerDomain(swigCPtr); }
    int32_t getServerPort() const { return OrvanePINVOKE::LogvikConfiguration_getServerPort(swigCPtr); }
    Text getStabilityKey() const { return OrvanePINVOKE::LogvikConfiguration_getStabilityKey(swigCPtr); }
    Phase getApplicationPhase() const {
        return static_cast<Phase>(OrvanePINVOKE::LogvikConfiguration_getApplicationPhase(swigCPtr));
    }
};

// The configuration the kit starts with. The game keeps the one it made for the whole run;
// every setter answers a second wrapper of the same record, so a chain fills the first.
class OrvaneConfiguration : public Wrapper, public std::enable_shared_from_this<OrvaneConfiguration> {
public:
    // A record the library made before it reported an error is wrapped first, so that it is deleted.
    explicit OrvaneConfiguration(const Text& appId)
        : OrvaneConfiguration(Deferred([&] { return OrvanePINVOKE::new_OrvaneConfiguration(CText(appId)); }), true) {
        RaiseDeferred();
    }
    ORVANE_CONFIGURATION_COMMON(OrvaneConfiguration)

    // Setters: those taking a text, a list or a part raise an error the library left.
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setApplicationIdentifier, const Text&, setApplicationIdentifier,
                        CText(value))
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setApplicationPhase, Phase, setApplicationPhase, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setDebugLevel, DebugLevel, setDebugLevel, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setOffLineMode, bool, setOffLineMode, value ? 1 : 0)
    // The language by number or by its code text (the code is overload 0 here).
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setUILanguage, OrvaneLanguage, setUILanguage__SWIG_1, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setUILanguage, const std::string&, setUILanguage__SWIG_0, value.c_str())
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setMZNoticeTimeoutSeconds, int32_t, setMZNoticeTimeoutSeconds, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setOvvoAdapterTimeoutSeconds, int32_t, setOvvoAdapterTimeoutSeconds, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setGuestResetTimeLimit, int32_t, setGuestResetTimeLimit, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setAllowAndroidInternalStorage, bool, setAllowAndroidInternalStorage,
                        value ? 1 : 0)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setValidHostsForBQN, const Ptr<StringList>&, setValidHostsForBQN,
                        Wrapper::getCPtr(value))
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setAuthTermOption, AuthTermOption, setAuthTermOption, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setGcmProjectNumber, const Text&, _setGcmProjectNumber, CText(value))
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setNetworkConfiguration, const Ptr<NetworkConfiguration>&,
                        setNetworkConfiguration, Wrapper::getCPtr(value))
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setLogvikConfiguration, const Ptr<LogvikConfiguration>&,
                        setLogvikConfiguration, Wrapper::getCPtr(value))
    Ptr<OrvaneConfiguration> setGoogleAdapterConfiguration(const Ptr<GoogleAdapterConfiguration>& googleAdapterCfg);
    Ptr<OrvaneConfiguration> setPalvoAdapterConfiguration(const Ptr<PalvoAdapterConfiguration>& palvoAdapterCfg);

    Text getApplicationIdentifier() const {
        return OrvanePINVOKE::OrvaneConfiguration_getApplicationIdentifier(swigCPtr);
    }
    Phase getApplicationPhase() const {
        return static_cast<Phase>(OrvanePINVOKE::OrvaneConfiguration_getApplicationPhase(swigCPtr));
    }
    DebugLevel getDebugLevel() const {
        return static_cast<DebugLevel>(OrvanePINVOKE::OrvaneConfiguration_getDebugLevel(swigCPtr));
    }
    bool getOffLineMode() const { return OrvanePINVOKE::OrvaneConfiguration_getOffLineMode(swigCPtr) != 0; }
    OrvaneLanguage getUILanguage() const {
        return static_cast<OrvaneLanguage>(OrvanePINVOKE::OrvaneConfiguration_getUILanguage(swigCPtr));
    }
    Text getUILanguageByCode() const { return OrvanePINVOKE::OrvaneConfiguration_getUILanguageByCode(swigCPtr); }
    int32_t getMZNoticeTimeoutSeconds() const {
        return OrvanePINVOKE::OrvaneConfiguration_getMZNoticeTimeoutSeconds(swigCPtr);
    }
    int32_t getOvvoAdapterTimeoutSeconds() const {
        return OrvanePINVOKE::OrvaneConfiguration_getOvvoAdapterTimeoutSeconds(swigCPtr);
    }
    int32_t getGuestResetTimeLimit() const {
        return OrvanePINVOKE::OrvaneConfiguration_getGuestResetTimeLimit(swigCPtr);
    }
    bool getAllowAndroidInternalStorage() const {
        return OrvanePINVOKE::OrvaneConfiguration_getAllowAndroidInternalStorage(swigCPtr) != 0;
    }
    AuthTermOption getAuthTermOption() const {
        return static_cast<AuthTermOption>(OrvanePINVOKE::OrvaneConfiguration_getAuthTermOption(swigCPtr));
    }
    Text getGcmProjectNumber() const { return OrvanePINVOKE::OrvaneConfiguration__getGcmProjectNumber(swigCPtr); }

    // The configuration's own parts, as live views that keep the configuration alive:
    // changing one changes the configuration. The get... forms answer the native getter.
    Ptr<NetworkConfiguration> networkConfiguration() {
        return Part<NetworkConfiguration>(OrvanePINVOKE::OrvaneConfiguration_networkConfiguration(swigCPtr));
    }
    Ptr<NetworkConfiguration> getNetworkConfiguration() {
        return Part<NetworkConfiguration>(OrvanePINVOKE::OrvaneConfiguration_getNetworkConfiguration(swigCPtr));
    }
    Ptr<LogvikConfiguration> logvikConfiguration() {
        return Part<LogvikConfiguration>(OrvanePINVOKE::OrvaneConfiguration_logvikConfiguration(swigCPtr));
    }
    Ptr<LogvikConfiguration> getLogvikConfiguration() {
        return Part<LogvikConfiguration>(OrvanePINVOKE::OrvaneConfiguration_getLogvikConfiguration(swigCPtr));
    }
    Ptr<GoogleAdapterConfiguration> googleAdapterConfiguration();
    Ptr<GoogleAdapterConfiguration> getGoogleAdapterConfiguration();
    Ptr<PalvoAdapterConfiguration> palvoAdapterConfiguration();
    Ptr<PalvoAdapterConfiguration> getPalvoAdapterConfiguration();
    Ptr<StringList> getValidHostsForBQN() {
        return Part<StringList>(OrvanePINVOKE::OrvaneConfiguration_getValidHostsForBQN(swigCPtr));
    }

    // The library's defaults, read at the first use and kept (a failed read is tried again).
    static int32_t DEFAULT_MZNOTICE_TIMEOUT_SECONDS() {
        static const auto value = OrvanePINVOKE::OrvaneConfiguration_DEFAULT_MZNOTICE_TIMEOUT_SECONDS_get();
        return value;
    }
    static int32_t DEFAULT_OVVOADAPTER_TIMEOUT_SECONDS() {
        static const auto value = OrvanePINVOKE::OrvaneConfiguration_DEFAULT_OVVOADAPTER_TIMEOUT_SECONDS_get();
        return value;
    }
    static int32_t DEFAULT_GUEST_RESET_LIMIT_HOUR() {
        static const auto value = OrvanePINVOKE::OrvaneConfiguration_DEFAULT_GUEST_RESET_LIMIT_HOUR_get();
        return value;
    }

private:
    template <class P>
    Ptr<P> Part(void* p) {
        return WrapOrNone<P>(p, false, std::static_pointer_cast<const void>(shared_from_this()));
    }
};
#undef ORVANE_CHAIN_SETTER

}  // namespace Orvane
