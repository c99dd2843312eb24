#pragma once
// The kit's billing: the codes a failed purchase carries, the product records and the
// service through which the store buys with real money.

#include "game/kit/kit_record_base.h"
#include "game/kit/kit_service.h"

namespace Orvane {

// The codes a failed purchase carries. Their names go to the game server as the reason of a
// cancelled order; `BillingErrorName` gives the name, or the decimal code for any other.
#define ORVANE_BILLING_ERRORS(X)                         \
    X(BillingInitializedError, -62208)                   \
    X(BillingAuthorizedError, -62209)                    \
    X(BillingInvalidParameterError, -62224)              \
    X(BillingAlreadyInProgressError, -62225)             \
    X(BillingCanNotUseMarketError, -62226)               \
    X(BillingMarketConnectionError, -62227)              \
    X(BillingUnknownError, -62228)                       \
    X(BillingReservationFailError, -62240)               \
    X(BillingReservationRefusalError, -62241)            \
    X(BillingReservationNetworkError, -62242)            \
    X(BillingReservationServerError, -62243)             \
    X(BillingReservationAuthorizationError, -62244)      \
    X(BillingReservationUnexpectedResponseError, -62245) \
    X(BillingAppStoreFailError, -62272)                  \
    X(BillingAppStoreCancelError, -62273)                \
    X(BillingAppStoreUnexpectedResponseError, -62274)    \
    X(BillingDeferredState, -62275)                      \
    X(BillingVerificationFailError, -62304)              \
    X(BillingVerificationRefusalError, -62305)           \
    X(BillingVerificationNetworkError, -62306)           \
    X(BillingVerificationServerError, -62307)            \
    X(BillingVerificationAuthorizationError, -62308)     \
    X(BillingVerificationUnexpectedResponseError, -62309)
#define ORVANE_ENUMERATOR(name, code) name = code,
enum BillingError : int32_t { ORVANE_BILLING_ERRORS(ORVANE_ENUMERATOR) };
#undef ORVANE_ENUMERATOR
std::string BillingErrorName(int32_t code);

ORVANE_RECORD_CLASS_BEGIN(OrvanePINVOKE, BillingProductInfo)
ORVANE_COPY_DATA_METHOD(OrvanePINVOKE, BillingProductInfo)
ORVANE_TEXT_PROPERTY(OrvanePINVOKE, BillingProductInfo, ProductId)
ORVANE_TEXT_PROPERTY(OrvanePINVOKE, BillingProductInfo, Currency)
ORVANE_TEXT_PROPERTY(OrvanePINVOKE, BillingProductInfo, Price)
ORVANE_TEXT_PROPERTY(OrvanePINVOKE, BillingProductInfo, DisplayPrice)
ORVANE_TEXT_PROPERTY(OrvanePINVOKE, BillingProductInfo, StoreLocation)
};  // class BillingProductInfo
ORVANE_LIST_ENTRIES_OF(OrvanePINVOKE, BillingProductInfoVector)
using BillingProductInfoVector = KitList<BillingProductInfoVectorEntries, RecordElement<BillingProductInfo>>;
using BillingProductInfoVectorEnumerator = BillingProductInfoVector::Enumerator;

class BillingProductInfoList : public Wrapper, public std::enable_shared_from_this<BillingProductInfoList> {
public:
    BillingProductInfoList() : BillingProductInfoList(OrvanePINVOKE::new_BillingProductInfoList__SWIG_0(), true) {}
    explicit BillingProductInfoList(const BillingProductInfoList& other)
        : BillingProductInfoList(
              Deferred([&] { return OrvanePINVOKE::new_BillingProductInfoList__SWIG_1(other.swigCPtr); }), true) {
        RaiseDeferred();
    }
    BillingProductInfoList(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}
    ORVANE_COPY_DATA_METHOD(OrvanePINVOKE, BillingProductInfoList)
    // The list's own vector, a view that keeps this record alive.
    Ptr<BillingProductInfoVector> getProductList() {
        return std::make_shared<BillingProductInfoVector>(
            OrvanePINVOKE::BillingProductInfoList_getProductList(swigCPtr), false, shared_from_this());
    }
    Ptr<BillingProductInfoVector> productList() {
        return std::make_shared<BillingProductInfoVector>(OrvanePINVOKE::BillingProductInfoList_productList(swigCPtr),
                                                          false, shared_from_this());
    }
    // Copies the given vector into the list.
    void setProductList(const BillingProductInfoVector& value) {
        OrvanePINVOKE::BillingProductInfoList_setProductList(swigCPtr, value.handle());
    }

private:
    static void Delete(void* p) { OrvanePINVOKE::delete_BillingProductInfoList(p); }
};

