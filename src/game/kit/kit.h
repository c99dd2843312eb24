#pragma once
// The kit's wrapper classes as the game uses them: the kit root and its configuration,
// sign-in, the service registry and the services (billing, notices, log collection,
// push, analytics, social graph) with their records.
//
// Service objects belong to the kit; their wrappers never own. Records made here own
// their native object; records handed to a callback are views valid only during it,
// unless the answer went through a dispatcher, which hands over owned copies.

#include "game/kit/kit_lists.h"

namespace Orvane {

class DeviceDetails;               // kit_records.h
class DeviceTokenExtra;            // kit_records.h
class GoogleAdapterConfiguration;  // kit_records.h
class PalvoAdapterConfiguration;   // kit_records.h

enum Phase { SandboxPhase = 0, StagingPhase = 1, ReleasePhase = 2 };
enum DebugLevel {
    DebugLevelTrace = 0,
    DebugLevelDebug,
    DebugLevelInfo,
    DebugLevelWarn,
    DebugLevelErr,
    DebugLevelCritical,
    DebugLevelOff
};
enum AuthTermOption {
    AuthTermOptionsNone = 0,
    UseKoreanAuthTerm = 1,
    UseNorthAmericanAuthTerm = 2,
    UseEuropeanAuthTerm = 4,
    AlwaysUsePrivacyPolicyTerm = 8
};
enum ServiceType {
    ServiceTypeUnknow = 0,
    ServiceAuth = 1,
    ServiceBQN = 3,
    ServiceBilling = 4,
    ServiceGraph = 5,
    ServiceMetrova = 6,
    ServiceRanking = 7,
    ServicePush = 8,
    ServiceLogvik = 9,
    ServiceInGameNotice = 10
};
// The kit's UI languages (the game sets only English, Japanese and traditional Chinese).
enum OrvaneLanguage {
    OrvaneUserDefinedLanguage = -1,
    OrvaneEnglish = 0,
    OrvaneSpanish = 1,
    OrvaneJapanese = 2,
    OrvaneKorean = 3,
    OrvaneThai = 4,
    OrvaneChineseSimplified = 5,
    OrvaneChineseTraditional = 6,
    OrvaneIndonesian = 7,
    OrvaneFrench = 8,
    OrvaneDeutsch = 9,
    OrvaneItaliano = 10,
    OrvanePortuguese = 11,
    OrvaneVietnamese = 12,
    OrvaneArabic = 13
};
// How a request may use the kit's cache (the graph's queries and the HTTP client).
enum CacheLoadControl { AlwaysNetwork = 0, PreferNetwork = 1, PreferCache = 2, AlwaysCache = 3 };
enum GraphEventType {
    GraphEventInvitation = 1,
    GraphEventPresent = 2,
    GraphEventBrags = 3,
    GraphEventReservedMax = 99
};
enum PushStatus { PushStatusUnknow = 0, PushStatusOn = 1, PushStatusOff = 2 };
// Codes of the push library's failures.
enum PushError {
    PushInvalidParameterError = -1536,
    PushInternalServerError = -1537,
    PushServiceUnavailableError = -1538,
    PushInvalidResponseFormatError = -1552,
};
enum LogvikServiceLogType {
    LogvikServiceLogInfo = 0,
    LogvikServiceLogWarn = 1,
    LogvikServiceLogDebug = 2,
    LogvikServiceLogError = 3,
    LogvikServiceLogFatal = 4
};

// ---- records -----------------------------------------------------------------------------------------------
// The kit's error record: a code (negative for a failure) and a message.
class Error : public Wrapper, public std::enable_shared_from_this<Error> {
public:
    Error() : Error(OrvanePINVOKE::new_Error__SWIG_0(), true) {}
    Error(int32_t code, const Text& message) : Error(OrvanePINVOKE::new_Error__SWIG_1(code, CText(message)), true) {}
    explicit Error(const Error& other) : Error(OrvanePINVOKE::new_Error__SWIG_2(other.swigCPtr), true) {}
    Error(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}
    int32_t getCode() const { return OrvanePINVOKE::Error_getCode(swigCPtr); }
    Text getMessage() const { return OrvanePINVOKE::Error_getMessage(swigCPtr); }
    bool hasError() const { return OrvanePINVOKE::Error_hasError(swigCPtr) != 0; }
    void setCode(int32_t code) { OrvanePINVOKE::Error_setCode(swigCPtr, code); }
    void setMessage(const Text& message) { OrvanePINVOKE::Error_setMessage(swigCPtr, CText(message)); }
    // Copies rhs in; answers a view of this record.
    Ptr<Error> CopyData(const Error& rhs) {
        return WrapOrNone<Error>(OrvanePINVOKE::Error_CopyData(swigCPtr, rhs.swigCPtr), false,
                                 std::static_pointer_cast<const void>(weak_from_this().lock()));
    }
    static int32_t NoError() { return OrvanePINVOKE::Error_NoError_get(); }

private:
    static void Delete(void* p) { OrvanePINVOKE::delete_Error(p); }
};

// A record with plain getters and setters, owned when made by the game.
#define ORVANE_RECORD_CLASS_BEGIN(TABLE, C)                                                   \
    class C : public Wrapper {                                                                \
    public:                                                                                   \
        C() : C(TABLE::new_##C##__SWIG_0(), true) {}                                          \
        explicit C(const C& other) : C(TABLE::new_##C##__SWIG_1(other.swigCPtr), true) {}     \
        C(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)              \
            : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}                            \
                                                                                              \
    protected:                                                                                \
        C(void* cPtr, bool own, NativeDeleter deleter, std::shared_ptr<const void> keepAlive) \
            : Wrapper(cPtr, own, deleter, std::move(keepAlive)) {}                            \
                                                                                              \
    private:                                                                                  \
        static void Delete(void* p) { TABLE::delete_##C(p); }                                 \
                                                                                              \
    public:
#define ORVANE_TEXT_PROPERTY(TABLE, C, F)                       \
    Text get##F() const { return TABLE::C##_get##F(swigCPtr); } \
    void set##F(const Text& value) { TABLE::C##_set##F(swigCPtr, CText(value)); }
#define ORVANE_NUMBER_PROPERTY(TABLE, C, F, T)                               \
    T get##F() const { return static_cast<T>(TABLE::C##_get##F(swigCPtr)); } \
    void set##F(T value) { TABLE::C##_set##F(swigCPtr, value); }
#define ORVANE_BOOL_PROPERTY(TABLE, C, F)                            \
    bool get##F() const { return TABLE::C##_get##F(swigCPtr) != 0; } \
    void set##F(bool value) { TABLE::C##_set##F(swigCPtr, value ? 1 : 0); }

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

// Copies another record's values into this one; answers a view of the same record.
#define ORVANE_COPY_DATA_METHOD(TABLE, C) \
    Ptr<C> CopyData(const C& rhs) { return WrapOrNone<C>(TABLE::C##_CopyData(swigCPtr, rhs.swigCPtr), false); }

ORVANE_RECORD_CLASS_BEGIN(OrvanePINVOKE, BillingProductInfo)
ORVANE_COPY_DATA_METHOD(OrvanePINVOKE, BillingProductInfo)
ORVANE_TEXT_PROPERTY(OrvanePINVOKE, BillingProductInfo, ProductId)
ORVANE_TEXT_PROPERTY(OrvanePINVOKE, BillingProductInfo, Currency)
ORVANE_TEXT_PROPERTY(OrvanePINVOKE, BillingProductInfo, Price)
ORVANE_TEXT_PROPERTY(OrvanePINVOKE, BillingProductInfo, DisplayPrice)
ORVANE_TEXT_PROPERTY(OrvanePINVOKE, BillingProductInfo, StoreLocation)
};  // namespace Orvane
ORVANE_LIST_ENTRIES_OF(OrvanePINVOKE, BillingProductInfoVector)
using BillingProductInfoVector = KitList<BillingProductInfoVectorEntries, RecordElement<BillingProductInfo>>;
using BillingProductInfoVectorEnumerator = BillingProductInfoVector::Enumerator;

class BillingProductInfoList : public Wrapper, public std::enable_shared_from_this<BillingProductInfoList> {
public:
    BillingProductInfoList() : BillingProductInfoList(OrvanePINVOKE::new_BillingProductInfoList__SWIG_0(), true) {}
    explicit BillingProductInfoList(const BillingProductInfoList& other)
        : BillingProductInfoList(OrvanePINVOKE::new_BillingProductInfoList__SWIG_1(other.swigCPtr), true) {}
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

// One notice of the notice service. Its extras are a view that keeps the notice alive.
class NotificationInfo : public Wrapper, public std::enable_shared_from_this<NotificationInfo> {
public:
    enum Status { StatusOpened = 0, StatusSuspended = 1, StatusDeleted = 2 };
    enum Type {
        TypeForceupdate = 0,
        TypeMaintenance = 1,
        TypeUpdate = 2,
        TypeSystem = 3,
        TypePage = 4,
        TypeBanner = 5,
        TypeUnknown = 99
    };

    NotificationInfo() : NotificationInfo(OrvanePINVOKE::new_NotificationInfo__SWIG_0(), true) {}
    explicit NotificationInfo(const NotificationInfo& other)
        : NotificationInfo(OrvanePINVOKE::new_NotificationInfo__SWIG_1(other.swigCPtr), true) {}
    NotificationInfo(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}
    ORVANE_COPY_DATA_METHOD(OrvanePINVOKE, NotificationInfo)

    ORVANE_NUMBER_PROPERTY(OrvanePINVOKE, NotificationInfo, NoticeId, int64_t)
    ORVANE_NUMBER_PROPERTY(OrvanePINVOKE, NotificationInfo, Revision, int64_t)
    ORVANE_NUMBER_PROPERTY(OrvanePINVOKE, NotificationInfo, Status, Status)
    ORVANE_TEXT_PROPERTY(OrvanePINVOKE, NotificationInfo, Title)
    ORVANE_TEXT_PROPERTY(OrvanePINVOKE, NotificationInfo, Content)
    ORVANE_TEXT_PROPERTY(OrvanePINVOKE, NotificationInfo, ContentUrl)
    ORVANE_NUMBER_PROPERTY(OrvanePINVOKE, NotificationInfo, Type, Type)
    ORVANE_TEXT_PROPERTY(OrvanePINVOKE, NotificationInfo, TypeString)
    ORVANE_NUMBER_PROPERTY(OrvanePINVOKE, NotificationInfo, Format, int32_t)
    ORVANE_BOOL_PROPERTY(OrvanePINVOKE, NotificationInfo, Immediately)
    ORVANE_BOOL_PROPERTY(OrvanePINVOKE, NotificationInfo, StartupOnly)
    ORVANE_BOOL_PROPERTY(OrvanePINVOKE, NotificationInfo, Repeat)
    ORVANE_NUMBER_PROPERTY(OrvanePINVOKE, NotificationInfo, Interval, int32_t)
    ORVANE_NUMBER_PROPERTY(OrvanePINVOKE, NotificationInfo, Open, int64_t)
    ORVANE_NUMBER_PROPERTY(OrvanePINVOKE, NotificationInfo, Close, int64_t)
    ORVANE_TEXT_PROPERTY(OrvanePINVOKE, NotificationInfo, Link)
    Ptr<StringStringMap> getExtras() { return ExtrasView(OrvanePINVOKE::NotificationInfo_getExtras(swigCPtr)); }
    Ptr<StringStringMap> extras() { return ExtrasView(OrvanePINVOKE::NotificationInfo_extras(swigCPtr)); }
    void setExtras(const StringStringMap& value) {
        OrvanePINVOKE::NotificationInfo_setExtras(swigCPtr, value.handle());
    }
    int32_t getBtnType() const { return _getBtnType(); }
    void setBtnType(int32_t value) { _setBtnType(value); }
    Text getMarketAppLink() const { return _getMarketAppLink(); }
    void setMarketAppLink(const Text& value) { _setMarketAppLink(value); }

protected:
    NotificationInfo(void* cPtr, bool own, NativeDeleter deleter, std::shared_ptr<const void> keepAlive)
        : Wrapper(cPtr, own, deleter, std::move(keepAlive)) {}

private:
    static void Delete(void* p) { OrvanePINVOKE::delete_NotificationInfo(p); }
    Ptr<StringStringMap> ExtrasView(void* map) { return WrapOrNone<StringStringMap>(map, false, shared_from_this()); }
    // The kit's own fields.
    bool _getConfirmed() const { return OrvanePINVOKE::NotificationInfo__getConfirmed(swigCPtr) != 0; }
    void _setConfirmed(bool value) { OrvanePINVOKE::NotificationInfo__setConfirmed(swigCPtr, value ? 1 : 0); }
    int64_t _getMarkTime() const { return OrvanePINVOKE::NotificationInfo__getMarkTime(swigCPtr); }
    void _setMarkTime(int64_t value) { OrvanePINVOKE::NotificationInfo__setMarkTime(swigCPtr, value); }
    int32_t _getBtnType() const { return OrvanePINVOKE::NotificationInfo__getBtnType(swigCPtr); }
    void _setBtnType(int32_t value) { OrvanePINVOKE::NotificationInfo__setBtnType(swigCPtr, value); }
    Text _getMarketAppLink() const { return OrvanePINVOKE::NotificationInfo__getMarketAppLink(swigCPtr); }
    void _setMarketAppLink(const Text& value) {
        OrvanePINVOKE::NotificationInfo__setMarketAppLink(swigCPtr, CText(value));
    }
};
ORVANE_LIST_ENTRIES_OF(OrvanePINVOKE, NotificationInfoList)
using NotificationInfoList = KitList<NotificationInfoListEntries, RecordElement<NotificationInfo>>;
using NotificationInfoListEnumerator = NotificationInfoList::Enumerator;

// ---- colours and banners -----------------------------------------------------------------------------------
class RGBA_8888 : public Wrapper {
public:
    RGBA_8888() : RGBA_8888(OrvanePINVOKE::new_RGBA_8888__SWIG_0(), true) {}
    RGBA_8888(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : RGBA_8888(OrvanePINVOKE::new_RGBA_8888__SWIG_1(r, g, b, a), true) {}
    RGBA_8888(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}
#define ORVANE_CHANNEL(C)                                                           \
    uint8_t get##C() const { return OrvanePINVOKE::RGBA_8888_##C##_get(swigCPtr); } \
    void set##C(uint8_t value) { OrvanePINVOKE::RGBA_8888_##C##_set(swigCPtr, value); }
    ORVANE_CHANNEL(R)
    ORVANE_CHANNEL(G)
    ORVANE_CHANNEL(B)
    ORVANE_CHANNEL(A)
#undef ORVANE_CHANNEL
    Text toJson() const { return OrvanePINVOKE::RGBA_8888_toJson(swigCPtr); }

private:
    static void Delete(void* p) { OrvanePINVOKE::delete_RGBA_8888(p); }
};

// A record's part of class P: read as a view that keeps the record alive, written as a copy.
#define ORVANE_PART_PROPERTY(TABLE, C, F, P)                                                                \
    Ptr<P> get##F() { return WrapOrNone<P>(TABLE::C##_get##F(swigCPtr), false, this->shared_from_this()); } \
    void set##F(const Ptr<P>& value) { TABLE::C##_set##F(swigCPtr, Wrapper::getCPtr(value)); }

class NotificationBannerButtonInfo : public Wrapper, public std::enable_shared_from_this<NotificationBannerButtonInfo> {
public:
    NotificationBannerButtonInfo()
        : NotificationBannerButtonInfo(OrvanePINVOKE::new_NotificationBannerButtonInfo__SWIG_0(), true) {}
    explicit NotificationBannerButtonInfo(const NotificationBannerButtonInfo& other)
        : NotificationBannerButtonInfo(OrvanePINVOKE::new_NotificationBannerButtonInfo__SWIG_1(other.swigCPtr), true) {}
    NotificationBannerButtonInfo(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}
    ORVANE_TEXT_PROPERTY(OrvanePINVOKE, NotificationBannerButtonInfo, ButtonText)
    ORVANE_TEXT_PROPERTY(OrvanePINVOKE, NotificationBannerButtonInfo, ButtonUrl)
    ORVANE_PART_PROPERTY(OrvanePINVOKE, NotificationBannerButtonInfo, ButtonTextColor, RGBA_8888)

private:
    static void Delete(void* p) { OrvanePINVOKE::delete_NotificationBannerButtonInfo(p); }
};

// One banner: a notice with colours and up to two buttons. Its notice part is the base,
// built on the converted handle; the banner releases itself through its own entry.
class NotificationBannerInfo : public NotificationInfo {
public:
    enum NotificationBannerType {
        NotificationBannerNoButtonType = 0,
        NotificationBannerOneButtonType = 1,
        NotificationBannerTwoButtonType = 2
    };

    NotificationBannerInfo() : NotificationBannerInfo(OrvanePINVOKE::new_NotificationBannerInfo__SWIG_0(), true) {}
    explicit NotificationBannerInfo(const NotificationBannerInfo& other)
        : NotificationBannerInfo(OrvanePINVOKE::new_NotificationBannerInfo__SWIG_1(other._bannerCPtr), true) {}
    NotificationBannerInfo(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : NotificationInfo(OrvanePINVOKE::NotificationBannerInfo_SWIGUpcast(cPtr), own, nullptr, std::move(keepAlive)),
          _bannerCPtr(cPtr) {}
    ~NotificationBannerInfo() override { Release(); }
    void Dispose() override {
        Release();
        NotificationInfo::Dispose();
    }
    void* bannerHandle() const { return _bannerCPtr; }

    Text getViewId() const { return OrvanePINVOKE::NotificationBannerInfo_getViewId(_bannerCPtr); }
    void setViewId(const Text& v) { OrvanePINVOKE::NotificationBannerInfo_setViewId(_bannerCPtr, CText(v)); }
    Text getTitleText() const { return OrvanePINVOKE::NotificationBannerInfo_getTitleText(_bannerCPtr); }
    void setTitleText(const Text& v) { OrvanePINVOKE::NotificationBannerInfo_setTitleText(_bannerCPtr, CText(v)); }
    Text getDescriptionText() const { return OrvanePINVOKE::NotificationBannerInfo_getDescriptionText(_bannerCPtr); }
    void setDescriptionText(const Text& v) {
        OrvanePINVOKE::NotificationBannerInfo_setDescriptionText(_bannerCPtr, CText(v));
    }
    NotificationBannerType getBannerType() const {
        return static_cast<NotificationBannerType>(OrvanePINVOKE::NotificationBannerInfo_getBannerType(_bannerCPtr));
    }
    void setBannerType(NotificationBannerType v) {
        OrvanePINVOKE::NotificationBannerInfo_setBannerType(_bannerCPtr, v);
    }
#define ORVANE_BANNER_PART(F, P)                                                                                    \
    Ptr<P> get##F() {                                                                                               \
        return WrapOrNone<P>(OrvanePINVOKE::NotificationBannerInfo_get##F(_bannerCPtr), false, shared_from_this()); \
    }                                                                                                               \
    void set##F(const Ptr<P>& value) {                                                                              \
        OrvanePINVOKE::NotificationBannerInfo_set##F(_bannerCPtr, Wrapper::getCPtr(value));                         \
    }
    ORVANE_BANNER_PART(BackgroundColor, RGBA_8888)
    ORVANE_BANNER_PART(TitleColor, RGBA_8888)
    ORVANE_BANNER_PART(DescriptionColor, RGBA_8888)
    ORVANE_BANNER_PART(ButtonInfo1, NotificationBannerButtonInfo)
    ORVANE_BANNER_PART(ButtonInfo2, NotificationBannerButtonInfo)
#undef ORVANE_BANNER_PART

private:
    // The banner once, through its own entry; the notice part then has nothing to release.
    void Release() {
        std::lock_guard lock(_releaseLock);
        if (_bannerCPtr && swigCMemOwn) OrvanePINVOKE::delete_NotificationBannerInfo(_bannerCPtr);
        swigCMemOwn = false;
        _bannerCPtr = nullptr;
    }
    void* _bannerCPtr;
    std::mutex _releaseLock;
};
template <>
struct RecordElement<NotificationBannerInfo> {
    using Value = Ptr<NotificationBannerInfo>;
    static void* In(const Value& v) { return v ? v->bannerHandle() : nullptr; }
    static Value Out(void* address, bool copy, const std::shared_ptr<const void>& owner) {
        if (!address) return nullptr;
        return copy ? std::make_shared<NotificationBannerInfo>(address, true)
                    : std::make_shared<NotificationBannerInfo>(address, false, owner);
    }
};
ORVANE_LIST_ENTRIES_OF(OrvanePINVOKE, NotificationBannerInfoList)
using NotificationBannerInfoList = KitList<NotificationBannerInfoListEntries, RecordElement<NotificationBannerInfo>>;
using NotificationBannerInfoListEnumerator = NotificationBannerInfoList::Enumerator;

#undef ORVANE_PART_PROPERTY

// The app's latest version and store links, as the notice service knows them.
class NotificationAppInfo : public Wrapper, public std::enable_shared_from_this<NotificationAppInfo> {
public:
    NotificationAppInfo() : NotificationAppInfo(OrvanePINVOKE::new_NotificationAppInfo__SWIG_0(), true) {}
    explicit NotificationAppInfo(const NotificationAppInfo& other)
        : NotificationAppInfo(OrvanePINVOKE::new_NotificationAppInfo__SWIG_1(other.swigCPtr), true) {}
    NotificationAppInfo(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}
    ORVANE_COPY_DATA_METHOD(OrvanePINVOKE, NotificationAppInfo)
    ORVANE_TEXT_PROPERTY(OrvanePINVOKE, NotificationAppInfo, Version)
    ORVANE_TEXT_PROPERTY(OrvanePINVOKE, NotificationAppInfo, MarketAppLink)
    ORVANE_TEXT_PROPERTY(OrvanePINVOKE, NotificationAppInfo, MarketBrowserLink)
    Ptr<StringStringMap> getExtras() {
        return WrapOrNone<StringStringMap>(OrvanePINVOKE::NotificationAppInfo_getExtras(swigCPtr), false,
                                           shared_from_this());
    }
    Ptr<StringStringMap> extras() {
        return WrapOrNone<StringStringMap>(OrvanePINVOKE::NotificationAppInfo_extras(swigCPtr), false,
                                           shared_from_this());
    }
    void setExtras(const StringStringMap& value) {
        OrvanePINVOKE::NotificationAppInfo_setExtras(swigCPtr, value.handle());
    }

private:
    static void Delete(void* p) { OrvanePINVOKE::delete_NotificationAppInfo(p); }
};

// One answer of the notice service: its notices in order and the app info, both views that
// keep the answer alive.
class NotificationPayload : public Wrapper, public std::enable_shared_from_this<NotificationPayload> {
public:
    NotificationPayload() : NotificationPayload(OrvanePINVOKE::new_NotificationPayload__SWIG_0(), true) {}
    explicit NotificationPayload(const NotificationPayload& other)
        : NotificationPayload(OrvanePINVOKE::new_NotificationPayload__SWIG_1(other.swigCPtr), true) {}
    NotificationPayload(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}
    ORVANE_COPY_DATA_METHOD(OrvanePINVOKE, NotificationPayload)
    Ptr<NotificationInfoList> getNotificationInfoList() {
        return ListView(OrvanePINVOKE::NotificationPayload_getNotificationInfoList(swigCPtr));
    }
    Ptr<NotificationInfoList> notificationInfoList() {
        return ListView(OrvanePINVOKE::NotificationPayload_notificationInfoList(swigCPtr));
    }
    void setNotificationInfoList(const NotificationInfoList& value) {
        OrvanePINVOKE::NotificationPayload_setNotificationInfoList(swigCPtr, value.handle());
    }
    Ptr<NotificationAppInfo> getAppInfo() {
        return AppInfoView(OrvanePINVOKE::NotificationPayload_getAppInfo(swigCPtr));
    }
    Ptr<NotificationAppInfo> appInfo() { return AppInfoView(OrvanePINVOKE::NotificationPayload_appInfo(swigCPtr)); }
    void setAppInfo(const NotificationAppInfo& value) {
        OrvanePINVOKE::NotificationPayload_setAppInfo(swigCPtr, value.handle());
    }
    ORVANE_NUMBER_PROPERTY(OrvanePINVOKE, NotificationPayload, AddedNoticesCount, int32_t)
    ORVANE_BOOL_PROPERTY(OrvanePINVOKE, NotificationPayload, IsMaintenance)
    ORVANE_BOOL_PROPERTY(OrvanePINVOKE, NotificationPayload, IsForceUpdate)

private:
    Ptr<NotificationInfoList> ListView(void* list) {
        return WrapOrNone<NotificationInfoList>(list, false, shared_from_this());
    }
    Ptr<NotificationAppInfo> AppInfoView(void* info) {
        return WrapOrNone<NotificationAppInfo>(info, false, shared_from_this());
    }
    static void Delete(void* p) { OrvanePINVOKE::delete_NotificationPayload(p); }
};

// ---- configuration ------------------------------------------------------------------------------------------------
// What every part of the configuration shares: the owned copy, copying values in, the two
// comparisons, and views of the same record (a chained setter's answer) that keep the
// wrapper they came from, and through it the record's owner, alive.
#define ORVANE_CONFIGURATION_COMMON(C)                                                                         \
    C(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)                                   \
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}                                                 \
    Ptr<C> CopyData(const C& rhs) { return View(OrvanePINVOKE::C##_CopyData(swigCPtr, rhs.swigCPtr)); }        \
    bool Equals(const C& rhs) const { return OrvanePINVOKE::C##_Equals(swigCPtr, rhs.swigCPtr) != 0; }         \
    bool OpNotEqual(const C& rhs) const { return OrvanePINVOKE::C##_OpNotEqual(swigCPtr, rhs.swigCPtr) != 0; } \
                                                                                                               \
protected:                                                                                                     \
    Ptr<C> View(void* p) {                                                                                     \
        return WrapOrNone<C>(p, false, std::static_pointer_cast<const void>(weak_from_this().lock()));         \
    }                                                                                                          \
                                                                                                               \
private:                                                                                                       \
    static void Delete(void* p) { OrvanePINVOKE::delete_##C(p); }                                              \
                                                                                                               \
public:
// A part adds the owned native copy.
#define ORVANE_CONFIGURATION_PART(C)                                                      \
    explicit C(const C& rhs) : C(OrvanePINVOKE::new_##C##__SWIG_1(rhs.swigCPtr), true) {} \
    ORVANE_CONFIGURATION_COMMON(C)
// A chained setter F of part C taking T, calling entry C_E with the converted value V.
#define ORVANE_CHAIN_SETTER(C, F, T, E, V) \
    Ptr<C> F(T value) { return View(OrvanePINVOKE::C##_##E(swigCPtr, V)); }

class NetworkConfiguration : public Wrapper, public std::enable_shared_from_this<NetworkConfiguration> {
public:
    NetworkConfiguration() : NetworkConfiguration(OrvanePINVOKE::new_NetworkConfiguration__SWIG_0(), true) {}
    ORVANE_CONFIGURATION_PART(NetworkConfiguration)
    ORVANE_CHAIN_SETTER(NetworkConfiguration, setMaximumOperationNumber, uint16_t, setMaximumOperationNumber, value)
    ORVANE_CHAIN_SETTER(NetworkConfiguration, setMaximumCacheSize, int64_t, setMaximumCacheSize, value)
    ORVANE_CHAIN_SETTER(NetworkConfiguration, setTimeout, int32_t, setTimeout, value)
    uint16_t getMaximumOperationNumber() const {
        return OrvanePINVOKE::NetworkConfiguration_getMaximumOperationNumber(swigCPtr);
    }
    int64_t getMaximumCacheSize() const { return OrvanePINVOKE::NetworkConfiguration_getMaximumCacheSize(swigCPtr); }
    int32_t getTimeOut() const { return OrvanePINVOKE::NetworkConfiguration_getTimeOut(swigCPtr); }
    // The library's defaults, read at the first use and kept (a failed read is tried again).
    static uint16_t DEFAULT_MAX_OPERATIONS() {
        static const auto value = OrvanePINVOKE::NetworkConfiguration_DEFAULT_MAX_OPERATIONS_get();
        return value;
    }
    static int64_t DEFAULT_MAX_CACHE_BYTES() {
        static const auto value = OrvanePINVOKE::NetworkConfiguration_DEFAULT_MAX_CACHE_BYTES_get();
        return value;
    }
    static int32_t DEFAULT_TIMEOUT_SECONDS() {
        static const auto value = OrvanePINVOKE::NetworkConfiguration_DEFAULT_TIMEOUT_SECONDS_get();
        return value;
    }
};

class LogvikConfiguration : public Wrapper, public std::enable_shared_from_this<LogvikConfiguration> {
public:
    LogvikConfiguration() : LogvikConfiguration(OrvanePINVOKE::new_LogvikConfiguration__SWIG_0(), true) {}
    ORVANE_CONFIGURATION_PART(LogvikConfiguration)
    ORVANE_CHAIN_SETTER(LogvikConfiguration, setProjectName, const Text&, setProjectName, CText(value))
    ORVANE_CHAIN_SETTER(LogvikConfiguration, setServerDomain, const Text&, setServerDomain, CText(value))
    ORVANE_CHAIN_SETTER(LogvikConfiguration, setServerPort, int32_t, setServerPort, value)
    ORVANE_CHAIN_SETTER(LogvikConfiguration, setStabilityKey, const Text&, setStabilityKey, CText(value))
    Text getProjectName() const { return OrvanePINVOKE::LogvikConfiguration_getProjectName(swigCPtr); }
    Text getServerDomain() const { return OrvanePINVOKE::LogvikConfiguration_getServerDomain(swigCPtr); }
    int32_t getServerPort() const { return OrvanePINVOKE::LogvikConfiguration_getServerPort(swigCPtr); }
    Text getStabilityKey() const { return OrvanePINVOKE::LogvikConfiguration_getStabilityKey(swigCPtr); }
    Phase getApplicationPhase() const {
        return static_cast<Phase>(OrvanePINVOKE::LogvikConfiguration_getApplicationPhase(swigCPtr));
    }
};

// The configuration the kit starts with. The game keeps the one it made for the whole run;
// every setter answers a second wrapper of the same record, so a chain fills the first.
class OrvaneConfiguration : public Wrapper, public std::enable_shared_from_this<OrvaneConfiguration> {
public:
    explicit OrvaneConfiguration(const Text& appId)
        : OrvaneConfiguration(OrvanePINVOKE::new_OrvaneConfiguration(CText(appId)), true) {}
    ORVANE_CONFIGURATION_COMMON(OrvaneConfiguration)

    // Setters: those taking a text, a list or a part raise an error the library left.
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setApplicationIdentifier, const Text&, setApplicationIdentifier,
                        CText(value))
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setApplicationPhase, Phase, setApplicationPhase, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setDebugLevel, DebugLevel, setDebugLevel, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setOffLineMode, bool, setOffLineMode, value ? 1 : 0)
    // The language by number or by its code text (the code is overload 0 here).
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setUILanguage, OrvaneLanguage, setUILanguage__SWIG_1, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setUILanguage, const std::string&, setUILanguage__SWIG_0, value.c_str())
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setMZNoticeTimeoutSeconds, int32_t, setMZNoticeTimeoutSeconds, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setOvvoAdapterTimeoutSeconds, int32_t, setOvvoAdapterTimeoutSeconds, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setGuestResetTimeLimit, int32_t, setGuestResetTimeLimit, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setAllowAndroidInternalStorage, bool, setAllowAndroidInternalStorage,
                        value ? 1 : 0)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setValidHostsForBQN, const Ptr<StringList>&, setValidHostsForBQN,
                        Wrapper::getCPtr(value))
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setAuthTermOption, AuthTermOption, setAuthTermOption, value)
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setGcmProjectNumber, const Text&, _setGcmProjectNumber, CText(value))
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setNetworkConfiguration, const Ptr<NetworkConfiguration>&,
                        setNetworkConfiguration, Wrapper::getCPtr(value))
    ORVANE_CHAIN_SETTER(OrvaneConfiguration, setLogvikConfiguration, const Ptr<LogvikConfiguration>&,
                        setLogvikConfiguration, Wrapper::getCPtr(value))
    Ptr<OrvaneConfiguration> setGoogleAdapterConfiguration(const Ptr<GoogleAdapterConfiguration>& googleAdapterCfg);
    Ptr<OrvaneConfiguration> setPalvoAdapterConfiguration(const Ptr<PalvoAdapterConfiguration>& palvoAdapterCfg);

    Text getApplicationIdentifier() const {
        return OrvanePINVOKE::OrvaneConfiguration_getApplicationIdentifier(swigCPtr);
    }
    Phase getApplicationPhase() const {
        return static_cast<Phase>(OrvanePINVOKE::OrvaneConfiguration_getApplicationPhase(swigCPtr));
    }
    DebugLevel getDebugLevel() const {
        return static_cast<DebugLevel>(OrvanePINVOKE::OrvaneConfiguration_getDebugLevel(swigCPtr));
    }
    bool getOffLineMode() const { return OrvanePINVOKE::OrvaneConfiguration_getOffLineMode(swigCPtr) != 0; }
    OrvaneLanguage getUILanguage() const {
        return static_cast<OrvaneLanguage>(OrvanePINVOKE::OrvaneConfiguration_getUILanguage(swigCPtr));
    }
    Text getUILanguageByCode() const { return OrvanePINVOKE::OrvaneConfiguration_getUILanguageByCode(swigCPtr); }
    int32_t getMZNoticeTimeoutSeconds() const {
        return OrvanePINVOKE::OrvaneConfiguration_getMZNoticeTimeoutSeconds(swigCPtr);
    }
    int32_t getOvvoAdapterTimeoutSeconds() const {
        return OrvanePINVOKE::OrvaneConfiguration_getOvvoAdapterTimeoutSeconds(swigCPtr);
    }
    int32_t getGuestResetTimeLimit() const {
        return OrvanePINVOKE::OrvaneConfiguration_getGuestResetTimeLimit(swigCPtr);
    }
    bool getAllowAndroidInternalStorage() const {
        return OrvanePINVOKE::OrvaneConfiguration_getAllowAndroidInternalStorage(swigCPtr) != 0;
    }
    AuthTermOption getAuthTermOption() const {
        return static_cast<AuthTermOption>(OrvanePINVOKE::OrvaneConfiguration_getAuthTermOption(swigCPtr));
    }
    Text getGcmProjectNumber() const { return OrvanePINVOKE::OrvaneConfiguration__getGcmProjectNumber(swigCPtr); }

    // The configuration's own parts, as live views that keep the configuration alive:
    // changing one changes the configuration. The get... forms answer the native getter.
    Ptr<NetworkConfiguration> networkConfiguration() {
        return Part<NetworkConfiguration>(OrvanePINVOKE::OrvaneConfiguration_networkConfiguration(swigCPtr));
    }
    Ptr<NetworkConfiguration> getNetworkConfiguration() {
        return Part<NetworkConfiguration>(OrvanePINVOKE::OrvaneConfiguration_getNetworkConfiguration(swigCPtr));
    }
    Ptr<LogvikConfiguration> logvikConfiguration() {
        return Part<LogvikConfiguration>(OrvanePINVOKE::OrvaneConfiguration_logvikConfiguration(swigCPtr));
    }
    Ptr<LogvikConfiguration> getLogvikConfiguration() {
        return Part<LogvikConfiguration>(OrvanePINVOKE::OrvaneConfiguration_getLogvikConfiguration(swigCPtr));
    }
    Ptr<GoogleAdapterConfiguration> googleAdapterConfiguration();
    Ptr<GoogleAdapterConfiguration> getGoogleAdapterConfiguration();
    Ptr<PalvoAdapterConfiguration> palvoAdapterConfiguration();
    Ptr<PalvoAdapterConfiguration> getPalvoAdapterConfiguration();
    Ptr<StringList> getValidHostsForBQN() {
        return Part<StringList>(OrvanePINVOKE::OrvaneConfiguration_getValidHostsForBQN(swigCPtr));
    }

    // The library's defaults, read at the first use and kept (a failed read is tried again).
    static int32_t DEFAULT_MZNOTICE_TIMEOUT_SECONDS() {
        static const auto value = OrvanePINVOKE::OrvaneConfiguration_DEFAULT_MZNOTICE_TIMEOUT_SECONDS_get();
        return value;
    }
    static int32_t DEFAULT_OVVOADAPTER_TIMEOUT_SECONDS() {
        static const auto value = OrvanePINVOKE::OrvaneConfiguration_DEFAULT_OVVOADAPTER_TIMEOUT_SECONDS_get();
        return value;
    }
    static int32_t DEFAULT_GUEST_RESET_LIMIT_HOUR() {
        static const auto value = OrvanePINVOKE::OrvaneConfiguration_DEFAULT_GUEST_RESET_LIMIT_HOUR_get();
        return value;
    }

private:
    template <class P>
    Ptr<P> Part(void* p) {
        return WrapOrNone<P>(p, false, std::static_pointer_cast<const void>(shared_from_this()));
    }
};
#undef ORVANE_CHAIN_SETTER

// ---- the kit root
// ----------------------------------------------------------------------------------------------------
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
    static Ptr<OrvaneSDK> getInstance() { return WrapOrNone<OrvaneSDK>(OrvanePINVOKE::OrvaneSDK_getInstance(), false); }
    static Text SdkVersion() { return OrvanePINVOKE::OrvaneSDK__sdkVersion(); }
    // Names of the HTTP headers that carry the device and application ids.
    static Text HttpHeaderDeviceId() { return OrvanePINVOKE::OrvaneSDK_HttpHeaderDeviceId_get(); }
    static Text HttpHeaderAppId() { return OrvanePINVOKE::OrvaneSDK_HttpHeaderAppId_get(); }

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
        return OrvanePINVOKE::OrvaneSDK__to_iso8601(swigCPtr, timestamp, includeTimezone ? 1 : 0);
    }
    int64_t fromISO8601(const Text& descriptor) const {
        return OrvanePINVOKE::OrvaneSDK__from_iso8601(swigCPtr, CText(descriptor));
    }
    Text getTimeZoneName() const { return OrvanePINVOKE::OrvaneSDK__tz_name(swigCPtr); }

    static CallbackRegistry& registry();
};

// ---- services
// ------------------------------------------------------------------------------------------------------------
class Service : public Wrapper {
public:
    // A service known only by its base: both handles are the one the registry gave.
    Service(void* cPtr, bool own) : Service(cPtr, cPtr, own) {}
    // A derived service: its own handle, and the base's from the library's upcast entry.
    Service(void* serviceCPtr, void* cPtr, bool own) : Wrapper(cPtr, own, nullptr), _serviceCPtr(serviceCPtr) {}
    ServiceType type() const { return static_cast<ServiceType>(OrvanePINVOKE::Service_type(_serviceCPtr)); }
    void Dispose() override {
        _serviceCPtr = nullptr;
        Wrapper::Dispose();
    }

private:
    void* _serviceCPtr;
};

class ServiceManager : public Wrapper {
public:
    ServiceManager(void* cPtr, bool own) : Wrapper(cPtr, own, nullptr) {}
    static Ptr<ServiceManager> getInstance() {
        return WrapOrNone<ServiceManager>(OrvanePINVOKE::ServiceManager_getInstance(), false);
    }
    // The service of a type as its common base, or none when the kit has none.
    Ptr<Service> getService(ServiceType type) {
        void* address = OrvanePINVOKE::ServiceManager_getService(swigCPtr, type);
        return WrapOrNone<Service>(address, false);
    }
    // The service of class S (its static serviceType()), or none when the kit has none or
    // S names no type.
    template <class S>
    Ptr<S> getService() {
        if constexpr (requires { S::serviceType(); })
            return getService<S>(S::serviceType());
        else
            return nullptr;
    }
    // The same with the type given by the caller.
    template <class S>
    Ptr<S> getService(ServiceType type) {
        void* address = OrvanePINVOKE::ServiceManager_getService(swigCPtr, type);
        return WrapOrNone<S>(address, false);
    }
    std::vector<ServiceType> availableServices();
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

// The kit's notice service: notices and banners, the whitelist, read marks and the kit's own
// notice board window.
class MZNoticeService : public Service {
public:
    enum MZNoticeServiceType {
        MZNoticeForceUpdate = 0,
        MZNoticeMaintenance = 1,
        MZNoticeUpdate = 2,
        MZNoticeSystem = 3,
        MZNoticePage = 4,
        MZNoticeUnknown = 99
    };
    enum MZNoticeServiceBoardCategory { MZNoticeBoardNotice = 0, MZNoticeBoardHelp = 1, MZNoticeBoardTerms = 2 };
    // The codes a failed notice request carries.
    enum MZNoticeServiceError {
        MZNoticeUnknownError = -63744,
        MZNoticeInitializedError = -63745,
        MZNoticeNetworkError = -63746,
        MZNoticeServerError = -63747,
        MZNoticeParameterError = -63748,
        MZNoticeNoDataError = -63749
    };
    using GetNoticeCallbackDelegate =
        std::function<void(bool isSuccess, Ptr<NotificationPayload> payload, Ptr<Error> error)>;
    using GetBannersCallbackDelegate =
        std::function<void(bool isSuccess, Ptr<NotificationBannerInfoList> bannerInfoList, Ptr<Error> error)>;

    MZNoticeService(void* cPtr, bool own) : Service(OrvanePINVOKE::MZNoticeService_SWIGUpcast(cPtr), cPtr, own) {}
    static ServiceType serviceType() { return ServiceBQN; }

    void getNotice(bool isRequestToServer, GetNoticeCallbackDelegate callback, Via via = true);
    // Only the notices of the given types, in that order of asking.
    void getNotice(bool isRequestToServer, const std::vector<MZNoticeServiceType>& noticeTypeList,
                   GetNoticeCallbackDelegate callback, Via via = true);
    // The banners of one screen.
    void getBanners(const std::string& viewId, GetBannersCallbackDelegate callback, Via via = true);
    void markNotificationRead(int64_t notificationId, bool willShowNoticeLater) {
        OrvanePINVOKE::MZNoticeService_markNotificationRead__SWIG_0(swigCPtr, notificationId,
                                                                    willShowNoticeLater ? 1 : 0);
    }
    void markNotificationRead(int64_t notificationId) {
        OrvanePINVOKE::MZNoticeService_markNotificationRead__SWIG_1(swigCPtr, notificationId);
    }
    void showBoard(MZNoticeServiceBoardCategory category, const std::string& documentId,
                   const std::string& boardTitle) {
        OrvanePINVOKE::MZNoticeService_showBoard(swigCPtr, category, documentId.c_str(), boardTitle.c_str());
    }
    void addValidUserHosts(const Ptr<StringList>& hostList) {
        OrvanePINVOKE::MZNoticeService_addValidUserHosts(swigCPtr, Wrapper::getCPtr(hostList));
    }
    Text moduleVersion() const { return OrvanePINVOKE::MZNoticeService_moduleVersion(swigCPtr); }
    ServiceType type() const { return static_cast<ServiceType>(OrvanePINVOKE::MZNoticeService_type(swigCPtr)); }
    void setNoticeLanguage(const Text&) {}  // the kit follows its UI language
    void setDebugLevel(DebugLevel level) { OrvanePINVOKE::MZNoticeService_setDebugLevel(swigCPtr, level); }
    bool isWhiteListUser() const { return OrvanePINVOKE::MZNoticeService_isWhiteListUser(swigCPtr) != 0; }
    static CallbackRegistry& registry();
};

// The kit's log collection: single records sent to the service the configuration names.
class LogvikService : public Service {
public:
    LogvikService(void* cPtr, bool own) : Service(OrvanePINVOKE::LogvikService_SWIGUpcast(cPtr), cPtr, own) {}
    explicit LogvikService(void* cPtr) : LogvikService(cPtr, false) {}
    static ServiceType serviceType() { return ServiceLogvik; }
    ServiceType type() const { return static_cast<ServiceType>(OrvanePINVOKE::LogvikService_type(swigCPtr)); }
    void setDebugLevel(DebugLevel level) { OrvanePINVOKE::LogvikService_setDebugLevel(swigCPtr, level); }
    // Answers the service's flag: whether the record was taken.
    bool sendLogvikLog(LogvikServiceLogType logType, const Text& stabilityValue, const Text& errorCode,
                       const Text& message, const Text& location) {
        return OrvanePINVOKE::LogvikService_sendLogvikLog(swigCPtr, logType, CText(stabilityValue), CText(errorCode),
                                                          CText(message), CText(location)) != 0;
    }
};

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

class MetrovaService : public Service {
public:
    MetrovaService(void* cPtr, bool own) : Service(MetrovaPINVOKE::MetrovaService_SWIGUpcast(cPtr), cPtr, own) {}
    static ServiceType serviceType() { return ServiceMetrova; }
    static Text METROVA_MODULE_VERSION() { return MetrovaPINVOKE::MetrovaService_METROVA_MODULE_VERSION_get(); }
    int32_t getUserState() const { return MetrovaPINVOKE::MetrovaService_getUserState(swigCPtr); }
    void setUserState(int32_t state) { MetrovaPINVOKE::MetrovaService_setUserState(swigCPtr, state); }
    void trackCustomizedEvent(const Text& event, const Text& name) {
        MetrovaPINVOKE::MetrovaService_trackCustomizedEvent(swigCPtr, CText(event), CText(name));
    }
    void trackSequentialEvent(const Text& value, const Text& name) {
        MetrovaPINVOKE::MetrovaService_trackSequentialEvent__SWIG_1(swigCPtr, CText(value), CText(name));
    }
    // With extra fields (none: the short form).
    void trackSequentialEvent(const Text& value, const Text& name, const Ptr<StringStringMap>& extra) {
        MetrovaPINVOKE::MetrovaService_trackSequentialEvent__SWIG_0(swigCPtr, CText(value), CText(name),
                                                                    Wrapper::getCPtr(extra));
    }
    void sendProfile(const Text& profile, bool isUpdated) {
        MetrovaPINVOKE::MetrovaService_sendProfile(swigCPtr, CText(profile), isUpdated ? 1 : 0);
    }
    void trackPresentSentEvent(const Text& content, const Text& mid, const Text& tags) {
        MetrovaPINVOKE::MetrovaService_trackPresentSentEvent(swigCPtr, CText(content), CText(mid), CText(tags));
    }
    void trackPresentReceivedEventFromUser(const Text& content, const Text& mid, const Text& tags) {
        MetrovaPINVOKE::MetrovaService_trackPresentReceivedEventFromUser(swigCPtr, CText(content), CText(mid),
                                                                         CText(tags));
    }
    void trackPresentReceivedEventFromAdmin(const Text& content, const Text& tags) {
        MetrovaPINVOKE::MetrovaService_trackPresentReceivedEventFromAdmin(swigCPtr, CText(content), CText(tags));
    }
    void flushCustomizedEvents() { MetrovaPINVOKE::MetrovaService_flushCustomizedEvents(swigCPtr); }
    void flushSequentialEvents() { MetrovaPINVOKE::MetrovaService_flushSequentialEvents(swigCPtr); }
    void flushPresentSentEvents() { MetrovaPINVOKE::MetrovaService_flushPresentSentEvents(swigCPtr); }
    void flushPresentReceivedEvents() { MetrovaPINVOKE::MetrovaService_flushPresentReceivedEvents(swigCPtr); }
    void flushAllEvents() { MetrovaPINVOKE::MetrovaService_flushAllEvents(swigCPtr); }
    void setDebugLevel(DebugLevel level) { MetrovaPINVOKE::MetrovaService_setDebugLevel(swigCPtr, level); }
    static Text moduleVersion() { return MetrovaPINVOKE::MetrovaService__moduleVersion(); }
    // The kit drives its own start, stop and foreground changes: these change nothing.
    void startService() {}
    void stopService() {}
    void appTurningForeground() {}
    void appTurningBackground() {}
};

// The analytics module's own class: nothing but its constructor, and nothing uses it.
class Metrova {
public:
    Metrova() = default;
};

}  // namespace Orvane
