#pragma once
// The kit's sign-in manager: sign-in, refresh and sign-out, the account's keys and tokens,
// and the three questions and notices the kit raises on its own (credentials changed,
// guest reset, data migration), which always reach the game on the main thread.

#include "game/kit/kit_enums.h"
#include "game/kit/kit_record_base.h"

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

// Codes of the kit's sign-in failures beside the manager's own (AuthManager::AuthManagerError).
enum CredentialsProviderError {
    CredentialsProviderAlreadyAuthorizingError = -61984,
    CredentialsProviderFailedToChangeProviderError = -61985,
    CredentialsProviderAuthAdapterUnavailableError = -61986,
    CredentialsProviderAuthAdapterFailedError = -62080,
    CredentialsProviderAuthAdapterUserCanceledError = -62081,
};
enum IdentityProviderError {
    IdentityProviderAlreadyAuthorizingError = -62016,
    IdentityProviderInvalidProviderError = -62017,
    IdentityProviderInvalidAccessTokenError = -62018,
    IdentityProviderUserCanceledMigrationError = -62019,
};
enum AuthError {
    AuthInvalidRequestParameterError = -512,
    AuthProviderNotSupportedError = -514,
    AuthServerInternalError = -515,
    AuthenticationProviderAccessTokenExpiredError = -528,
    AuthenticationProviderInvalidAccessTokenError = -529,
    AuthenticationAccessTokenExpiredError = -531,
    AuthenticationProviderChangeFailedError = -532,
    AuthenticationProviderTokenNotRefreshable = -533,
    AuthenticationResetLimitNotReachedError = -534,
    AuthorizationAccessTokenPurgedError = -544,
    AuthorizationInvalidAccessTokenError = -545,
    AuthorizationAccessTokenExpiredError = -546,
};

enum AuthUserDataMigrationOption {
    AuthLoadExistingUserData = 0,
    AuthMigrateCurrentUserData = 1,
    AuthMigrationUserCancel = 2,
};

class AuthManager : public Wrapper {
public:
    enum AuthManagerError {
        AuthManagerCredentialProviderNotInitializedError = -61952,
        AuthManagerIsAuthorizingError = -61953,
        AuthManagerTermsRejectedError = -61954,
        AuthManagerResetGuestUserLimitedError = -61955,
        AuthManagerResetGuestUserFailedError = -61956,
        AuthManagerOrvaneSDKNotInitializedError = -61957,
        AuthManagerNotAuthorizedError = -61958,
    };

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

    using GetCookieStringCallbackDelegate = std::function<void(bool isSuccess, Text cookieString, Ptr<Error> error)>;
    using AuthPrivacyPolicyTermsCallbackDelegate = std::function<void()>;
    // The cookie that signs the player in on the kit's web pages.
    void getCookieStringForWeb(GetCookieStringCallbackDelegate callback, Via via = true);
    // The terms pages: shown to read, or set up to be agreed to; the callback runs when closed.
    void showPrivacyPolicyTerms(const std::string& webCookie, AuthPrivacyPolicyTermsCallbackDelegate callback,
                                Via via = true);
    void setupPrivacyPolicyTerms(const std::string& webCookie, AuthPrivacyPolicyTermsCallbackDelegate callback,
                                 Via via = true);

    // Each setter replaces the earlier handler.
    void setCredentialsChangedCallback(AuthManagerCredentialsChangedCallbackDelegate callback);
    void setAuthResetGuestUserHandler(AuthResetGuestUserHandlerDelegate resetHandler);
    void setAuthUserDataMigrationOptionHandler(AuthUserDataMigrationHandlerDelegate handler);
    // The two questions answered through this wrapper's own handle (the game answers through
    // the functions handed to its handlers instead).
    void _resetGuestUserHandlerCallback(bool shouldResetGuestUser) {
        OrvanePINVOKE::AuthManager__resetGuestUserHandlerCallback(swigCPtr, shouldResetGuestUser ? 1 : 0);
    }
    void _authUserDataMigrationHandlerCallback(AuthUserDataMigrationOption option) {
        OrvanePINVOKE::AuthManager__authUserDataMigrationHandlerCallback(swigCPtr, option);
    }

    static CallbackRegistry& registry();
};

}  // namespace Orvane