// The store's billing: product records and real-money purchases. Each purchase is answered
// once through its callback, with `returnParam` handed back as it was passed.
class BillingService : public Service {
public:
    using BillingPurchaseCallbackDelegate =
        std::function<void(bool isSuccess, Text result, Text returnParam, Ptr<Error> error)>;
    using BillingProductInfoCallbackDelegate =
        std::function<void(bool isSuccess, Ptr<BillingProductInfoList> result, Ptr<Error> error)>;

    BillingService(void* cPtr, bool own) : Service(OrvanePINVOKE::BillingService_SWIGUpcast(cPtr), cPtr, own) {}
    static ServiceType serviceType() { return ServiceBilling; }
    ServiceType type() const override { return static_cast<ServiceType>(OrvanePINVOKE::BillingService_type(swigCPtr)); }

    // What the store reports through it, and when, is the kit's.
    void initialize(BillingPurchaseCallbackDelegate callback, Via via = true);
    void getProductInfo(const Ptr<StringList>& productIdList, BillingProductInfoCallbackDelegate callback,
                        Via via = true);
    // The optional texts (none for null) go as marshalled copies that stay with the kit
    // until the purchase has been answered.
    void doPurchase(const std::string& productId, const std::string& cpId, const std::string& serviceUrl,
                    BillingPurchaseCallbackDelegate callback, const Text& returnParam, const Text& shopOrderId,
                    const Text& comment, Via via = true) {
        Purchase(3, productId, cpId, serviceUrl, std::move(callback), returnParam, shopOrderId, comment, via);
    }
    void doPurchase(const std::string& productId, const std::string& cpId, const std::string& serviceUrl,
                    BillingPurchaseCallbackDelegate callback, const Text& returnParam, const Text& shopOrderId,
                    Via via = true) {
        Purchase(2, productId, cpId, serviceUrl, std::move(callback), returnParam, shopOrderId, std::nullopt, via);
    }
    void doPurchase(const std::string& productId, const std::string& cpId, const std::string& serviceUrl,
                    BillingPurchaseCallbackDelegate callback, const Text& returnParam, Via via = true) {
        Purchase(1, productId, cpId, serviceUrl, std::move(callback), returnParam, std::nullopt, std::nullopt, via);
    }
    void doPurchase(const std::string& productId, const std::string& cpId, const std::string& serviceUrl,
                    BillingPurchaseCallbackDelegate callback, Via via = true) {
        Purchase(0, productId, cpId, serviceUrl, std::move(callback), std::nullopt, std::nullopt, std::nullopt, via);
    }
    Text getGameZoneId() const { return OrvanePINVOKE::BillingService_getGameZoneId(swigCPtr); }
    bool setGameZoneId(const std::string& zoneId) {
        return OrvanePINVOKE::BillingService_setGameZoneId(swigCPtr, zoneId.c_str()) != 0;
    }
    void setDebugLevel(DebugLevel level) { OrvanePINVOKE::BillingService_setDebugLevel(swigCPtr, level); }
    static CallbackRegistry& registry();

private:
    // `texts` optional texts (0 to 3) go to the entry of that many.
    void Purchase(int texts, const std::string& productId, const std::string& cpId, const std::string& serviceUrl,
                  BillingPurchaseCallbackDelegate callback, const Text& returnParam, const Text& shopOrderId,
                  const Text& comment, Via via);
};

}  // namespace Orvane
