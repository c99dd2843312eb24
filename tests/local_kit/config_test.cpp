// The kit root and its configuration: a chain of setters fills the record the game made,
// parts are live views that copy and compare, start-ups answer once each, and the typed
// service lookup answers none where the kit has nothing.
#include <fstream>

#include "game/kit/kit_records.h"
#include "local_kit/kit_fixture.h"

namespace {

using namespace Orvane;
using mabrel_test::KitTest;

// A service class of a type the stand-in does not offer, and one that names no type.
struct RankingService : Service {
    RankingService(void* cPtr, bool own) : Service(cPtr, own) {}
    static ServiceType serviceType() { return ServiceRanking; }
};
struct Untyped : Service {
    Untyped(void* cPtr, bool own) : Service(cPtr, own) {}
};

TEST_F(KitTest, AChainFillsTheFirstConfigurationAndItsPartsAreLive) {
    Configure();
    auto config = std::make_shared<OrvaneConfiguration>(std::string("QZMVTA"));
    auto view = config->setApplicationPhase(StagingPhase)
                    ->setDebugLevel(DebugLevelWarn)
                    ->setOffLineMode(true)
                    ->setUILanguage(OrvaneChineseTraditional)
                    ->setGuestResetTimeLimit(48)
                    ->setOvvoAdapterTimeoutSeconds(12)
                    ->setAllowAndroidInternalStorage(true)
                    ->setAuthTermOption(UseEuropeanAuthTerm)
                    ->setGcmProjectNumber(std::string("42"));
    EXPECT_FALSE(view->ownsNative());
    EXPECT_EQ(view->handle(), config->handle());
    view.reset();
    EXPECT_EQ(config->getApplicationPhase(), StagingPhase);
    EXPECT_EQ(config->getDebugLevel(), DebugLevelWarn);
    EXPECT_TRUE(config->getOffLineMode());
    EXPECT_EQ(config->getUILanguage(), OrvaneChineseTraditional);
    EXPECT_EQ(config->getGuestResetTimeLimit(), 48);
    EXPECT_EQ(config->getOvvoAdapterTimeoutSeconds(), 12);
    EXPECT_TRUE(config->getAllowAndroidInternalStorage());
    EXPECT_EQ(config->getAuthTermOption(), UseEuropeanAuthTerm);
    EXPECT_EQ(config->getGcmProjectNumber(), "42");
    EXPECT_EQ(config->getUILanguageByCode(), "zh-Hant");
    // A code of the game's own makes the language one the kit does not name.
    config->setUILanguage(std::string("eo"));
    EXPECT_EQ(config->getUILanguage(), OrvaneUserDefinedLanguage);
    EXPECT_EQ(config->getUILanguageByCode(), "eo");

    // A part changed through its view changes the configuration, and outlives the owner's handle.
    auto network = config->networkConfiguration();
    network->setMaximumOperationNumber(4)->setTimeout(30);
    EXPECT_EQ(config->getNetworkConfiguration()->getMaximumOperationNumber(), 4);
    EXPECT_EQ(config->getNetworkConfiguration()->getTimeOut(), 30);
    NetworkConfiguration copy(*network);
    EXPECT_TRUE(copy.ownsNative());
    EXPECT_TRUE(copy.Equals(*network));
    copy.setTimeout(5);
    EXPECT_TRUE(copy.OpNotEqual(*network));
    EXPECT_EQ(network->CopyData(copy)->handle(), network->handle());
    EXPECT_EQ(config->networkConfiguration()->getTimeOut(), 5);

    auto logvik = std::make_shared<LogvikConfiguration>();
    logvik->setProjectName(std::string("client"))->setServerPort(443);
    config->setLogvikConfiguration(logvik);
    EXPECT_TRUE(config->logvikConfiguration()->Equals(*logvik));
    EXPECT_THROW(config->setLogvikConfiguration(nullptr), KitException);
    // A configuration without an application id raises the library's refusal, and leaves none.
    EXPECT_THROW(OrvaneConfiguration{Text()}, KitException);
    EXPECT_FALSE(CoreModule().Pending());

    // Whole configurations compare and copy.
    auto other = std::make_shared<OrvaneConfiguration>(std::string("OTHER"));
    EXPECT_TRUE(other->OpNotEqual(*config));
    other->CopyData(*config);
    EXPECT_TRUE(other->Equals(*config));
    EXPECT_EQ(other->getApplicationIdentifier(), "QZMVTA");
    EXPECT_GT(OrvaneConfiguration::DEFAULT_GUEST_RESET_LIMIT_HOUR(), 0);
}

TEST_F(KitTest, EachStartUpAnswersOnceAndTheRootOutlivesItsWrappers) {
    Configure();
    auto config = std::make_shared<OrvaneConfiguration>(std::string("QZMVTA"));
    auto sdk = OrvaneSDK::getInstance();
    ASSERT_TRUE(sdk);
    int first = 0, second = 0;
    sdk->initialize(config, [&](bool, Ptr<NotificationPayload>, Ptr<Error>) { ++first; });
    sdk->initialize(config, [&](bool, Ptr<NotificationPayload>, Ptr<Error>) { ++second; });
    Wait([&] { return first + second == 2; });
    for (int i = 0; i < 10; ++i) engine::Engine::Tick(1.0f / 60);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(OrvaneSDK::registry().PendingCount(), 0u);

    // Dropping a view of the root leaves the kit started; the next one works.
    sdk->Dispose();
    EXPECT_EQ(sdk->handle(), nullptr);
    auto again = OrvaneSDK::getInstance();
    EXPECT_TRUE(again->isInitialized());
    EXPECT_FALSE(OrEmpty(OrvaneSDK::HttpHeaderAppId()).empty());
    EXPECT_EQ(again->getFormatString("%Y").has_value(), true);
    std::optional<bool> online;
    again->setOnlineMode([&](bool ok, Ptr<NotificationPayload>, Ptr<Error>) { online = ok; });
    Wait([&] { return online.has_value(); });
    EXPECT_TRUE(*online);

    // Typed lookups: a type the kit lacks, and a class naming no type, give none.
    auto services = ServiceManager::getInstance();
    EXPECT_FALSE(services->getService<RankingService>());
    EXPECT_FALSE(services->getService<Untyped>());
    EXPECT_TRUE(services->getService<Untyped>(ServiceBQN));
    auto base = services->getService(ServiceLogvik);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->type(), ServiceLogvik);
    auto available = services->availableServices();
    EXPECT_NE(std::find(available.begin(), available.end(), ServicePush), available.end());
    EXPECT_EQ(std::find(available.begin(), available.end(), ServiceRanking), available.end());
}

