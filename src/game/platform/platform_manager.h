#pragma once
// The game's single facade over the platform kit. The login screen drives the kit's
// start-up and the sign-in through it; the network client and the content loader take
// their server addresses from it; the store buys through it; the settings screen uses
// its push switches. It lives on its own object of the persistent scene until the
// restart to the login scene destroys it; the kit itself outlives it.
//
// Every kit request asks for its answer on the main thread; a failed answer is recorded
// in PlatformExtension before the caller's callback runs.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/platform/kit_library.h"

namespace Velmor::Auth {
class LoginReq;
}
namespace Velmor::Store {
class EndOfBillingPush;
}

// The kit's providers and migration answers, as the game names them.
using Orvane::AuthLoadExistingUserData;
using Orvane::AuthMigrateCurrentUserData;
using Orvane::AuthMigrationUserCancel;
using Orvane::AuthProvider;
using Orvane::AuthProviderFACEBOOK;
using Orvane::AuthProviderGoogle;
using Orvane::AuthProviderGuest;
using Orvane::AuthProviderName;
using Orvane::AuthProviderNone;
using Orvane::AuthProviderOVVO;
using Orvane::AuthProviderPalvo;
using Orvane::AuthUserDataMigrationOption;

// The last kit error, for the player.
class PlatformExtension {
public:
    static inline std::string errorMessage;
    // The note left when the kit (or its sign-in manager) is absent; not a text for the player.
    static constexpr const char* kKitAbsent = "auth is null";
    static inline int32_t errorCode = 0;
    // Records an error (none changes nothing): its code and the text of "OvvoError_<code>".
    static void Log(const Orvane::Ptr<Orvane::Error>& error);
    static void Log(int32_t code);
};

// What the game wires in: the way back to the login scene and the loading icon.
struct PlatformHooks {
    std::function<void()> restartToLogin;
    std::function<void(bool)> showLoadingIcon;
    static PlatformHooks& Get();
};

struct BillingProductInfo {
    std::string productId, currency, price, displayPrice, storeLocation;
};

// The client's copy of one of the kit's user profiles: the player's own, a friend who plays, or
// a messenger friend who does not play yet (whom only the invite messages name, by providerKey).
struct ClientProfile {
    std::string userKey;
    std::string displayName;
    std::string pictureUrl;
    AuthProvider providerId = AuthProviderNone;  // the sign-in provider of that user
    std::string providerKey;

    ClientProfile() = default;
    explicit ClientProfile(Orvane::UserProfile& profile);
};

class PlatformManager : public engine::Component {
public:
    static PlatformManager& instance();
    static PlatformManager* Existing();
    // The restart to login destroys the facade; the next access makes a new one.
    static void DestroyInstance();

    // Where the kit keeps its accounts and what it offers (server addresses, scenario).
    struct KitSettings {
        std::string home;
        Orvane::Json settings = Orvane::Json::object();
    };
    static void ConfigureKit(const KitSettings& settings);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // ---- properties, read from the kit ----------------------------------------------------------
    std::string userKey() const;
    std::string accessToken() const;
    AuthProvider providerId() const;
    std::string providerKey() const;
    std::string providerToken() const;
    bool isLogined() const { return !userKey().empty(); }
    std::string playerId() const { return userKey(); }
    std::string osVer() const;
    std::string metrovaVer() const;
    std::string languageCode() const;
    std::string GameServerUrl() const;
    std::string cdnServerUrl() const;
    // The application secret the publisher issues for the kit (32 lowercase hexadecimal
    // characters): a setting (`MABREL_KIT_APP_SECRET`), never built in; empty without it.
    static std::string appSecret();

    // ---- start-up and sign-in -----------------------------------------------------------------------
    void SetupOrvaneConfiguration();
    void SetUILanguage();
    void Initialize(std::function<void(bool)> onCompleted);
    void IsExistLoginInfo(std::function<void(bool)> onCompleted);
    void Auth(AuthProvider provider, std::function<void(bool)> onCompleted);
    void Signout(bool showMessage);
    bool IsGuestLogin(bool migration);
    void AuthMigrationOvvo(std::function<void(bool)> onCompleted);
    void RequestOrvaneResume(std::function<void(bool)> onCompleted);
    void ApplicationResume();
    void SetMetrovaInfo(Velmor::Auth::LoginReq& loginReq);

