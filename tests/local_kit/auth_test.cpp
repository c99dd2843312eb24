// The sign-in manager: notices of changed credentials after each sign-in and sign-out,
// reaching the handler stored when they run; failures with the manager's codes.
#include "local_kit/kit_fixture.h"

namespace {

using namespace Orvane;
using mabrel_test::KitTest;

struct Notice {
    bool signedIn;
    Text userKey;
    AuthProvider provider;
};

TEST_F(KitTest, CredentialsChangesReachTheLatestHandlerOnTheMainThread) {
    Configure();
    auto auth = AuthManager::getInstance();
    // Before the start-up: the manager's own code.
    EXPECT_EQ(SignIn(AuthProviderGuest), AuthManager::AuthManagerOrvaneSDKNotInitializedError);
    ASSERT_EQ(Initialize(), 0);

    std::vector<Notice> first, second;
    auth->setCredentialsChangedCallback(
        [&](bool in, Text key, AuthProvider provider, Text, Text) { first.push_back({in, key, provider}); });
    ASSERT_EQ(SignIn(AuthProviderGuest), 0);
    Wait([&] { return !first.empty(); });
    EXPECT_TRUE(first.back().signedIn);
    EXPECT_EQ(first.back().userKey, UserKey());
    EXPECT_EQ(first.back().provider, AuthProviderGuest);

    // A second handler replaces the first.
    auth->setCredentialsChangedCallback(
        [&](bool in, Text key, AuthProvider provider, Text, Text) { second.push_back({in, key, provider}); });
    auth->signOut();
    Wait([&] { return !second.empty(); });
    EXPECT_EQ(first.size(), 1u);
    EXPECT_FALSE(second.back().signedIn);
    EXPECT_EQ(auth->getProviderId(), AuthProviderNone);
    EXPECT_TRUE(OrEmpty(auth->getAccessToken()).empty());

    // Refresh without a sign-in fails with the manager's code; an unknown provider with the kit's.
    std::optional<int32_t> refreshed;
    auth->refresh([&](bool ok, Ptr<Error> e) { refreshed = ok ? 0 : e->getCode(); });
    Wait([&] { return refreshed.has_value(); });
    EXPECT_EQ(*refreshed, AuthManager::AuthManagerNotAuthorizedError);
    EXPECT_EQ(SignIn(AuthProviderFACEBOOK), AuthProviderNotSupportedError);

    // A success carries no error record.
    std::optional<bool> hadError;
    auth->signIn(AuthProviderGuest, [&](bool, Ptr<Error> e) { hadError = e != nullptr; });
    Wait([&] { return hadError.has_value(); });
    EXPECT_FALSE(*hadError);
    auto providers = auth->availableProviders();
    EXPECT_EQ(providers, (std::vector<AuthProvider>{AuthProviderGuest, AuthProviderOVVO}));
    EXPECT_EQ(AuthProviderName(AuthProviderLAST), "AuthProviderGoogle");
    EXPECT_EQ(AuthProviderName(AuthProviderFirst), "AuthProviderNone");
}

}  // namespace