TEST_F(KitTest, PushAnswersThroughItsOwnLayerAndRoutines) {
    Configure();
    // The version needs no service.
    EXPECT_FALSE(OrEmpty(PushService::moduleVersion()).empty());
    ASSERT_EQ(Initialize(), 0);
    auto push = ServiceManager::getInstance()->getService<PushService>();
    ASSERT_TRUE(push);
    EXPECT_EQ(push->type(), ServicePush);
    std::optional<bool> registered, day, night;
    push->registerDeviceToken([&](bool ok, Ptr<Error>) { registered = ok; });
    push->setPushStatus(PushStatusOff, [&](bool ok, Ptr<Error>) { day = ok; });
    push->setPushNightStatus(PushStatusOn, [&](bool ok, Ptr<Error>) { night = ok; });
    Wait([&] { return registered && day && night; });
    EXPECT_TRUE(*registered && *day && *night);
    EXPECT_FALSE(OrEmpty(push->getDeviceToken()).empty());
    std::optional<std::pair<PushStatus, PushStatus>> both;
    push->getPushExtendedStatus([&](bool, PushStatus s, PushStatus n, Ptr<Error>) { both.emplace(s, n); });
    Wait([&] { return both.has_value(); });
    EXPECT_EQ(both->first, PushStatusOff);
    EXPECT_EQ(both->second, PushStatusOn);

    // A refusal of the push library waits for the push layer's check, unseen by the core's.
    try {
        push->registerDeviceToken([](bool, Ptr<Error>) {}, Ptr<DeviceTokenExtra>());
        FAIL() << "no error raised";
    } catch (const KitException& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ArgumentNull);
    }
    EXPECT_FALSE(CoreModule().Pending());
    EXPECT_FALSE(PushModule().Pending());

    // The device keeps its switches across a restart.
    OrvanePINVOKE::Desktop_shutdown();
    Configure();
    ASSERT_EQ(Initialize(), 0);
    std::optional<PushStatus> kept;
    ServiceManager::getInstance()->getService<PushService>()->getPushStatus(
        [&](bool, PushStatus s, Ptr<Error>) { kept = s; });
    Wait([&] { return kept.has_value(); });
    EXPECT_EQ(*kept, PushStatusOff);
}

TEST_F(KitTest, PartsKeepWideValuesAndTheLogServiceFilesEachRecordByLevel) {
    Configure();
    NetworkConfiguration network;
    constexpr int64_t kSixGiB = int64_t{6} << 30;
    network.setMaximumCacheSize(kSixGiB)->setMaximumOperationNumber(65535);
    EXPECT_EQ(network.getMaximumCacheSize(), kSixGiB);
    EXPECT_EQ(network.getMaximumOperationNumber(), 65535);
    // A view's release leaves the part; the owner's release is once only.
    auto view = network.setTimeout(9);
    view->Dispose();
    EXPECT_EQ(network.getTimeOut(), 9);
    network.Dispose();
    EXPECT_NO_THROW(network.Dispose());
    EXPECT_EQ(network.handle(), nullptr);

    auto palvo = std::make_shared<PalvoAdapterConfiguration>("key", "secret");
    EXPECT_FALSE(palvo->isNull());
    EXPECT_TRUE(palvo->OpNotEqual(*PalvoAdapterConfiguration::Null()));

    ASSERT_EQ(Initialize(), 0);
    auto logs = ServiceManager::getInstance()->getService<LogvikService>();
    ASSERT_TRUE(logs);
    EXPECT_EQ(logs->type(), ServiceLogvik);
    EXPECT_EQ(static_cast<int>(LogvikServiceLogDebug), 2);
    EXPECT_TRUE(logs->sendLogvikLog(LogvikServiceLogDebug, std::string("StabilityCode"), std::string("E1"),
                                    std::string("boom"), std::nullopt));
    std::ifstream in(home / "collected.log");
    std::string line;
    std::getline(in, line);
    auto record = Json::parse(line);
    EXPECT_EQ(record["level"], 2);
    EXPECT_EQ(record["message"], "boom");
    EXPECT_EQ(record["location"], "");
}

}  // namespace
