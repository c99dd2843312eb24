// The push service's answers: the token's registration and the two switches.
#include "game/kit/kit_push.h"

#include "game/kit/kit_answers.h"
#include "game/kit/kit_records.h"

namespace Orvane {
namespace {

using namespace answers;

// Registration and both status setters answer (isSuccess, error).
template <class Cb>
void CompletePushCall(int32_t isSuccess, void* error, intptr_t context) {
    PushService::registry().Complete<Cb>(
        context, [&](Cb& cb) { cb(isSuccess != 0, ViewError(error)); },
        [&]() -> std::function<void(Cb&)> {
            auto err = CopyError(error);
            bool ok = isSuccess != 0;
            return [ok, err](Cb& cb) { cb(ok, err); };
        });
}
void WrapperRegisterDeviceTokenCallback(int32_t isSuccess, void* error, intptr_t context) {
    CompletePushCall<PushService::RegisterDeviceTokenCallbackDelegate>(isSuccess, error, context);
}
void WrapperSetPushStatusCallback(int32_t isSuccess, void* error, intptr_t context) {
    CompletePushCall<PushService::SetPushStatusCallbackDelegate>(isSuccess, error, context);
}

void WrapperGetPushExtendedStatusCallback(int32_t isSuccess, int32_t status, int32_t night, void* error,
                                          intptr_t context) {
    using Cb = PushService::GetPushExtendedStatusCallbackDelegate;
    auto s = static_cast<PushStatus>(status), n = static_cast<PushStatus>(night);
    PushService::registry().Complete<Cb>(
        context, [&](Cb& cb) { cb(isSuccess != 0, s, n, ViewError(error)); },
        [&]() -> std::function<void(Cb&)> {
            auto err = CopyError(error);
            bool ok = isSuccess != 0;
            return [ok, s, n, err](Cb& cb) { cb(ok, s, n, err); };
        });
}

void WrapperGetPushStatusCallback(int32_t isSuccess, int32_t status, void* error, intptr_t context) {
    using Cb = PushService::GetPushStatusCallbackDelegate;
    auto s = static_cast<PushStatus>(status);
    PushService::registry().Complete<Cb>(
        context, [&](Cb& cb) { cb(isSuccess != 0, s, ViewError(error)); },
        [&]() -> std::function<void(Cb&)> {
            auto err = CopyError(error);
            bool ok = isSuccess != 0;
            return [ok, s, err](Cb& cb) { cb(ok, s, err); };
        });
}

}  // namespace

CallbackRegistry& PushService::registry() {
    static CallbackRegistry shared;
    return shared;
}

void PushService::registerDeviceToken(RegisterDeviceTokenCallbackDelegate callback, Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePushPluginPINVOKE::PushService__registerDeviceToken__SWIG_1(swigCPtr, &WrapperRegisterDeviceTokenCallback,
                                                                      context);
}

void PushService::registerDeviceToken(RegisterDeviceTokenCallbackDelegate callback, const Ptr<DeviceTokenExtra>& extras,
                                      Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePushPluginPINVOKE::PushService__registerDeviceToken__SWIG_0(swigCPtr, &WrapperRegisterDeviceTokenCallback,
                                                                      context, Wrapper::getCPtr(extras.get()));
}

void PushService::setPushStatus(PushStatus status, SetPushStatusCallbackDelegate callback, Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePushPluginPINVOKE::PushService__setPushStatus(swigCPtr, status, &WrapperSetPushStatusCallback, context);
}

void PushService::setPushNightStatus(PushStatus status, SetPushStatusCallbackDelegate callback, Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePushPluginPINVOKE::PushService__setPushNightStatus(swigCPtr, status, &WrapperSetPushStatusCallback, context);
}

void PushService::getPushStatus(GetPushStatusCallbackDelegate callback, Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePushPluginPINVOKE::PushService__getPushStatus(swigCPtr, &WrapperGetPushStatusCallback, context);
}

void PushService::getPushExtendedStatus(GetPushExtendedStatusCallbackDelegate callback, Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePushPluginPINVOKE::PushService__getPushExtendedStatus(swigCPtr, &WrapperGetPushExtendedStatusCallback,
                                                                context);
}

}  // namespace Orvane
