// Sign-in as the desktop offers it: the guest and messenger accounts, kept in the kit's
// folder, their tokens, the web cookie, the privacy terms and the guest reset and data
// migration handlers.
#include "local/kit/native_services.h"

using namespace kit;

namespace {

constexpr int32_t kNotInitializedError = -61957;  // the sign-in manager: the kit is not started
constexpr int32_t kNotAuthorizedError = -61958;
constexpr int32_t kIsAuthorizingError = -61953;
constexpr int32_t kProviderNotSupportedError = -514;
constexpr int32_t kMigrationCancelledError = -62019;

void FinishSignIn(OrvaneAuthCallback done, intptr_t context, Account account) {
    {
        std::lock_guard lock(K().mutex);
        Mint(account);
        K().current = account;
        K().signingIn = false;
        K().Save();
    }
    if (done) done(1, nullptr, context);
    K().RaiseCredentials();
}

void FailAuth(OrvaneAuthCallback done, intptr_t context, int32_t code, const char* message) {
    {
        std::lock_guard lock(K().mutex);
        K().signingIn = false;
    }
    Error error{code, std::string(message)};
    if (done) done(0, &error, context);
}

}  // namespace

extern "C" {

void* Orvane_AuthManager_getInstance() { return &g_auth; }
int32_t Orvane_AuthManager_isAuthorized(void*) {
    std::lock_guard lock(K().mutex);
    return K().initialized && !K().current.accessToken.empty() ? 1 : 0;
}
int32_t Orvane_AuthManager_isAuthorizing(void*) {
    std::lock_guard lock(K().mutex);
    return K().signingIn ? 1 : 0;
}
int32_t Orvane_AuthManager_didApplyPrivacyPolicyTerms(void*) { return 1; }
void Orvane_AuthManager_signOut(void*) {
    Later([] {
        {
            std::lock_guard lock(K().mutex);
            K().current = {};
            K().Save();
        }
        K().RaiseCredentials();
    });
}
#define KIT_ACCOUNT_TEXT(GET, expr)                    \
    char* Orvane_AuthManager_##GET(void*) {            \
        std::lock_guard lock(K().mutex);               \
        const Account& a = K().current;                \
        return MakeText(Mod::Core, std::string(expr)); \
    }
KIT_ACCOUNT_TEXT(getUserKey, a.userKey)
KIT_ACCOUNT_TEXT(getProviderKey, a.providerKey)
KIT_ACCOUNT_TEXT(getProviderToken, a.providerToken)
KIT_ACCOUNT_TEXT(getAccessToken, K().initialized ? a.accessToken : std::string())
int32_t Orvane_AuthManager_getProviderId(void*) {
    std::lock_guard lock(K().mutex);
    return K().current.provider;
}
int64_t Orvane_AuthManager_getAccessTokenExpireTime(void*) {
    std::lock_guard lock(K().mutex);
    return K().current.createTime ? K().current.createTime + kTokenLifeMillis : 0;
}
int64_t Orvane_AuthManager_getAccessTokenCreatedTime(void*) {
    std::lock_guard lock(K().mutex);
    return K().current.createTime;
}
void* Orvane_AuthManager__availableProviders(void*) { return new IntList{{kProviderGuest, kProviderOvvo}}; }

