// The wrapper routines through which the kit answers: each takes the operation's entry
// out of its class's registry and hands the answer on (see CallbackRegistry::Complete).
#include "game/kit/kit.h"

#include <mutex>

#include "engine/core/log.h"
#include "game/kit/kit_auth.h"
#include "game/kit/kit_records.h"

namespace Orvane {
namespace {

// An owned copy of a record handed to a callback, for the dispatcher path.
Ptr<Error> CopyError(void* error) {
    // A null record means there is no error, and it stays a null Ptr so that callbacks can test
    // for it.
    if (!error) return nullptr;
    // With false the view does not own the record, so leaving this function frees nothing of the
    // library's. Only the copy made from the view may outlast the library's call.
    Error view(error, false);
    return std::make_shared<Error>(view);
}
// Makes no copy, so the result is good only while the library's call is running. It belongs in the
// direct branch of a Complete call and must not be captured by a function that runs later.
Ptr<Error> ViewError(void* error) { return WrapOrNone<Error>(error, false); }
// Null and empty stay apart: null becomes nullopt, while "" becomes a Text that is present but has
// no characters.
Text TextOf(const char* raw) { return raw ? Text(raw) : std::nullopt; }

// The common answer (isSuccess, payload, error): the payload and the error are views inside
// the library's call, and copies of their own when the callback runs later on another thread.
template <class Payload, class Cb>
void CompletePayloadCall(CallbackRegistry& registry, int32_t isSuccess, void* payload, void* error, intptr_t context) {
    // Complete gets two ways to answer. The first lambda calls the callback with views. The second
    // is a factory: it copies the records while the library's pointers are still valid and returns
    // a function that holds nothing but those copies. Copying inside the returned function instead
    // would read records that may be gone by then.
    registry.Complete<Cb>(
        context, [&](Cb& cb) { cb(isSuccess != 0, WrapOrNone<Payload>(payload, false), ViewError(error)); },
        [&]() -> std::function<void(Cb&)> {
            // Stays null when the library sent no payload, so both paths show the callback the
            // same thing.
            Ptr<Payload> copy;
            if (payload) {
                Payload view(payload, false);
                copy = std::make_shared<Payload>(view);
            }
            auto err = CopyError(error);
            bool ok = isSuccess != 0;
            // Captured by value, unlike in the two outer lambdas: this function can run after the
            // wrapper has returned, when references to its parameters would dangle.
            return [ok, copy, err](Cb& cb) { cb(ok, copy, err); };
        });
}

// ---- the kit root ---------------------------------------------------------------------------------
// Start-up and the switch online answer alike: (isSuccess, payload, error) from the root's registry.
void CompleteRootCall(int32_t isSuccess, void* payload, void* error, intptr_t context) {
    // Both root operations look their entry up under InitializationCallbackDelegate, though
    // setOnlineMode registers a SetOnlineModeCallbackDelegate. The two delegates therefore have to
    // stay interchangeable.
    CompletePayloadCall<NotificationPayload, OrvaneSDK::InitializationCallbackDelegate>(
        OrvaneSDK::registry(), isSuccess, payload, error, context);
}
void WrapperInitializationCallback(int32_t isSuccess, void* payload, void* error, intptr_t context) {
    CompleteRootCall(isSuccess, payload, error, context);
}
void WrapperSetOnlineModeCallback(int32_t isSuccess, void* payload, void* error, intptr_t context) {
    CompleteRootCall(isSuccess, payload, error, context);
}

// ---- sign-in ------------------------------------------------------------------------------------------
void WrapperAuthManagerCallback(int32_t isSuccess, void* error, intptr_t context) {
    using Cb = AuthManager::AuthManagerCallbackDelegate;
    // Serves signIn and refresh alike. The context alone tells which call is being answered, so
    // this must use the registry in which those methods made their entries.
    AuthManager::registry().Complete<Cb>(
        context, [&](Cb& cb) { cb(isSuccess != 0, ViewError(error)); },
        [&]() -> std::function<void(Cb&)> {
            auto err = CopyError(error);
            bool ok = isSuccess != 0;
            return [ok, err](Cb& cb) { cb(ok, err); };
        });
}

// The three handlers the kit calls on its own, one of each for every AuthManager wrapper,
// and the fixed answer functions handed to the two question handlers.
struct StandingHandlers {
    // Guards all three handlers: the setters write them and the dispatched actions read them,
    // possibly on different threads.
    std::mutex lock;
    AuthManager::AuthManagerCredentialsChangedCallbackDelegate _credentialsChangedCallback;
    AuthManager::AuthResetGuestUserHandlerDelegate s_guestResetHandler;
    AuthManager::AuthUserDataMigrationHandlerDelegate s_authUserDataMigrationHandler;
};
// A local static is built on first use, and C++ makes that initialisation thread-safe, so it does
// not matter whether a setter or the library gets here first.
StandingHandlers& Handlers() {
    static StandingHandlers handlers;
    return handlers;
}

// The question arrives with neither a context nor an object, so null stands where the other
// AuthManager calls pass swigCPtr. Being a plain function with no state, it can be handed to
// whatever handler is current.
void s_guestResetCallback(bool shouldResetGuestUser) {
    OrvanePINVOKE::AuthManager__resetGuestUserHandlerCallback(nullptr, shouldResetGuestUser ? 1 : 0);
}
void s_authUserDataMigrationHandlerCallback(AuthUserDataMigrationOption option) {
    OrvanePINVOKE::AuthManager__authUserDataMigrationHandlerCallback(nullptr, option);
}

// Always answered on the main thread, with the handler stored when the action runs.
void WrapperAuthManagerCredentialsChangedCallback(int32_t isSignedIn, const char* userKey, int32_t providerId,
                                                  const char* providerKey, const char* providerToken) {
    // The library calls this through a plain function pointer, so an exception must not leave it;
    // one thrown while copying or dispatching ends here and the event is dropped.
    try {
        bool signedIn = isSignedIn != 0;
        // Taken out of the raw pointers before dispatching, because those are the library's and
        // the action runs after this routine may have returned.
        Text key = TextOf(userKey), pkey = TextOf(providerKey), token = TextOf(providerToken);
        auto provider = static_cast<AuthProvider>(providerId);
        // The [=] takes only the locals that the body names, so none of the raw parameters travel
        // with the action.
        ThreadDispatcherHelper::Dispatcher()->Dispatch([=] {
            AuthManager::AuthManagerCredentialsChangedCallbackDelegate handler;
            {
                // The handler is copied under the lock and called outside it. std::mutex is not
                // recursive, so a handler that called setCredentialsChangedCallback while the lock
                // was held would block itself.
                std::lock_guard lock(Handlers().lock);
                handler = Handlers()._credentialsChangedCallback;
            }
            // It can be empty, as a setter may have cleared it after the event was queued; the
            // event is then dropped.
            if (handler) handler(signedIn, key, provider, pkey, token);
        });
    } catch (...) {  // nothing may cross back into the library
    }
}

// With no handler the question stays unanswered; otherwise the one kept action asks it.
void WrapperAuthResetGuestUserHandler() {
    try {
        std::lock_guard lock(Handlers().lock);
        if (!Handlers().s_guestResetHandler) return;
        // The action captures nothing and looks the handler up when it runs, so a single object
        // serves every question. If the handler is replaced between the question and the run, the
        // new one is asked.
        static const std::function<void()> ask = [] {
            AuthManager::AuthResetGuestUserHandlerDelegate handler;
            {
                std::lock_guard relock(Handlers().lock);
                handler = Handlers().s_guestResetHandler;
            }
            if (handler) handler(&s_guestResetCallback);
        };
        ThreadDispatcherHelper::Dispatcher()->Dispatch(ask);
    } catch (...) {
    }
}

void WrapperAuthUserDataMigrationHandler(const char* existingUserKey) {
    try {
        // Unlike the guest question, this one carries a value, so each call needs an action of its
        // own with the key inside. The text is taken first because existingUserKey is the
        // library's pointer.
        Text key = TextOf(existingUserKey);
        std::lock_guard lock(Handlers().lock);
        if (!Handlers().s_authUserDataMigrationHandler) return;
        ThreadDispatcherHelper::Dispatcher()->Dispatch([key] {
            AuthManager::AuthUserDataMigrationHandlerDelegate handler;
            {
                std::lock_guard relock(Handlers().lock);
                handler = Handlers().s_authUserDataMigrationHandler;
            }
            // The handler gets the key, nullopt if the library sent null, and the function through
            // which to return its choice. Nothing is answered on its behalf: if it never calls
            // that function, no option reaches the library.
            if (handler) handler(key, &s_authUserDataMigrationHandlerCallback);
        });
    } catch (...) {
    }
}

// ---- billing and notices -----------------------------------------------------------------------------------
void WrapperBillingPurchaseCallback(int32_t isSuccess, const char* result, const char* returnParam, void* error,
                                    intptr_t context) {
    using Cb = BillingService::BillingPurchaseCallbackDelegate;
    // Both texts are turned into values once and shared by the two paths: the direct one refers to
    // them, the later one captures them. Only the error differs between view and copy.
    Text res = TextOf(result), param = TextOf(returnParam);
    BillingService::registry().Complete<Cb>(
        context, [&](Cb& cb) { cb(isSuccess != 0, res, param, ViewError(error)); },
        [&]() -> std::function<void(Cb&)> {
            auto err = CopyError(error);
            bool ok = isSuccess != 0;
            return [ok, res, param, err](Cb& cb) { cb(ok, res, param, err); };
        });
}

// The whole list takes the payload's place, so on the later path it is the list object that is
// copied, and the callback never sees the library's own.
void WrapperBillingProductInfoCallback(int32_t isSuccess, void* list, void* error, intptr_t context) {
    CompletePayloadCall<BillingProductInfoList, BillingService::BillingProductInfoCallbackDelegate>(
        BillingService::registry(), isSuccess, list, error, context);
}

// Answers both getNotice overloads, with and without a list of types, since they register the same
// delegate type.
void WrapperGetNoticeCallback(int32_t isSuccess, void* payload, void* error, intptr_t context) {
    CompletePayloadCall<NotificationPayload, MZNoticeService::GetNoticeCallbackDelegate>(
        MZNoticeService::registry(), isSuccess, payload, error, context);
}

// ---- push ----------------------------------------------------------------------------------------------------------
// Registration and both status setters answer (isSuccess, error).
template <class Cb>
void CompletePushCall(int32_t isSuccess, void* error, intptr_t context) {
    // Cb is a parameter because the entry must be looked up under the delegate type it was added
    // with, and that differs between registration and the status setters.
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
// Passed by both setPushStatus and setPushNightStatus. Nothing in the answer says which was meant;
// the context leads to the right callback.
void WrapperSetPushStatusCallback(int32_t isSuccess, void* error, intptr_t context) {
    CompletePushCall<PushService::SetPushStatusCallbackDelegate>(isSuccess, error, context);
}

void WrapperGetPushExtendedStatusCallback(int32_t isSuccess, int32_t status, int32_t night, void* error,
                                          intptr_t context) {
    using Cb = PushService::GetPushExtendedStatusCallbackDelegate;
    // Both numbers are cast without a range check and handed on even when isSuccess is 0, so a
    // callback should read the success flag before it relies on either status.
    auto s = static_cast<PushStatus>(status), n = static_cast<PushStatus>(night);
    PushService::registry().Complete<Cb>(
        context, [&](Cb& cb) { cb(isSuccess != 0, s, n, ViewError(error)); },
        [&]() -> std::function<void(Cb&)> {
            auto err = CopyError(error);
            bool ok = isSuccess != 0;
            return [ok, s, n, err](Cb& cb) { cb(ok, s, n, err); };
        });
}

void WrapperGetCookieStringCallback(int32_t isSuccess, const char* cookie, void* error, intptr_t context) {
    using Cb = AuthManager::GetCookieStringCallbackDelegate;
    // Converted before the paths part, so the later one holds the cookie as a value and not the
    // library's pointer.
    Text text = TextOf(cookie);
    AuthManager::registry().Complete<Cb>(
        context, [&](Cb& cb) { cb(isSuccess != 0, text, ViewError(error)); },
        [&]() -> std::function<void(Cb&)> {
            auto err = CopyError(error);
            bool ok = isSuccess != 0;
            return [ok, text, err](Cb& cb) { cb(ok, text, err); };
        });
}

void WrapperAuthPrivacyPolicyTermsCallback(intptr_t context) {
    using Cb = AuthManager::AuthPrivacyPolicyTermsCallbackDelegate;
    // With no arguments to protect, the direct and the later function do the same thing. The
    // factory still has to exist, as Complete takes both, and it wraps its lambda to give the
    // std::function type the other factories return.
    AuthManager::registry().Complete<Cb>(
        context, [](Cb& cb) { cb(); }, [] { return std::function<void(Cb&)>([](Cb& cb) { cb(); }); });
}

void WrapperGetBannersCallback(int32_t isSuccess, void* list, void* error, intptr_t context) {
    CompletePayloadCall<NotificationBannerInfoList, MZNoticeService::GetBannersCallbackDelegate>(
        MZNoticeService::registry(), isSuccess, list, error, context);
}

void WrapperGetPushStatusCallback(int32_t isSuccess, int32_t status, void* error, intptr_t context) {
    using Cb = PushService::GetPushStatusCallbackDelegate;
    // Made into a value here so that the returned function can capture it; as with the extended
    // status, it is passed on whether or not the call succeeded.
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

// Each class gets one registry shared by all its objects, built on first use. A context must be
// completed in the registry whose Add returned it, so a wrapper and the method that starts its
// operation have to name the same class.
#define ORVANE_REGISTRY_OF(C)           \
    CallbackRegistry& C::registry() {   \
        static CallbackRegistry shared; \
        return shared;                  \
    }
ORVANE_REGISTRY_OF(OrvaneSDK)
ORVANE_REGISTRY_OF(AuthManager)
ORVANE_REGISTRY_OF(BillingService)
ORVANE_REGISTRY_OF(MZNoticeService)
ORVANE_REGISTRY_OF(PushService)

std::string AuthProviderName(AuthProvider provider) {
    // There is no default case, which lets compilers that check enum switches report a provider
    // added without a name. A number with no case leaves the switch and comes back in decimal, so
    // 42 would give "42".
    switch (provider) {
        case AuthProviderNone: return "AuthProviderNone";
        case AuthProviderGuest: return "AuthProviderGuest";
        case AuthProviderFACEBOOK: return "AuthProviderFACEBOOK";
        case AuthProviderOVVO: return "AuthProviderOVVO";
        case AuthProviderPalvo: return "AuthProviderPalvo";
        case AuthProviderGoogle: return "AuthProviderGoogle";
    }
    return std::to_string(static_cast<int>(provider));
}

void OrvaneSDK::initialize(const Ptr<OrvaneConfiguration>& config, InitializationCallbackDelegate callback,
                           IThreadDispatcher* dispatcher) {
    // The entry has to exist before the library is called: an answer may come from another thread,
    // or inside the call itself, and would otherwise find no callback under its context. The other
    // methods that take a callback keep the same order.
    intptr_t context = registry().Add(std::move(callback), dispatcher);
    OrvanePINVOKE::OrvaneSDK__initialize(swigCPtr, Wrapper::getCPtr(config), &WrapperInitializationCallback, context);
}

std::vector<ServiceType> ServiceManager::availableServices() {
    // With true the wrapper owns the returned list and frees it on leaving the function, so the
    // values are copied into a plain vector first. An empty list gives an empty vector.
    IntList list(OrvanePINVOKE::ServiceManager__availableServices(swigCPtr), true);
    std::vector<ServiceType> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(static_cast<ServiceType>(list.getitem(i)));
    return out;
}

std::vector<AuthProvider> AuthManager::availableProviders() {
    IntList list(OrvanePINVOKE::AuthManager__availableProviders(swigCPtr), true);
    std::vector<AuthProvider> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(static_cast<AuthProvider>(list.getitem(i)));
    return out;
}

void AuthManager::signIn(AuthProvider providerId, AuthManagerCallbackDelegate callback, IThreadDispatcher* dispatcher) {
    // Registered in the shared AuthManager registry, so the answer finds its callback even if this
    // wrapper object is gone by then.
    intptr_t context = registry().Add(std::move(callback), dispatcher);
    OrvanePINVOKE::AuthManager__signIn(swigCPtr, providerId, &WrapperAuthManagerCallback, context);
}

void AuthManager::refresh(AuthManagerCallbackDelegate callback, IThreadDispatcher* dispatcher) {
    intptr_t context = registry().Add(std::move(callback), dispatcher);
    OrvanePINVOKE::AuthManager__refresh(swigCPtr, &WrapperAuthManagerCallback, context);
}

void AuthManager::setCredentialsChangedCallback(AuthManagerCredentialsChangedCallbackDelegate callback) {
    {
        // Stored before the library learns of the wrapper, so that the first event already finds
        // it. The store is shared, so setting a handler through one AuthManager replaces the one
        // set through another.
        std::lock_guard lock(Handlers().lock);
        Handlers()._credentialsChangedCallback = std::move(callback);
    }
    OrvanePINVOKE::AuthManager__setCredentialsChangedCallback(swigCPtr, &WrapperAuthManagerCredentialsChangedCallback);
}

void AuthManager::setAuthResetGuestUserHandler(AuthResetGuestUserHandlerDelegate resetHandler) {
    {
        // The inner block drops the lock before the library is called.
        // WrapperAuthResetGuestUserHandler takes the same lock as soon as it is called, so a
        // question asked from within the entry below would otherwise block on it.
        std::lock_guard lock(Handlers().lock);
        Handlers().s_guestResetHandler = std::move(resetHandler);
    }
    OrvanePINVOKE::AuthManager__setAuthResetGuestUserHandler(swigCPtr, &WrapperAuthResetGuestUserHandler);
}

void AuthManager::setAuthUserDataMigrationOptionHandler(AuthUserDataMigrationHandlerDelegate handler) {
    {
        std::lock_guard lock(Handlers().lock);
        // Passing an empty handler withdraws the old one: the library still gets the wrapper,
        // which then returns without asking anybody.
        Handlers().s_authUserDataMigrationHandler = std::move(handler);
    }
    OrvanePINVOKE::AuthManager__setAuthUserDataMigrationOptionHandler(swigCPtr, &WrapperAuthUserDataMigrationHandler);
}

std::string BillingErrorName(int32_t code) {
    switch (code) {
// Turns each row of the error list into a case: a row (SAMPLE, 7) becomes case 7: return "SAMPLE".
// Two rows with the same value would not compile. Codes outside the list fall through to their
// decimal text.
#define ORVANE_NAME_OF(name, value) \
    case value: return #name;
        ORVANE_BILLING_ERRORS(ORVANE_NAME_OF)
#undef ORVANE_NAME_OF
    }
    return std::to_string(code);
}

// The callback has the same type as one given to Purchase and is answered through the same
// wrapper; the context keeps the two apart.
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

// The value of texts says how many of the optional strings go to the library, counted from the
// left: 2 sends returnParam and shopOrderId. The comment is then marshalled all the same but not
// passed.
void BillingService::Purchase(int texts, const std::string& productId, const std::string& cpId,
                              const std::string& serviceUrl, BillingPurchaseCallbackDelegate callback,
                              const Text& returnParam, const Text& shopOrderId, const Text& comment, Via via) {
    // The marshalled copies live until the answer has been handed on (or the call failed).
    struct Marshals {
        SWIGStringMarshal param, order, note;
    };
    // Brace initialisation builds the three marshals in place, so they need be neither copied nor
    // moved; make_shared would have to move them in.
    std::shared_ptr<Marshals> held(
        new Marshals{SWIGStringMarshal(returnParam), SWIGStringMarshal(shopOrderId), SWIGStringMarshal(comment)});
    // The extra level lets every copy of the callback share one releasable pointer, so a reset
    // through any of them counts for all. Owners of the strings go from two (held and keep) to one
    // when Purchase returns, and to none after the answer. If the answer comes during the call,
    // held keeps them alive until the call is over.
    auto keep = std::make_shared<std::shared_ptr<Marshals>>(held);
    BillingPurchaseCallbackDelegate wrapped = [callback = std::move(callback), keep](bool ok, Text result, Text rp,
                                                                                     Ptr<Error> e) {
        // The registered wrapper is never empty, even when the caller's callback is, so the test
        // is needed here. The strings are released only after the callback has finished; if it
        // throws, they go when the wrapper itself is destroyed.
        if (callback) callback(ok, std::move(result), std::move(rp), std::move(e));
        keep->reset();
    };
    intptr_t context = registry().Add(std::move(wrapped), via.dispatcher);
    // These point into the caller's strings and are not kept by held, so they last no longer than
    // those strings do.
    const char *p = productId.c_str(), *c = cpId.c_str(), *u = serviceUrl.c_str();
    auto* done = &WrapperBillingPurchaseCallback;
    try {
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
            // Anything other than 1, 2 or 3, including 0 and negative numbers, takes the form
            // without optional strings.
            default: OrvanePINVOKE::BillingService__doPurchase__SWIG_3(swigCPtr, p, c, u, done, context); break;
        }
    } catch (...) {
        // The entry stays registered, as for every refused call, but nothing will answer
        // it: the copies go now.
        keep->reset();
        // The caller still learns of the failure. As the stack unwinds, held gives up the last
        // share and the strings are freed.
        throw;
    }
}

void MZNoticeService::getNotice(bool isRequestToServer, GetNoticeCallbackDelegate callback, Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePINVOKE::MZNoticeService__getNotice__SWIG_1(swigCPtr, isRequestToServer ? 1 : 0, &WrapperGetNoticeCallback,
                                                      context);
}

void PushService::registerDeviceToken(RegisterDeviceTokenCallbackDelegate callback, Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePushPluginPINVOKE::PushService__registerDeviceToken__SWIG_1(swigCPtr, &WrapperRegisterDeviceTokenCallback,
                                                                      context);
}

void PushService::registerDeviceToken(RegisterDeviceTokenCallbackDelegate callback, const Ptr<DeviceTokenExtra>& extras,
                                      Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    // The extras are not tied to the callback as the strings in Purchase are, so nothing here
    // keeps them alive after the call returns.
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

void OrvaneSDK::setOnlineMode(SetOnlineModeCallbackDelegate callback, IThreadDispatcher* dispatcher) {
    intptr_t context = registry().Add(std::move(callback), dispatcher);
    OrvanePINVOKE::OrvaneSDK__setOnlineMode(swigCPtr, &WrapperSetOnlineModeCallback, context);
}

Ptr<DeviceDetails> OrvaneSDK::getDeviceDetails() const {
    // With false the result is a view that does not own the details, so dropping the Ptr leaves
    // them in place. Unlike the records on the later callback path, nothing is copied, and the
    // view must not outlive the library's own record.
    return WrapOrNone<DeviceDetails>(OrvanePINVOKE::OrvaneSDK_getDeviceDetails(swigCPtr), false);
}

void AuthManager::getCookieStringForWeb(GetCookieStringCallbackDelegate callback, Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePINVOKE::AuthManager__getCookieStringForWeb(swigCPtr, &WrapperGetCookieStringCallback, context);
}

void AuthManager::showPrivacyPolicyTerms(const std::string& webCookie, AuthPrivacyPolicyTermsCallbackDelegate callback,
                                         Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePINVOKE::AuthManager__showPrivacyPolicyTerms(swigCPtr, webCookie.c_str(),
                                                       &WrapperAuthPrivacyPolicyTermsCallback, context);
}

void AuthManager::setupPrivacyPolicyTerms(const std::string& webCookie, AuthPrivacyPolicyTermsCallbackDelegate callback,
                                          Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    OrvanePINVOKE::AuthManager__setupPrivacyPolicyTerms(swigCPtr, webCookie.c_str(),
                                                        &WrapperAuthPrivacyPolicyTermsCallback, context);
}

void MZNoticeService::getNotice(bool isRequestToServer, const std::vector<MZNoticeServiceType>& noticeTypeList,
                                GetNoticeCallbackDelegate callback, Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    // The list is a local and is destroyed on return, so it is there only for the length of the
    // call. Order and duplicates are kept. An empty vector still goes out as an empty list through
    // __SWIG_0; it does not switch to the overload without types.
    IntList types;
    for (auto type : noticeTypeList) types.Add(type);
    OrvanePINVOKE::MZNoticeService__getNotice__SWIG_0(swigCPtr, isRequestToServer ? 1 : 0, Wrapper::getCPtr(&types),
                                                      &WrapperGetNoticeCallback, context);
}

void MZNoticeService::getBanners(const std::string& viewId, GetBannersCallbackDelegate callback, Via via) {
    intptr_t context = registry().Add(std::move(callback), via.dispatcher);
    // viewId is lent for the call only, while the callback waits in the registry under the
    // context.
    OrvanePINVOKE::MZNoticeService__getBanners(swigCPtr, viewId.c_str(), &WrapperGetBannersCallback, context);
}

}  // namespace Orvane
