// The push service as the desktop offers it: a device token made once, the two push
// switches kept in the kit's folder, and the forced failures of the settings.
#include "local/kit/native_services.h"

using namespace kit;

extern "C" {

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

}  // extern "C"
