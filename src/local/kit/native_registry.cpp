// The service registry as the desktop offers it (a service the settings list as missing is
// absent), and the device's and the telephony's fixed records.
#include "local/kit/native_services.h"

using namespace kit;

namespace {

bool HasService(int32_t type) {
    std::lock_guard lock(K().mutex);
    auto missing = K().settings.find("missingServices");
    if (missing != K().settings.end() && missing->is_array())
        for (const auto& s : *missing)
            if (s.is_number_integer() && s.get<int32_t>() == type) return false;
    return true;
}

}  // namespace

extern "C" {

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

}  // extern "C"
