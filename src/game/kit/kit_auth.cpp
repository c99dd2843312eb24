// The sign-in manager's answers, and the three handlers the kit calls on its own.
#include "game/kit/kit_auth.h"

#include <mutex>

#include "game/kit/kit_answers.h"

namespace Orvane {
namespace {

using namespace answers;

void WrapperAuthManagerCallback(int32_t isSuccess, void* error, intptr_t context) {
    using Cb = AuthManager::AuthManagerCallbackDelegate;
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
    std::mutex lock;
    AuthManager::AuthManagerCredentialsChangedCallbackDelegate _credentialsChangedCallback;
    AuthManager::AuthResetGuestUserHandlerDelegate s_guestResetHandler;
    AuthManager::AuthUserDataMigrationHandlerDelegate s_authUserDataMigrationHandler;
};
StandingHandlers& Handlers() {
    static StandingHandlers handlers;
    return handlers;
}

void s_guestResetCallback(bool shouldResetGuestUser) {
    OrvanePINVOKE::AuthManager__resetGuestUserHandlerCallback(nullptr, shouldResetGuestUser ? 1 : 0);
}
void s_authUserDataMigrationHandlerCallback(AuthUserDataMigrationOption option) {
    OrvanePINVOKE::AuthManager__authUserDataMigrationHandlerCallback(nullptr, option);
}

// Always answered on the main thread, with the handler stored when the action runs.
void WrapperAuthManagerCredentialsChangedCallback(int32_t isSignedIn, const char* userKey, int32_t providerId,
                                                  const char* providerKey, const char* providerToken) {
    try {
        bool signedIn = isSignedIn != 0;
        Text key = TextOf(userKey), pkey = TextOf(providerKey), token = TextOf(providerToken);
        auto provider = static_cast<AuthProvider>(providerId);
        ThreadDispatcherHelper::Dispatcher()->Dispatch([=] {
            AuthManager::AuthManagerCredentialsChangedCallbackDelegate handler;
            {
                std::lock_guard lock(Handlers().lock);
                handler = Handlers()._credentialsChangedCallback;
            }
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
        Text key = TextOf(existingUserKey);
        std::lock_guard lock(Handlers().lock);
        if (!Handlers().s_authUserDataMigrationHandler) return;
        ThreadDispatcherHelper::Dispatcher()->Dispatch([key] {
            AuthManager::AuthUserDataMigrationHandlerDelegate handler;
            {
                std::lock_guard relock(Handlers().lock);
                handler = Handlers().s_authUserDataMigrationHandler;
            }
            if (handler) handler(key, &s_authUserDataMigrationHandlerCallback);
        });
    } catch (...) {
    }
}

void WrapperGetCookieStringCallback(int32_t isSuccess, const char* cookie, void* error, intptr_t context) {
    using Cb = AuthManager::GetCookieStringCallbackDelegate;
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
    AuthManager::registry().Complete<Cb>(
        context, [](Cb& cb) { cb(); }, [] { return std::function<void(Cb&)>([](Cb& cb) { cb(); }); });
}

}  // namespace

CallbackRegistry& AuthManager::registry() {
    static CallbackRegistry shared;
    return shared;
}

std::string AuthProviderName(AuthProvider provider) {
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

std::vector<AuthProvider> AuthManager::availableProviders() {
    IntList list(OrvanePINVOKE::AuthManager__availableProviders(swigCPtr), true);
    std::vector<AuthProvider> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(static_cast<AuthProvider>(list.getitem(i)));
    return out;
}

void AuthManager::signIn(AuthProvider providerId, AuthManagerCallbackDelegate callback, IThreadDispatcher* dispatcher) {
    intptr_t context = registry().Add(std::move(callback), dispatcher);
    OrvanePINVOKE::AuthManager__signIn(swigCPtr, providerId, &WrapperAuthManagerCallback, context);
}

void AuthManager::refresh(AuthManagerCallbackDelegate callback, IThreadDispatcher* dispatcher) {
    intptr_t context = registry().Add(std::move(callback), dispatcher);
    OrvanePINVOKE::AuthManager__refresh(swigCPtr, &WrapperAuthManagerCallback, context);
}

void AuthManager::setCredentialsChangedCallback(AuthManagerCredentialsChangedCallbackDelegate callback) {
    {
        std::lock_guard lock(Handlers().lock);
        Handlers()._credentialsChangedCallback = std::move(callback);
    }
    OrvanePINVOKE::AuthManager__setCredentialsChangedCallback(swigCPtr, &WrapperAuthManagerCredentialsChangedCallback);
}

void AuthManager::setAuthResetGuestUserHandler(AuthResetGuestUserHandlerDelegate resetHandler) {
    {
        std::lock_guard lock(Handlers().lock);
        Handlers().s_guestResetHandler = std::move(resetHandler);
    }
    OrvanePINVOKE::AuthManager__setAuthResetGuestUserHandler(swigCPtr, &WrapperAuthResetGuestUserHandler);
}

void AuthManager::setAuthUserDataMigrationOptionHandler(AuthUserDataMigrationHandlerDelegate handler) {
    {
        std::lock_guard lock(Handlers().lock);
        Handlers().s_authUserDataMigrationHandler = std::move(handler);
    }
    OrvanePINVOKE::AuthManager__setAuthUserDataMigrationOptionHandler(swigCPtr, &WrapperAuthUserDataMigrationHandler);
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

}  // namespace Orvane
