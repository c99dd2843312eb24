#pragma once
// The kit's smaller records: banners with their buttons and colours, the sign-in adapters'
// configurations, the device's details and the extras of a push-token registration.
//
// Records made here own their native object. A record's part (a banner's colour, a
// button) read through its getter is a view that keeps the record alive; setters copy.

#include "game/kit/kit_configuration.h"

namespace Orvane {

// ---- sign-in adapters -------------------------------------------------------------------------------------------
// A configuration that can stand for "none": `Null()` is the library's own empty record.
#define ORVANE_ADAPTER_CLASS(C, CTOR_PARAMS, CTOR_ARGS)                                                          \
    class C : public Wrapper, public std::enable_shared_from_this<C> {                                           \
    public:                                                                                                      \
        explicit C CTOR_PARAMS : C(Deferred([&] { return OrvanePINVOKE::new_##C##__SWIG_0 CTOR_ARGS; }), true) { \
            RaiseDeferred();                                                                                     \
        }                                                                                                        \
        ORVANE_CONFIGURATION_PART(C)                                                                             \
        static Ptr<C> Null() { return WrapOrNone<C>(OrvanePINVOKE::C##_Null(), false); }                         \
        bool isNull() const { return OrvanePINVOKE::C##_isNull(swigCPtr) != 0; }
#define ORVANE_ADAPTER_TEXT(C, F)                                       \
    Text get##F() const { return OrvanePINVOKE::C##_get##F(swigCPtr); } \
    Ptr<C> set##F(const std::string& value) { return View(OrvanePINVOKE::C##_set##F(swigCPtr, value.c_str())); }

// The Google sign-in part: the server client id. The game never builds one.
ORVANE_ADAPTER_CLASS(GoogleAdapterConfiguration, (const std::string& serverClientID), (serverClientID.c_str()))
ORVANE_ADAPTER_TEXT(GoogleAdapterConfiguration, ServerClientID)
};
// The Palvo sign-in part: consumer key and secret.
ORVANE_ADAPTER_CLASS(PalvoAdapterConfiguration, (const std::string& consumerKey, const std::string& consumerSecret),
                     (consumerKey.c_str(), consumerSecret.c_str()))
ORVANE_ADAPTER_TEXT(PalvoAdapterConfiguration, ConsumerKey)
ORVANE_ADAPTER_TEXT(PalvoAdapterConfiguration, ConsumerSecret)
}
;
#undef ORVANE_ADAPTER_TEXT
#undef ORVANE_ADAPTER_CLASS

inline Ptr<GoogleAdapterConfiguration> OrvaneConfiguration::googleAdapterConfiguration() {
    return Part<GoogleAdapterConfiguration>(OrvanePINVOKE::OrvaneConfiguration_googleAdapterConfiguration(swigCPtr));
}
inline Ptr<GoogleAdapterConfiguration> OrvaneConfiguration::getGoogleAdapterConfiguration() {
    return Part<GoogleAdapterConfiguration>(OrvanePINVOKE::OrvaneConfiguration_getGoogleAdapterConfiguration(swigCPtr));
}
inline Ptr<OrvaneConfiguration> OrvaneConfiguration::setGoogleAdapterConfiguration(
    const Ptr<GoogleAdapterConfiguration>& googleAdapterCfg) {
    return View(OrvanePINVOKE::OrvaneConfiguration_setGoogleAdapterConfiguration(swigCPtr, getCPtr(googleAdapterCfg)));
}
inline Ptr<PalvoAdapterConfiguration> OrvaneConfiguration::palvoAdapterConfiguration() {
    return Part<PalvoAdapterConfiguration>(OrvanePINVOKE::OrvaneConfiguration_palvoAdapterConfiguration(swigCPtr));
}
inline Ptr<PalvoAdapterConfiguration> OrvaneConfiguration::getPalvoAdapterConfiguration() {
    return Part<PalvoAdapterConfiguration>(OrvanePINVOKE::OrvaneConfiguration_getPalvoAdapterConfiguration(swigCPtr));
}
inline Ptr<OrvaneConfiguration> OrvaneConfiguration::setPalvoAdapterConfiguration(
    const Ptr<PalvoAdapterConfiguration>& palvoAdapterCfg) {
    return View(OrvanePINVOKE::OrvaneConfiguration_setPalvoAdapterConfiguration(swigCPtr, getCPtr(palvoAdapterCfg)));
}

// ---- the device -------------------------------------------------------------------------------------------------
// The kit's record of this device; the kit keeps it, the wrapper never owns.
class DeviceDetails : public Wrapper {
public:
    DeviceDetails(void* cPtr, bool own) : Wrapper(cPtr, own, &Delete) {}
    static Text DeviceDetailsUnknown() { return OrvanePINVOKE::DeviceDetails_DeviceDetailsUnknown_get(); }
#define ORVANE_DEVICE_TEXT(F) \
    Text F() const { return OrvanePINVOKE::DeviceDetails_##F(swigCPtr); }
    ORVANE_DEVICE_TEXT(getPlatform)
    ORVANE_DEVICE_TEXT(getPlatformVersion)
    ORVANE_DEVICE_TEXT(getManufacturer)
    ORVANE_DEVICE_TEXT(getModel)
    ORVANE_DEVICE_TEXT(getModelVersion)
    ORVANE_DEVICE_TEXT(getDeviceIdentifier)
    ORVANE_DEVICE_TEXT(getLocale)
    ORVANE_DEVICE_TEXT(getLocaleLanguage)
    ORVANE_DEVICE_TEXT(getLocaleCountryCode)
    ORVANE_DEVICE_TEXT(getASIdentifier)
    ORVANE_DEVICE_TEXT(getCountryCode)
    ORVANE_DEVICE_TEXT(getRegionCode)
#undef ORVANE_DEVICE_TEXT
    bool getASIdentifierEnabled() const { return OrvanePINVOKE::DeviceDetails_getASIdentifierEnabled(swigCPtr) != 0; }

private:
    static void Delete(void* p) { OrvanePINVOKE::delete_DeviceDetails(p); }
};

// ---- push-token extras ------------------------------------------------------------------------------------------
// Texts and numbers sent with a device-token registration, each list bounded by the
// library's sizes.
class DeviceTokenExtra : public Wrapper, public std::enable_shared_from_this<DeviceTokenExtra> {
public:
    DeviceTokenExtra() : DeviceTokenExtra(OrvanePushPluginPINVOKE::new_DeviceTokenExtra__SWIG_0(), true) {}
    explicit DeviceTokenExtra(const DeviceTokenExtra& rhs)
        : DeviceTokenExtra(
              Deferred([&] { return OrvanePushPluginPINVOKE::new_DeviceTokenExtra__SWIG_1(rhs.swigCPtr); }), true) {
        RaiseDeferred();
    }
    DeviceTokenExtra(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}
    static Ptr<DeviceTokenExtra> Null() {
        return WrapOrNone<DeviceTokenExtra>(OrvanePushPluginPINVOKE::DeviceTokenExtra_Null(), false);
    }
    // The library's bounds, read at the first use and kept (a failed read is tried again).
    static int32_t TEXT_SIZE() {
        static const auto value = OrvanePushPluginPINVOKE::DeviceTokenExtra_TEXT_SIZE_get();
        return value;
    }
    static int32_t VALUE_SIZE() {
        static const auto value = OrvanePushPluginPINVOKE::DeviceTokenExtra_VALUE_SIZE_get();
        return value;
    }
    bool isNull() const { return OrvanePushPluginPINVOKE::DeviceTokenExtra_isNull(swigCPtr) != 0; }
    Ptr<StringList> texts() {
        return WrapOrNone<StringList>(OrvanePushPluginPINVOKE::DeviceTokenExtra_texts(swigCPtr), false,
                                      shared_from_this());
    }
    Ptr<IntList> values() {
        return WrapOrNone<IntList>(OrvanePushPluginPINVOKE::DeviceTokenExtra_values(swigCPtr), false,
                                   shared_from_this());
    }
    // False when the list is full.
    bool setText(const std::string& value) {
        return OrvanePushPluginPINVOKE::DeviceTokenExtra_setText(swigCPtr, value.c_str()) != 0;
    }
    bool setValue(int32_t value) { return OrvanePushPluginPINVOKE::DeviceTokenExtra_setValue(swigCPtr, value) != 0; }
    Ptr<DeviceTokenExtra> CopyData(const DeviceTokenExtra& rhs) {
        return WrapOrNone<DeviceTokenExtra>(OrvanePushPluginPINVOKE::DeviceTokenExtra_CopyData(swigCPtr, rhs.swigCPtr),
                                            false, weak_from_this().lock());
    }
    bool Equals(const DeviceTokenExtra& rhs) const {
        return OrvanePushPluginPINVOKE::DeviceTokenExtra_Equals(swigCPtr, rhs.swigCPtr) != 0;
    }
    bool OpNotEqual(const DeviceTokenExtra& rhs) const {
        return OrvanePushPluginPINVOKE::DeviceTokenExtra_OpNotEqual(swigCPtr, rhs.swigCPtr) != 0;
    }

private:
    static void Delete(void* p) { OrvanePushPluginPINVOKE::delete_DeviceTokenExtra(p); }
};

}  // namespace Orvane
