#pragma once
// The kit's sign-in manager: sign-in, refresh and sign-out, the account's keys and tokens,
// and the three questions and notices the kit raises on its own (credentials changed,
// guest reset, data migration), which always reach the game on the main thread.

#include "game/kit/kit.h"

namespace Orvane {

enum AuthProvider {
    AuthProviderNone = 0,
    AuthProviderFirst = 0,
    AuthProviderGuest = 1,
    AuthProviderFACEBOOK = 2,
    AuthProviderOVVO = 3,
    AuthProviderPalvo = 4,
    AuthProviderGoogle = 5,
    AuthProviderLAST = 5,
};
// The value's name as the game server receives it (0 and 5 by their first names).
std::string AuthProviderName(AuthProvider provider);

enum AuthUserDataMigrationOption {
    AuthLoadExistingUserData = 0,
    AuthMigrateCurrentUserData = 1,
    AuthMigrationUserCancel = 2,
};

class AuthManager : public Wrapper {
public:
    using AuthManagerCallbackDelegate = std::function<void(bool isSuccess, Ptr<Error> error)>;
    using AuthManagerCredentialsChangedCallbackDelegate = std::function<void(
        bool isSignedIn, Text userKey, AuthProvider providerId, Text providerKey, Text providerToken)>;
    using AuthResetGuestUserHandlerDelegate = std::function<void(std::function<void(bool shouldReset)> resetCallback)>;
    using AuthUserDataMigrationHandlerDelegate =
        std::function<void(Text existingUserKey, std::function<void(AuthUserDataMigrationOption)> callback)>;

    AuthManager(void* cPtr, bool own) : Wrapper(cPtr, own, nullptr) {}
    static Ptr<AuthManager> getInstance() {
        return WrapOrNone<AuthManager>(OrvanePINVOKE::AuthManager_getInstance(), false);
    }

    bool isAuthorized() const { return OrvanePINVOKE::AuthManager_isAuthorized(swigCPtr) != 0; }
    bool isAuthorizing() const { return OrvanePINVOKE::AuthManager_isAuthorizing(swigCPtr) != 0; }
    void signOut() { OrvanePINVOKE::AuthManager_signOut(swigCPtr); }
    Text getUserKey() const { return OrvanePINVOKE::AuthManager_getUserKey(swigCPtr); }
    AuthProvider getProviderId() const {
        return static_cast<AuthProvider>(OrvanePINVOKE::AuthManager_getProviderId(swigCPtr));
    }
    Text getProviderKey() const { return OrvanePINVOKE::AuthManager_getProviderKey(swigCPtr); }
    Text getProviderToken() const { return OrvanePINVOKE::AuthManager_getProviderToken(swigCPtr); }
    Text getAccessToken() const { return OrvanePINVOKE::AuthManager_getAccessToken(swigCPtr); }
    int64_t getAccessTokenExpireTime() const { return OrvanePINVOKE::AuthManager_getAccessTokenExpireTime(swigCPtr); }
    int64_t getAccessTokenCreatedTime() const { return OrvanePINVOKE::AuthManager_getAccessTokenCreatedTime(swigCPtr); }
    bool didApplyPrivacyPolicyTerms() const {
        return OrvanePINVOKE::AuthManager_didApplyPrivacyPolicyTerms(swigCPtr) != 0;
    }
    std::vector<AuthProvider> availableProviders();

    void signIn(AuthProvider providerId, AuthManagerCallbackDelegate callback,
                bool dispatchCallbackOnMainThread = true) {
        signIn(providerId, std::move(callback), DispatcherFor(dispatchCallbackOnMainThread));
    }
    void signIn(AuthProvider providerId, AuthManagerCallbackDelegate callback, IThreadDispatcher* dispatcher);
    void refresh(AuthManagerCallbackDelegate callback, bool dispatchCallbackOnMainThread = true) {
        refresh(std::move(callback), DispatcherFor(dispatchCallbackOnMainThread));
    }
    void refresh(AuthManagerCallbackDelegate callback, IThreadDispatcher* dispatcher);

    using CookieCallback = std::function<void(bool isSuccess, Text cookie, Ptr<Error> error)>;
    using TermsCallback = std::function<void()>;
    // The cookie that signs the player in on the kit's web pages.
    void getCookieStringForWeb(CookieCallback callback, Via via = true);
    // The terms pages: shown to read, or set up to be agreed to; the callback runs when closed.
    void showPrivacyPolicyTerms(const std::string& webCookie, TermsCallback callback, Via via = true);
    void setupPrivacyPolicyTerms(const std::string& webCookie, TermsCallback callback, Via via = true);

    // Each setter replaces the earlier handler.
    void setCredentialsChangedCallback(AuthManagerCredentialsChangedCallbackDelegate callback);
    void setAuthResetGuestUserHandler(AuthResetGuestUserHandlerDelegate resetHandler);
    void setAuthUserDataMigrationOptionHandler(AuthUserDataMigrationHandlerDelegate handler);

    static CallbackRegistry& registry();
};

}  // namespace Orvane
