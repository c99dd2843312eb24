// The notice service's answers: notices and banners.
#include "game/kit/kit_notices.h"

#include "game/kit/kit_answers.h"

namespace Orvane {
namespace {

using namespace answers;

// The kit answers through this plain function, and context, the value Add gave out in getNotice,
// is the only link back to the caller's callback. The delegate type named here must therefore stay
// the one getNotice registers.
void WrapperGetNoticeCallback(int32_t isSuccess, void* payload, void* error, intptr_t context) {
    CompletePayloadCall<NotificationPayload, MZNoticeService::GetNoticeCallbackDelegate>(
        MZNoticeService::registry(), isSuccess, payload, error, context);
}

void WrapperGetBannersCallback(int32_t isSuccess, void* list, void* error, intptr_t context) {
    CompletePayloadCall<NotificationBannerInfoList, MZNoticeService::GetBannersCallbackDelegate>(
        MZNoticeService::registry(), isSuccess, list, error, context);
}

}  // namespace

CallbackRegistry& MZNoticeService::registry() {
    // Shared by all wrappers and built on first use, so an answer can find its callback even after
    // the wrapper that asked is gone.
    static CallbackRegistry shared;
    return shared;
}

void MZNoticeService::getNotice(bool isRequestToServer, GetNoticeCallbackDelegate callback, Via via) {
    // Registered before the native call because that call needs the context, and the answer could
    // come before it returns.
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePINVOKE::MZNoticeService__getNotice__SWIG_1(swigCPtr, isRequestToServer ? 1 : 0, &WrapperGetNoticeCallback,
                                                      context);
}

void MZNoticeService::getNotice(bool isRequestToServer, const std::vector<MZNoticeServiceType>& noticeTypeList,
                                GetNoticeCallbackDelegate callback, Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    // Types cross as plain numbers in the caller's order: {MZNoticeUpdate, MZNoticePage} becomes
    // 2, 4. The list is local and goes when this method returns.
    IntList types;
    for (auto type : noticeTypeList) types.Add(type);
    OrvanePINVOKE::MZNoticeService__getNotice__SWIG_0(swigCPtr, isRequestToServer ? 1 : 0, Wrapper::getCPtr(&types),
                                                      &WrapperGetNoticeCallback, context);
}

void MZNoticeService::getBanners(const std::string& viewId, GetBannersCallbackDelegate callback, Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePINVOKE::MZNoticeService__getBanners(swigCPtr, viewId.c_str(), &WrapperGetBannersCallback, context);
}

}  // namespace Orvane