void Orvane_AuthManager__signIn(void*, int32_t provider, OrvaneAuthCallback done, intptr_t context) {
    {
        std::lock_guard lock(K().mutex);
        if (K().signingIn) {
            Later([done, context] {
                Error error{kIsAuthorizingError, std::string("a sign-in is under way")};
                if (done) done(0, &error, context);
            });
            return;
        }
        K().signingIn = true;
    }
    Later([provider, done, context] {
        std::unique_lock lock(K().mutex);
        if (!K().initialized) {
            lock.unlock();
            return FailAuth(done, context, kNotInitializedError, "the kit is not started");
        }
        if (int32_t forced = K().ForcedError("signIn")) {
            lock.unlock();
            return FailAuth(done, context, forced, "sign-in failed");
        }
        if (provider == kProviderGuest) {
            auto guestAccount = [] {
                if (K().guestKey.empty()) K().guestKey = "g" + RandomHex(8);
                return Account{K().guestKey, kProviderGuest, K().guestKey};
            };
            // "resetGuest": the device's guest account is due for a reset; the game decides.
            auto ask = K().resetGuestHandler;
            if (K().guestKey.empty() || !K().settings.value("resetGuest", false) || !ask) {
                Account guest = guestAccount();
                lock.unlock();
                return FinishSignIn(done, context, guest);
            }
            K().pendingGuestReset = [done, context, guestAccount](bool reset) {
                Account guest;
                {
                    std::lock_guard relock(K().mutex);
                    if (reset) K().guestKey.clear();
                    guest = guestAccount();
                }
                FinishSignIn(done, context, guest);
            };
            lock.unlock();
            ask();
            return;
        }
        if (provider != kProviderOvvo) {
            lock.unlock();
            return FailAuth(done, context, kProviderNotSupportedError, "unsupported provider");
        }
        const Json messenger = K().settings.value("messenger", Json::object());
        Account account{messenger.value("userKey", "m_desktop_player"), kProviderOvvo,
                        messenger.value("providerKey", "ovvo_desktop_player")};
        bool fromGuest = K().current.provider == kProviderGuest && !K().current.userKey.empty();
        auto handler = K().migrationHandler;
        if (!fromGuest || !messenger.value("hasGameData", false) || !handler) {
            // A guest linking an account without game data keeps the guest's key.
            if (fromGuest) account.userKey = K().current.userKey;
            lock.unlock();
            return FinishSignIn(done, context, account);
        }
        // The messenger account already has a game: the player chooses which data to keep.
        std::string guestKey = K().current.userKey;
        K().pendingMigration = [done, context, account, guestKey](int32_t option) mutable {
            if (option == 2) return FailAuth(done, context, kMigrationCancelledError, "migration cancelled");
            if (option == 1) account.userKey = guestKey;
            FinishSignIn(done, context, account);
        };
        lock.unlock();
        handler(account.userKey.c_str());
    });
}
void Orvane_AuthManager__refresh(void*, OrvaneAuthCallback done, intptr_t context) {
    Later([done, context] {
        std::unique_lock lock(K().mutex);
        if (int32_t forced = K().ForcedError("refresh")) {
            lock.unlock();
            Error error{forced, std::string("refresh failed")};
            if (done) done(0, &error, context);
            return;
        }
        if (K().current.provider == 0) {
            lock.unlock();
            Error error{kNotAuthorizedError, std::string("not signed in")};
            if (done) done(0, &error, context);
            return;
        }
        Mint(K().current);
        lock.unlock();
        if (done) done(1, nullptr, context);
    });
}
void Orvane_AuthManager__getCookieStringForWeb(void*, OrvaneCookieCallback done, intptr_t context) {
    Later([done, context] {
        std::string cookie;
        {
            std::lock_guard lock(K().mutex);
            cookie = "orvane_user=" + K().current.userKey;
        }
        if (done) done(1, cookie.c_str(), nullptr, context);
    });
}
void Orvane_AuthManager__showPrivacyPolicyTerms(void*, const char* webCookie, OrvaneTermsCallback done,
                                                intptr_t context) {
    Guard<void>(Mod::Core, [&] {
        if (!webCookie) throw Raised{Kind::ArgumentNull, "webCookie is null", "webCookie"};
        Later([done, context] {
            if (done) done(context);
        });
    });
}
void Orvane_AuthManager__setupPrivacyPolicyTerms(void* self, const char* webCookie, OrvaneTermsCallback done,
                                                 intptr_t context) {
    Orvane_AuthManager__showPrivacyPolicyTerms(self, webCookie, done, context);
}
void Orvane_AuthManager__setCredentialsChangedCallback(void*, OrvaneCredentialsChangedCallback handler) {
    std::lock_guard lock(K().mutex);
    K().credentialsChanged = handler;
}
void Orvane_AuthManager__setAuthResetGuestUserHandler(void*, OrvaneResetGuestUserHandler handler) {
    std::lock_guard lock(K().mutex);
    K().resetGuestHandler = handler;
}
void Orvane_AuthManager__setAuthUserDataMigrationOptionHandler(void*, OrvaneMigrationHandler handler) {
    std::lock_guard lock(K().mutex);
    K().migrationHandler = handler;
}
void Orvane_AuthManager__resetGuestUserHandlerCallback(void*, int32_t shouldReset) {
    Later([shouldReset] {
        std::function<void(bool)> answer;
        {
            std::lock_guard lock(K().mutex);
            answer = std::move(K().pendingGuestReset);
            K().pendingGuestReset = nullptr;
        }
        if (answer) answer(shouldReset != 0);
    });
}
void Orvane_AuthManager__authUserDataMigrationHandlerCallback(void*, int32_t option) {
    Later([option] {
        std::function<void(int32_t)> answer;
        {
            std::lock_guard lock(K().mutex);
            answer = std::move(K().pendingMigration);
            K().pendingMigration = nullptr;
        }
        if (answer) answer(option);
    });
}

}  // extern "C"
