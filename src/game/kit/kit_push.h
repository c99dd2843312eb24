#pragma once
// The kit's push service.

#include "game/kit/kit_service.h"

namespace Orvane {

class DeviceTokenExtra;  // kit_records.h

// The kit's push service: the device token's registration and the two push switches.
class PushService : public Service {
public:
    enum PushServiceErrors { EmptyDeviceTokenError = -62976, InvalidCredentialError = -62977 };
    using RegisterDeviceTokenCallbackDelegate = std::function<void(bool isSuccess, Ptr<Error> error)>;
    using SetPushStatusCallbackDelegate = std::function<void(bool isSuccess, Ptr<Error> error)>;
    using GetPushStatusCallbackDelegate = std::function<void(bool isSuccess, PushStatus status, Ptr<Error> error)>;
    using GetPushExtendedStatusCallbackDelegate =
        std::function<void(bool isSuccess, PushStatus status, PushStatus nightStatus, Ptr<Error> error)>;

    PushService(void* cPtr, bool own) : Service(OrvanePushPluginPINVOKE::PushService_SWIGUpcast(cPtr), cPtr, own) {}
    static ServiceType serviceType() { return ServicePush; }
    // Needs no service: readable before the kit has one.
    static Text moduleVersion() { return OrvanePushPluginPINVOKE::PushService__moduleVersion(); }
    Text getDeviceToken() const { return OrvanePushPluginPINVOKE::PushService_getDeviceToken(swigCPtr); }
    void setDebugLevel(DebugLevel level) { OrvanePushPluginPINVOKE::PushService_setDebugLevel(swigCPtr, level); }

    void registerDeviceToken(RegisterDeviceTokenCallbackDelegate callback, Via via = true);
    // With extras (raises an error the library left).
    void registerDeviceToken(RegisterDeviceTokenCallbackDelegate callback, const Ptr<DeviceTokenExtra>& extras,
                             Via via = true);
    void setPushStatus(PushStatus status, SetPushStatusCallbackDelegate callback, Via via = true);
    void setPushNightStatus(PushStatus status, SetPushStatusCallbackDelegate callback, Via via = true);
    void getPushStatus(GetPushStatusCallbackDelegate callback, Via via = true);
    void getPushExtendedStatus(GetPushExtendedStatusCallbackDelegate callback, Via via = true);
    static CallbackRegistry& registry();
};

}  // namespace Orvane
