/*
 * Gives the game typed access to the kit's native root. Plain questions go straight to the
 * matching OrvanePINVOKE entry with swigCPtr, and the raw answer is turned into a Text, bool,
 * enum, number or wrapper. Start-up and the switch online answer later instead: their callbacks
 * wait in one static registry, and the number it gives travels through the library and back as the
 * context. That makes the registry, not the wrapper, the state the two calls share.
 */
#pragma once
// The kit as a whole: start-up, the switch online, UI language, servers, time and the
// device's and telephony's records.

#include "game/kit/kit_configuration.h"
#include "game/kit/kit_notices.h"

namespace Orvane {

class DeviceDetails;  // kit_records.h

// Hands Wrapper a deleter, which OrvaneSDK does not, yet getTelephonyDetails wraps with own false,
// so the records it answers stay the library's.
class TelephonyDetails : public Wrapper {
public:
    TelephonyDetails(void* cPtr, bool own) : Wrapper(cPtr, own, &Delete) {}
    Text carrier() const { return OrvanePINVOKE::TelephonyDetails_carrier(swigCPtr); }
    Text mcc() const { return OrvanePINVOKE::TelephonyDetails_mcc(swigCPtr); }
    Text mnc() const { return OrvanePINVOKE::TelephonyDetails_mnc(swigCPtr); }
    Text countryCode() const { return OrvanePINVOKE::TelephonyDetails_countryCode(swigCPtr); }
    Text operatorCode() const { return OrvanePINVOKE::TelephonyDetails_operatorCode(swigCPtr); }

private:
    static void Delete(void* p) { OrvanePINVOKE::delete_TelephonyDetails(p); }
};

// The kit as a whole. The library keeps the one root; each `getInstance` answers a new
// wrapper of it that never owns, which the caller drops after use.
class OrvaneSDK : public Wrapper {
public:
    // Codes of a failed start-up (the error of the initialisation callback).
    enum InitializationError {
        // The numbers are written out because the run has gaps. A name added without one takes the
        // previous value plus one: after -161 that is -160, which AlreadyInitializingError already
        // has.
        AlreadyInitializingError = -160,
        ContextInitializationError = -161,
        VipSelectorRequestFailedError = -163,  // the game offers a retry: no connection
        MZNoticeAppInfoRequestFailedError = -164,
        OvvoAdapterInvalidPhaseError = -165,
        InvalidPluginError = -166,
        DuplicatedPluginError = -167,
        OptionalServiceInitializationFailedError = -168,
        MZNoticeServiceInitializationFailedError = -171,
        BillingServiceInitializationFailedError = -172,
        NetworkbackendInitializationError = -173,
    };
    // Codes of a failed switch to online mode.
    enum OnlineModeError {
        // These lie below the start-up codes, which end at -173, so the two lists do not overlap
        // and a number from either belongs to one call only.
        IsNotInitializedError = -176,
        AlreadyExecutingError = -177,
        InvalidStateError = -178,
        VipSelectorUpdateFailedError = -180,
        MZNoticeAppInfoUpdateFailedError = -181,
        OvvoAdapterInvalidPhaseUpdateFailError = -182,
    };

    using InitializationCallbackDelegate =
        std::function<void(bool isSuccess, Ptr<NotificationPayload> payload, Ptr<Error> error)>;
    using SetOnlineModeCallbackDelegate = InitializationCallbackDelegate;

    OrvaneSDK(void* cPtr, bool own) : Wrapper(cPtr, own, nullptr) {}
    // The answer may be none, so it has to be checked before a method is called on it.
    static Ptr<OrvaneSDK> getInstance() { return WrapOrNone<OrvaneSDK>(OrvanePINVOKE::OrvaneSDK_getInstance(), false); }
    static Text SdkVersion() { return OrvanePINVOKE::OrvaneSDK__sdkVersion(); }
    // Names of the HTTP headers that carry the device and application ids.
    static Text HttpHeaderDeviceId() { return OrvanePINVOKE::OrvaneSDK_HttpHeaderDeviceId_get(); }
    static Text HttpHeaderAppId() { return OrvanePINVOKE::OrvaneSDK_HttpHeaderAppId_get(); }

