// The kit root's answers: start-up and the switch online.
#include "game/kit/kit_root.h"

#include "game/kit/kit_answers.h"
#include "game/kit/kit_records.h"

namespace Orvane {
namespace {

using namespace answers;

// Start-up and the switch online answer alike: (isSuccess, payload, error) from the root's registry.
void CompleteRootCall(int32_t isSuccess, void* payload, void* error, intptr_t context) {
    // The context is the number Add gave when the call was made; it is the only link from this
    // plain function back to the caller's callback and its dispatcher.
    CompletePayloadCall<NotificationPayload, OrvaneSDK::InitializationCallbackDelegate>(
        OrvaneSDK::registry(), isSuccess, payload, error, context);
}
void WrapperInitializationCallback(int32_t isSuccess, void* payload, void* error, intptr_t context) {
    CompleteRootCall(isSuccess, payload, error, context);
}
void WrapperSetOnlineModeCallback(int32_t isSuccess, void* payload, void* error, intptr_t context) {
    CompleteRootCall(isSuccess, payload, error, context);
}

}  // namespace

CallbackRegistry& OrvaneSDK::registry() {
    // Built on the first call and shared by every wrapper of the root, so an answer still finds
    // its callback after the wrapper that asked was dropped.
    static CallbackRegistry shared;
    return shared;
}

void OrvaneSDK::initialize(const Ptr<OrvaneConfiguration>& config, InitializationCallbackDelegate callback,
                           IThreadDispatcher* dispatcher) {
    // The callback is registered before the library is called, since the context must exist to be
    // passed along and the answer may come before the call returns.
    intptr_t context = registry().Add(std::move(callback), dispatcher);
    OrvanePINVOKE::OrvaneSDK__initialize(swigCPtr, Wrapper::getCPtr(config), &WrapperInitializationCallback, context);
}

void OrvaneSDK::setOnlineMode(SetOnlineModeCallbackDelegate callback, IThreadDispatcher* dispatcher) {
    intptr_t context = registry().Add(std::move(callback), dispatcher);
    OrvanePINVOKE::OrvaneSDK__setOnlineMode(swigCPtr, &WrapperSetOnlineModeCallback, context);
}

Ptr<DeviceDetails> OrvaneSDK::getDeviceDetails() const {
    return WrapOrNone<DeviceDetails>(OrvanePINVOKE::OrvaneSDK_getDeviceDetails(swigCPtr), false);
}

}  // namespace Orvane
