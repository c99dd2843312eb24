// Billing's answers, the names of its failures, and the purchase's marshalled texts.
#include "game/kit/kit_billing.h"

#include <memory>
#include <mutex>
#include <vector>

#include "game/kit/kit_answers.h"

namespace Orvane {
namespace {

using namespace answers;

void WrapperBillingPurchaseCallback(int32_t isSuccess, const char* result, const char* returnParam, void* error,
                                    intptr_t context) {
    using Cb = BillingService::BillingPurchaseCallbackDelegate;
    Text res = TextOf(result), param = TextOf(returnParam);
    BillingService::registry().Complete<Cb>(
        context, [&](Cb& cb) { cb(isSuccess != 0, res, param, ViewError(error)); },
        [&]() -> std::function<void(Cb&)> {
            auto err = CopyError(error);
            bool ok = isSuccess != 0;
            return [ok, res, param, err](Cb& cb) { cb(ok, res, param, err); };
        });
}

void WrapperBillingProductInfoCallback(int32_t isSuccess, void* list, void* error, intptr_t context) {
    CompletePayloadCall<BillingProductInfoList, BillingService::BillingProductInfoCallbackDelegate>(
        BillingService::registry(), isSuccess, list, error, context);
}

}  // namespace

CallbackRegistry& BillingService::registry() {
    static CallbackRegistry shared;
    return shared;
}

std::string BillingErrorName(int32_t code) {
    switch (code) {
#define ORVANE_NAME_OF(name, value) \
    case value: return #name;
        ORVANE_BILLING_ERRORS(ORVANE_NAME_OF)
#undef ORVANE_NAME_OF
    }
    return std::to_string(code);
}

void BillingService::initialize(BillingPurchaseCallbackDelegate callback, Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePINVOKE::BillingService__initialize(swigCPtr, &WrapperBillingPurchaseCallback, context);
}

void BillingService::getProductInfo(const Ptr<StringList>& productIdList, BillingProductInfoCallbackDelegate callback,
                                    Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePINVOKE::BillingService__getProductInfo(swigCPtr, Wrapper::getCPtr(productIdList),
                                                  &WrapperBillingProductInfoCallback, context);
}

void BillingService::Purchase(int texts, const std::string& productId, const std::string& cpId,
                              const std::string& serviceUrl, BillingPurchaseCallbackDelegate callback,
                              const Text& returnParam, const Text& shopOrderId, const Text& comment, Via via) {
    // The library may keep the marshalled copies after the call, and after its answer too:
    // they stay for the life of the process.
    struct Marshals {
        SWIGStringMarshal param, order, note;
    };
    static std::mutex heldLock;
    static std::vector<std::unique_ptr<Marshals>> heldForever;
    Marshals* held =
        new Marshals{SWIGStringMarshal(returnParam), SWIGStringMarshal(shopOrderId), SWIGStringMarshal(comment)};
    {
        std::lock_guard lock(heldLock);
        heldForever.emplace_back(held);
    }
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    const char *p = productId.c_str(), *c = cpId.c_str(), *u = serviceUrl.c_str();
    auto* done = &WrapperBillingPurchaseCallback;
    switch (texts) {
        case 3:
            OrvanePINVOKE::BillingService__doPurchase__SWIG_0(swigCPtr, p, c, u, done, context, held->param.get(),
                                                              held->order.get(), held->note.get());
            break;
        case 2:
            OrvanePINVOKE::BillingService__doPurchase__SWIG_1(swigCPtr, p, c, u, done, context, held->param.get(),
                                                              held->order.get());
            break;
        case 1:
            OrvanePINVOKE::BillingService__doPurchase__SWIG_2(swigCPtr, p, c, u, done, context, held->param.get());
            break;
        default: OrvanePINVOKE::BillingService__doPurchase__SWIG_3(swigCPtr, p, c, u, done, context); break;
    }
}

}  // namespace Orvane