    // ---- purchases ---------------------------------------------------------------------------------
    void IABInitialize(std::function<void()> next);
    void LoadProductID(std::function<void()> next);
    void RequestProductListAsync(std::vector<std::string> ids, std::function<void()> next);
    void GetIABProductList(std::vector<std::string> ids, std::function<void(bool)> next);
    void IABPurchase(const std::string& packageId, const std::string& billingShopOrderId,
                     const std::string& billingCpId, const std::string& productId,
                     std::function<void(const std::string& returnParam)> isCompledted,
                     std::function<void(const std::string& returnParam, int32_t code)> isFailed);
    bool isPurchasePossible() const;
    engine::RoutineHandle CheckEndDate(std::function<void(bool)> next);
    void SetEndEpochMills(const Velmor::Store::EndOfBillingPush& push);
    const std::map<std::string, BillingProductInfo>& dicProduct() const { return _dicProduct; }
    void dicProduct(std::map<std::string, BillingProductInfo> products) { _dicProduct = std::move(products); }
    bool inappBillingSupported() const { return _inappBillingSupported; }
    void inappBillingSupported(bool supported) { _inappBillingSupported = supported; }
    bool readyToPurcase() const { return _readyToPurcase; }
    void readyToPurcase(bool ready) { _readyToPurcase = ready; }
    bool isEndDatePushed() const { return _isEndDatePushed; }
    static inline std::string billingCpId = "MVTA_GG";
    // The return parameter of a purchase: {"PackageId":"..","ShopOrderId":".."}.
    static std::string MakeReturnParam(const std::string& packageId, const std::string& shopOrderId);
    static inline std::function<std::string()> s_serverUrl;  // the network client's server URL

    // ---- profile, friends, push ---------------------------------------------------------------------
    void GetMyProfile(std::function<void(const std::optional<ClientProfile>&)> onSuccess);
    void GetGameFriends(std::function<void(const std::optional<std::vector<std::string>>&)> onSuccess);
    void GetNonGameFriends(std::function<void(const std::optional<std::vector<ClientProfile>>&)> onSuccess);
    // The kit's own board window: notices, help, or a legal document by its id.
    void ShowBoardWindow(Orvane::MZNoticeService::MZNoticeServiceBoardCategory category, const std::string& documentId,
                         const std::string& title);
    void RegisterPushDeviceToken();
    void SetPushStatus(bool enable, std::function<void(bool)> isCompledted = {});
    void GetPushStatus(std::function<void(bool)> isEnable);
    void SetNightPushStatus(bool enable, std::function<void(bool)> isCompledted = {});
    void GetNightPushStatus(std::function<void(bool)> isEnable);
    const std::vector<ClientProfile>& gameFriends() const { return _gameFriends; }

    // Ends the busy indicator (and its input lock) of a kit call in flight: the login calls
    // it when it gives up on a kit that never answers.
    void StopWaiting();

    // A masked form of a token for logs: its first four characters and its length.
    static std::string Mask(const std::string& token);

private:
    void OnInitialized(bool isSuccess, const Orvane::Ptr<Orvane::Error>& error, std::function<void(bool)> onCompleted);
    void OnMigrationAsked(std::function<void(AuthUserDataMigrationOption)> answer);
    engine::Routine WaitInitializing(std::function<void(bool)> onCompleted);
    engine::Routine WaitingIndicator();
    engine::Routine CatalogueRoutine(std::vector<std::string> ids, std::function<void()> next);
    engine::Routine EndDateRoutine(std::function<void(bool)> next);
    void StartWaiting();
    void LogDiagnostics() const;
    void OnCredentialsChanged(bool isSignedIn, const Orvane::Text& userKey, AuthProvider provider,
                              const Orvane::Text& providerKey, const Orvane::Text& providerToken);

    engine::RoutineHandle _requestWaiting;
    bool _isShowSignoutMessage = false;
    Orvane::Ptr<Orvane::OrvaneConfiguration> _config;
    int _resumeTimer = 0;

    std::vector<std::string> _lstProductId;
    std::map<std::string, BillingProductInfo> _dicProduct;
    bool _inappBillingSupported = false;
    bool _readyToPurcase = false;
    int _productRetryCount = 3;
    bool _catalogueRunning = false;
    bool _isEndDatePushed = false;
    int _endDateMonth = 0, _endDateDay = 0;
    int64_t _endDateMillis = 0;

    std::vector<ClientProfile> _gameFriends;
    static inline engine::Ref<PlatformManager> s_instance;
};
