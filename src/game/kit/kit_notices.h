/*
 * Wraps the notice service's native objects so that callers read and change them through typed
 * methods while the data stays on the native side. A request made on MZNoticeService comes back
 * through a callback, as a NotificationPayload or a list of banners, and the caller walks from
 * there to notices, app info, colours and buttons. Each part reached this way is a view that holds
 * the wrapper it came from, so a part may outlive the caller's own pointer to the whole. Those
 * views rest on shared_from_this, so a record must be held by a shared_ptr before its parts are
 * asked for. Banners differ from the other records: they carry two handles and release themselves.
 */
#pragma once
// The kit's notice service and its records: notices, banners with their colours and
// buttons, the app's store info and the payload of one answer.

#include "game/kit/kit_record_base.h"
#include "game/kit/kit_service.h"

namespace Orvane {

// One notice of the notice service. Its extras are a view that keeps the notice alive.
class NotificationInfo : public Wrapper, public std::enable_shared_from_this<NotificationInfo> {
public:
    enum Status { StatusOpened = 0, StatusSuspended = 1, StatusDeleted = 2 };
    // Values 0 to 4 and 99 match MZNoticeServiceType below; 5, the banner, has no counterpart
    // there and so cannot be named in a getNotice type list.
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
    // Makes a second native object, released separately from the first. Being explicit, it rules
    // out silent copies such as passing a notice by value.
    explicit NotificationInfo(const NotificationInfo& other)
        : NotificationInfo(Deferred([&] { return OrvanePINVOKE::new_NotificationInfo__SWIG_1(other.swigCPtr); }),
                           true) {
        // Stands in the body because the delegated constructor has finished by then: the object
        // counts as built, so an exception leaving here still runs the destructor. The other
        // records' constructors that use Deferred follow the same order.
        RaiseDeferred();
    }
    // With own true this wrapper releases the native notice through Delete. With own false it is a
    // view, and keepAlive holds whatever object really owns the memory.
    NotificationInfo(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}
    // Gives the notice its CopyData method, which NotificationBannerInfo deletes under the same
    // name.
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
    // Uses a different native entry from getExtras, but both results pass through ExtrasView and
    // follow the same lifetime rule.
    Ptr<StringStringMap> extras() { return ExtrasView(OrvanePINVOKE::NotificationInfo_extras(swigCPtr)); }
    // Takes a reference, so there is no way to pass "no map"; to clear the extras, pass an empty
    // one.
    void setExtras(const StringStringMap& value) {
        OrvanePINVOKE::NotificationInfo_setExtras(swigCPtr, value.handle());
    }
    // The button type and market link are reached through the underscore methods below, which hold
    // the native calls; these four only make them public.
    int32_t getBtnType() const { return _getBtnType(); }
    void setBtnType(int32_t value) { _setBtnType(value); }
    Text getMarketAppLink() const { return _getMarketAppLink(); }
    void setMarketAppLink(const Text& value) { _setMarketAppLink(value); }

protected:
    // For derived records that release themselves: NotificationBannerInfo passes a null deleter
    // here, so the notice part never frees an address that belongs to the banner's entry.
    NotificationInfo(void* cPtr, bool own, NativeDeleter deleter, std::shared_ptr<const void> keepAlive)
        : Wrapper(cPtr, own, deleter, std::move(keepAlive)) {}

private:
    static void Delete(void* p) { OrvanePINVOKE::delete_NotificationInfo(p); }
    // shared_from_this is evaluated before WrapOrNone looks at the map, so a notice that no
    // shared_ptr holds, such as one on the stack, throws std::bad_weak_ptr even when the map is
    // null.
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
// Has to precede the alias, which names the NotificationInfoListEntries type it provides. Plain
// notices use the general RecordElement; banners need their own, further down.
ORVANE_LIST_ENTRIES_OF(OrvanePINVOKE, NotificationInfoList)
using NotificationInfoList = KitList<NotificationInfoListEntries, RecordElement<NotificationInfo>>;
using NotificationInfoListEnumerator = NotificationInfoList::Enumerator;

// ---- colours and banners -----------------------------------------------------------------------------------
class RGBA_8888 : public Wrapper {
public:
    RGBA_8888() : RGBA_8888(OrvanePINVOKE::new_RGBA_8888__SWIG_0(), true) {}
    // The channels are narrowed to 8 bits before the native call, so an int of 300 arrives as 300
    // - 256 = 44; clamp wider values to 0..255 first.
    RGBA_8888(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : RGBA_8888(Deferred([&] { return OrvanePINVOKE::new_RGBA_8888__SWIG_1(r, g, b, a); }), true) {
        RaiseDeferred();
    }
    // A colour read from a banner or a button is built here with own false and that record as
    // keepAlive. Setting a channel on such a view works on the record's own colour, not on a
    // separate one.
    RGBA_8888(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}
// Pastes the channel letter into both the method and the entry names: ORVANE_CHANNEL(R) gives getR
// and setR over RGBA_8888_R_get and RGBA_8888_R_set. The letter must therefore match the table's
// spelling exactly.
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

// One button of a banner: its text, its link and its text colour. Lifetimes chain through it: the
// colour view holds this button, and a button read from a banner holds the banner, so keeping just
// the colour keeps all three alive.
class NotificationBannerButtonInfo : public Wrapper, public std::enable_shared_from_this<NotificationBannerButtonInfo> {
public:
    NotificationBannerButtonInfo()
        : NotificationBannerButtonInfo(OrvanePINVOKE::new_NotificationBannerButtonInfo__SWIG_0(), true) {}
    explicit NotificationBannerButtonInfo(const NotificationBannerButtonInfo& other)
        : NotificationBannerButtonInfo(
              Deferred([&] { return OrvanePINVOKE::new_NotificationBannerButtonInfo__SWIG_1(other.swigCPtr); }), true) {
        RaiseDeferred();
    }
    // NotificationBannerInfo's button getters arrive here with own false and the banner as
    // keepAlive.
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
    // The value equals the number of buttons, 0 to 2.
    enum NotificationBannerType {
        NotificationBannerNoButtonType = 0,
        NotificationBannerOneButtonType = 1,
        NotificationBannerTwoButtonType = 2
    };

    NotificationBannerInfo() : NotificationBannerInfo(OrvanePINVOKE::new_NotificationBannerInfo__SWIG_0(), true) {}
    // Copies from the other banner's own handle, not from its notice handle, because the native
    // copy entry expects a whole banner.
    explicit NotificationBannerInfo(const NotificationBannerInfo& other)
        : NotificationBannerInfo(
              Deferred([&] { return OrvanePINVOKE::new_NotificationBannerInfo__SWIG_1(other._bannerCPtr); }), true) {
        RaiseDeferred();
    }
    // Two addresses of one native object are kept: the upcast one becomes the base's swigCPtr for
    // the notice entries, and cPtr stays in _bannerCPtr for the banner entries. They need not be
    // equal, so they must not be swapped. The base gets own, which Release reads later, but a null
    // deleter.
    NotificationBannerInfo(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : NotificationInfo(OrvanePINVOKE::NotificationBannerInfo_SWIGUpcast(cPtr), own, nullptr, std::move(keepAlive)),
          _bannerCPtr(cPtr) {}
    // Release has to run here, because the notice part's destructor comes afterwards and must find
    // nothing left to own.
    ~NotificationBannerInfo() override { Release(); }
    // The order matters: the banner's entry frees the object while its handle is still known, and
    // only then does the base drop its side. The banner methods must not be used after this, since
    // _bannerCPtr is null.
    void Dispose() override {
        Release();
        NotificationInfo::Dispose();
    }
    // The address to give to any entry that expects a banner; handle() belongs to the notice part.
    void* bannerHandle() const { return _bannerCPtr; }
    // A banner copies only as a whole, through its copy constructor: the kit has no entry
    // that copies one banner's values into another.
    Ptr<NotificationInfo> CopyData(const NotificationInfo&) = delete;

    // From here on the entries are the banner's own, so they take _bannerCPtr; the inherited
    // notice methods go on using swigCPtr.
    Text getViewId() const { return OrvanePINVOKE::NotificationBannerInfo_getViewId(_bannerCPtr); }
    void setViewId(const Text& v) { OrvanePINVOKE::NotificationBannerInfo_setViewId(_bannerCPtr, CText(v)); }
    Text getTitleText() const { return OrvanePINVOKE::NotificationBannerInfo_getTitleText(_bannerCPtr); }
    void setTitleText(const Text& v) { OrvanePINVOKE::NotificationBannerInfo_setTitleText(_bannerCPtr, CText(v)); }
    Text getDescriptionText() const { return OrvanePINVOKE::NotificationBannerInfo_getDescriptionText(_bannerCPtr); }
    void setDescriptionText(const Text& v) {
        OrvanePINVOKE::NotificationBannerInfo_setDescriptionText(_bannerCPtr, CText(v));
    }
    // The number is cast unchecked, so a switch on the result should allow for a value outside the
    // three names.
    NotificationBannerType getBannerType() const {
        return static_cast<NotificationBannerType>(OrvanePINVOKE::NotificationBannerInfo_getBannerType(_bannerCPtr));
    }
    void setBannerType(NotificationBannerType v) {
        OrvanePINVOKE::NotificationBannerInfo_setBannerType(_bannerCPtr, v);
    }
// Does the work of ORVANE_PART_PROPERTY, which cannot serve here because it passes swigCPtr, the
// notice handle. The view holds the banner through the base's shared_from_this, which shares
// ownership of the whole object and not just of its notice part.
#define ORVANE_BANNER_PART(F, P)                                                                                    \
    Ptr<P> get##F() {                                                                                               \
        return WrapOrNone<P>(OrvanePINVOKE::NotificationBannerInfo_get##F(_bannerCPtr), false, shared_from_this()); \
    }                                                                                                               \
    void set##F(const Ptr<P>& value) {                                                                              \
        OrvanePINVOKE::NotificationBannerInfo_set##F(_bannerCPtr, Wrapper::getCPtr(value));                         \
    }
    // None of these getters looks at the banner type, so a caller should check getBannerType
    // before relying on ButtonInfo1 or ButtonInfo2.
    ORVANE_BANNER_PART(BackgroundColor, RGBA_8888)
    ORVANE_BANNER_PART(TitleColor, RGBA_8888)
    ORVANE_BANNER_PART(DescriptionColor, RGBA_8888)
    ORVANE_BANNER_PART(ButtonInfo1, NotificationBannerButtonInfo)
    ORVANE_BANNER_PART(ButtonInfo2, NotificationBannerButtonInfo)
#undef ORVANE_BANNER_PART

private:
    // The banner once, through its own entry; the notice part then has nothing to release.
    void Release() {
        // Makes check, delete and reset one step, so overlapping calls cannot free the banner
        // twice. With Dispose followed by the destructor, the first pass frees and clears the
        // handle and the second finds null and does nothing.
        std::lock_guard lock(_releaseLock);
        // A view has swigCMemOwn false: nothing is freed, and the handle is merely forgotten.
        if (_bannerCPtr && swigCMemOwn) OrvanePINVOKE::delete_NotificationBannerInfo(_bannerCPtr);
        // Cleared before the base's own Dispose or destructor runs, which then sees a wrapper that
        // owns nothing.
        swigCMemOwn = false;
        _bannerCPtr = nullptr;
    }
    // The unconverted banner address; null once Release has run.
    void* _bannerCPtr;
    std::mutex _releaseLock;
};
// Tells KitList how banners cross the boundary. It must be declared before anything uses the list
// of banners, or the general RecordElement would be chosen for them.
template <>
struct RecordElement<NotificationBannerInfo> {
    using Value = Ptr<NotificationBannerInfo>;
    // Passes the banner handle, not the notice address that handle() gives; an empty pointer
    // crosses as null.
    static void* In(const Value& v) { return v ? v->bannerHandle() : nullptr; }
    // With copy true, address is an object handed over to the caller, and the new banner will
    // delete it. With copy false it still belongs to the list's side, so the banner is a view and
    // owner keeps that memory alive.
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
        : NotificationAppInfo(Deferred([&] { return OrvanePINVOKE::new_NotificationAppInfo__SWIG_1(other.swigCPtr); }),
                              true) {
        RaiseDeferred();
    }
    // The payload's app info arrives here with own false and the payload as keepAlive, so an
    // extras map read from it holds the app info, which in turn holds the payload.
    NotificationAppInfo(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}
    ORVANE_COPY_DATA_METHOD(OrvanePINVOKE, NotificationAppInfo)
    ORVANE_TEXT_PROPERTY(OrvanePINVOKE, NotificationAppInfo, Version)
    ORVANE_TEXT_PROPERTY(OrvanePINVOKE, NotificationAppInfo, MarketAppLink)
    ORVANE_TEXT_PROPERTY(OrvanePINVOKE, NotificationAppInfo, MarketBrowserLink)
    Ptr<StringStringMap> getExtras() {
        // Like the notice's extras, this needs the app info to be held by a shared_ptr, even if
        // there turns out to be no map.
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
    // Gives an independent payload whose lifetime no longer depends on the one it was copied from.
    explicit NotificationPayload(const NotificationPayload& other)
        : NotificationPayload(Deferred([&] { return OrvanePINVOKE::new_NotificationPayload__SWIG_1(other.swigCPtr); }),
                              true) {
        RaiseDeferred();
    }
    NotificationPayload(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}
    ORVANE_COPY_DATA_METHOD(OrvanePINVOKE, NotificationPayload)
    Ptr<NotificationInfoList> getNotificationInfoList() {
        return ListView(OrvanePINVOKE::NotificationPayload_getNotificationInfoList(swigCPtr));
    }
    Ptr<NotificationInfoList> notificationInfoList() {
        return ListView(OrvanePINVOKE::NotificationPayload_notificationInfoList(swigCPtr));
    }
    // Passes only the list. Nothing in this class adjusts AddedNoticesCount or the two flags to
    // match, so set them as well when building a payload by hand.
    void setNotificationInfoList(const NotificationInfoList& value) {
        OrvanePINVOKE::NotificationPayload_setNotificationInfoList(swigCPtr, value.handle());
    }
    // The result is none when the kit gives no app info, so check it before use.
    Ptr<NotificationAppInfo> getAppInfo() {
        return AppInfoView(OrvanePINVOKE::NotificationPayload_getAppInfo(swigCPtr));
    }
    Ptr<NotificationAppInfo> appInfo() { return AppInfoView(OrvanePINVOKE::NotificationPayload_appInfo(swigCPtr)); }
    void setAppInfo(const NotificationAppInfo& value) {
        OrvanePINVOKE::NotificationPayload_setAppInfo(swigCPtr, value.handle());
    }
    // Read from the kit and not worked out here from the list, so the count need not equal the
    // list's size.
    ORVANE_NUMBER_PROPERTY(OrvanePINVOKE, NotificationPayload, AddedNoticesCount, int32_t)
    ORVANE_BOOL_PROPERTY(OrvanePINVOKE, NotificationPayload, IsMaintenance)
    ORVANE_BOOL_PROPERTY(OrvanePINVOKE, NotificationPayload, IsForceUpdate)

private:
    // Shared by both list getters so that they cannot differ in lifetime: the view owns nothing
    // and holds this payload, which must itself be held by a shared_ptr.
    Ptr<NotificationInfoList> ListView(void* list) {
        return WrapOrNone<NotificationInfoList>(list, false, shared_from_this());
    }
    Ptr<NotificationAppInfo> AppInfoView(void* info) {
        return WrapOrNone<NotificationAppInfo>(info, false, shared_from_this());
    }
    static void Delete(void* p) { OrvanePINVOKE::delete_NotificationPayload(p); }
};

// The kit's notice service: notices and banners, the whitelist, read marks and the kit's own
// notice board window.
class MZNoticeService : public Service {
public:
    // These numbers cross to the kit unchanged in getNotice's type list, so they must keep the
    // kit's values.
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
        // The codes run downwards one by one, from -63744 to -63749, so a range check needs the
        // last name as its lower bound.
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

    // As with the other services, the base receives both the upcast address and the original one.
    MZNoticeService(void* cPtr, bool own) : Service(OrvanePINVOKE::MZNoticeService_SWIGUpcast(cPtr), cPtr, own) {}
    // A fixed value that needs no object, whereas type() asks the kit through the handle.
    static ServiceType serviceType() { return ServiceBQN; }

    // Returns at once with no result of its own; success, payload and error all come through the
    // callback.
    void getNotice(bool isRequestToServer, GetNoticeCallbackDelegate callback, Via via = true);
    // Only the notices of the given types, in that order of asking.
    void getNotice(bool isRequestToServer, const std::vector<MZNoticeServiceType>& noticeTypeList,
                   GetNoticeCallbackDelegate callback, Via via = true);
    // The banners of one screen.
    void getBanners(const std::string& viewId, GetBannersCallbackDelegate callback, Via via = true);
    // The two forms use separate entries. The short one passes no flag at all, so what happens
    // then is the kit's choice and not a false filled in here.
    void markNotificationRead(int64_t notificationId, bool willShowNoticeLater) {
        OrvanePINVOKE::MZNoticeService_markNotificationRead__SWIG_0(swigCPtr, notificationId,
                                                                    willShowNoticeLater ? 1 : 0);
    }
    void markNotificationRead(int64_t notificationId) {
        OrvanePINVOKE::MZNoticeService_markNotificationRead__SWIG_1(swigCPtr, notificationId);
    }
    // Both texts are plain strings, so an empty one crosses as an empty text and never as none.
    void showBoard(MZNoticeServiceBoardCategory category, const std::string& documentId,
                   const std::string& boardTitle) {
        OrvanePINVOKE::MZNoticeService_showBoard(swigCPtr, category, documentId.c_str(), boardTitle.c_str());
    }
    void addValidUserHosts(const Ptr<StringList>& hostList) {
        OrvanePINVOKE::MZNoticeService_addValidUserHosts(swigCPtr, Wrapper::getCPtr(hostList));
    }
    // Needs an instance, unlike MetrovaService's static method of the same name.
    Text moduleVersion() const { return OrvanePINVOKE::MZNoticeService_moduleVersion(swigCPtr); }
    ServiceType type() const override {
        return static_cast<ServiceType>(OrvanePINVOKE::MZNoticeService_type(swigCPtr));
    }
    void setNoticeLanguage(const Text&) {}  // the kit follows its UI language
    void setDebugLevel(DebugLevel level) { OrvanePINVOKE::MZNoticeService_setDebugLevel(swigCPtr, level); }
    // Asked of the kit each time and not remembered here, so the answer may change between calls.
    bool isWhiteListUser() const { return OrvanePINVOKE::MZNoticeService_isWhiteListUser(swigCPtr) != 0; }
    // Public because the answer routines in the .cpp are free functions and need it to find the
    // waiting callback.
    static CallbackRegistry& registry();
};

}  // namespace Orvane