    // Only this overload has a default for the last argument, so a call without it lands here and
    // passes true to DispatcherFor. A default on the pointer overload too would make such calls
    // ambiguous.
    void initialize(const Ptr<OrvaneConfiguration>& config, InitializationCallbackDelegate callback,
                    bool dispatchCallbackOnMainThread = true) {
        initialize(config, std::move(callback), DispatcherFor(dispatchCallbackOnMainThread));
    }
    void initialize(const Ptr<OrvaneConfiguration>& config, InitializationCallbackDelegate callback,
                    IThreadDispatcher* dispatcher);
    // Leaves the offline mode the kit started in; answers like the start-up.
    void setOnlineMode(SetOnlineModeCallbackDelegate callback, bool dispatchCallbackOnMainThread = true) {
        setOnlineMode(std::move(callback), DispatcherFor(dispatchCallbackOnMainThread));
    }
    void setOnlineMode(SetOnlineModeCallbackDelegate callback, IThreadDispatcher* dispatcher);
    bool isInitialized() const { return OrvanePINVOKE::OrvaneSDK_isInitialized(swigCPtr) != 0; }
    bool isInitializing() const { return OrvanePINVOKE::OrvaneSDK_isInitializing(swigCPtr) != 0; }
    bool isOfflineMode() const { return OrvanePINVOKE::OrvaneSDK_isOfflineMode(swigCPtr) != 0; }
    void setUILanguage(OrvaneLanguage language) { OrvanePINVOKE::OrvaneSDK_setUILanguage__SWIG_0(swigCPtr, language); }
    // Language by code instead of enum; the library has a separate entry for each form. The
    // character pointer is the caller's own string and holds for the length of the call.
    void setUILanguage(const std::string& code) {
        OrvanePINVOKE::OrvaneSDK_setUILanguage__SWIG_1(swigCPtr, code.c_str());
    }
    OrvaneLanguage getUILanguage() const {
        return static_cast<OrvaneLanguage>(OrvanePINVOKE::OrvaneSDK_getUILanguage(swigCPtr));
    }
    Text getUILanguageByCode() const { return OrvanePINVOKE::OrvaneSDK_getUILanguageByCode(swigCPtr); }
    Text getAppId() const { return OrvanePINVOKE::OrvaneSDK_getAppId(swigCPtr); }
    Phase getPhase() const { return static_cast<Phase>(OrvanePINVOKE::OrvaneSDK_getPhase(swigCPtr)); }
    Text getGameServerUrl() const { return OrvanePINVOKE::OrvaneSDK_getGameServerUrl(swigCPtr); }
    Text getSecureGameServerUrl() const { return OrvanePINVOKE::OrvaneSDK_getSecureGameServerUrl(swigCPtr); }
    Text getCdnServerUrl() const { return OrvanePINVOKE::OrvaneSDK_getCdnServerUrl(swigCPtr); }
    Text getPreferedProxyServerHost() const { return OrvanePINVOKE::OrvaneSDK_getPreferedProxyServerHost(swigCPtr); }
    int64_t getCurrentNetworkCacheSize() const { return OrvanePINVOKE::OrvaneSDK_getCurrentNetworkCacheSize(swigCPtr); }
    int64_t getMaxNetworkCacheSize() const { return OrvanePINVOKE::OrvaneSDK_getMaxNetworkCacheSize(swigCPtr); }
    Text getUUID() const { return OrvanePINVOKE::OrvaneSDK_getUUID(swigCPtr); }
    // Defined in the source file because DeviceDetails is only declared here, and making the
    // wrapper needs the whole class.
    Ptr<DeviceDetails> getDeviceDetails() const;
    Text addRegionCodeToUrl(const std::string& gameServerUrl) const {
        return OrvanePINVOKE::OrvaneSDK_addRegionCodeToUrl(swigCPtr, gameServerUrl.c_str());
    }
    void clearNetworkCache() { OrvanePINVOKE::OrvaneSDK_clearNetworkCache(swigCPtr); }
    int32_t getTimeZoneOffset() const { return OrvanePINVOKE::OrvaneSDK__tz_offset(swigCPtr); }
    Text getFormatString(const std::string& format) const {
        return OrvanePINVOKE::OrvaneSDK__to_format(swigCPtr, format.c_str());
    }
    Ptr<TelephonyDetails> getTelephonyDetails() const {
        return WrapOrNone<TelephonyDetails>(OrvanePINVOKE::OrvaneSDK_getTelephonyDetails(swigCPtr), false);
    }
    int64_t getUtcTime() const { return OrvanePINVOKE::OrvaneSDK__utc_time(swigCPtr); }
    Text toISO8601(int64_t timestamp, bool includeTimezone) const {
        // The flag crosses the library's boundary as 1 or 0, just as the flags it answers are read
        // back with != 0.
        return OrvanePINVOKE::OrvaneSDK__to_iso8601(swigCPtr, timestamp, includeTimezone ? 1 : 0);
    }
    // Takes a Text, so what toISO8601 answers can be passed straight back.
    int64_t fromISO8601(const Text& descriptor) const {
        return OrvanePINVOKE::OrvaneSDK__from_iso8601(swigCPtr, CText(descriptor));
    }
    Text getTimeZoneName() const { return OrvanePINVOKE::OrvaneSDK__tz_name(swigCPtr); }

    // Static, because the library's callbacks are free functions with a context and no wrapper at
    // hand.
    static CallbackRegistry& registry();
};

}  // namespace Orvane
