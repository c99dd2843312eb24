// The messenger provider's graph interface, the generic graph queries and the kit calls
// the facade makes besides sign-in: online mode, cookies and terms, banners, the guest
// reset question, push extras and analytics.
#include <chrono>
#include <ctime>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/core/preferences.h"
#include "game/kit/kit_records.h"
#include "game/platform/attribution_manager.h"
#include "local_kit/kit_fixture.h"

namespace {

using namespace Orvane;
using mabrel_test::KitTest;

const Json kMessenger = {
    {"messenger", {{"userKey", "m_1"}, {"providerKey", "p_1"}, {"name", "Rin"}}},
    {"friends", {{{"userKey", "m_2"}, {"providerKey", "p_2"}, {"name", "Tavi"}}}},
    {"nonGameFriends", {{{"providerKey", "p_8"}, {"name", "Oli"}}, {{"providerKey", "p_9"}, {"name", "Mae"}}}},
    {"banners",
     {{{"viewId", "lobby"}, {"title", "Spring"}, {"buttons", {{{"text", "Go"}, {"url", "https://example.invalid/a"}}}}},
      {{"viewId", "store"}, {"title", "Sale"}}}}};

TEST_F(KitTest, TheMessengerInterfaceExistsOnlyForAMessengerAccount) {
    Configure(kMessenger);
    ASSERT_EQ(Initialize(), 0);
    auto graph = ServiceManager::getInstance()->getService<GraphService>();
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->type(), ServiceGraph);
    // Each refused lookup says why in the log.
    std::vector<std::string> logged;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) logged.emplace_back(text);
    });
    EXPECT_EQ(graph->getGraphInterface<OvvoProviderGraphInterface>(), nullptr);  // nobody signed in
    ASSERT_EQ(SignIn(AuthProviderGuest), 0);
    EXPECT_EQ(graph->getGraphInterface<OvvoProviderGraphInterface>(), nullptr);  // a guest: not consistent
    EXPECT_EQ(graph->getGraphInterface<GraphProvider>(), nullptr);               // no provider of its own
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(logged,
              (std::vector<std::string>{"Native handle of current graph provider is null!",
                                        "provider type is not consistent: AuthProviderOVVO != AuthProviderGuest",
                                        "Cannot GetMethod 'ProviderId' from Orvane::GraphProvider"}));
    EXPECT_EQ(OvvoProviderGraphInterface::ProviderId(), AuthProviderOVVO);

    ASSERT_EQ(SignIn(AuthProviderOVVO), 0);
    auto ovvo = graph->getGraphInterface<OvvoProviderGraphInterface>();
    ASSERT_TRUE(ovvo);
    EXPECT_FALSE(ovvo->ownsNative());
    EXPECT_EQ(ovvo->providerId(), AuthProviderOVVO);

    // Its queries are answered through the generic interfaces' registries.
    Ptr<GraphProfileResponse> page, others;
    Ptr<GraphKeyResponse> keys;
    ovvo->getGameFriends([&](bool, bool, Ptr<GraphProfileResponse> r, Ptr<Error>) { page = r; }, 0, 10, true);
    ovvo->getNonGameFriends([&](bool, bool, Ptr<GraphProfileResponse> r, Ptr<Error>) { others = r; }, 1, true);
    graph->getGraphInterface<GameFriendsGraphInterface>()->getGameFriendUserKeys(
        [&](bool, bool, Ptr<GraphKeyResponse> r, Ptr<Error>) { keys = r; });
    Wait([&] { return page && others && keys; });
    EXPECT_EQ(page->total(), 1);
    ASSERT_EQ(page->userProfiles()->Count(), 1);
    EXPECT_EQ(page->userProfiles()->getitem(0)->getDisplayName(), "Tavi");
    EXPECT_EQ(others->total(), 2);
    EXPECT_EQ(others->offset(), 1);
    ASSERT_EQ(others->count(), 1);
    EXPECT_EQ(others->userProfiles()->getitem(0)->getDisplayName(), "Mae");
    EXPECT_EQ(keys->userKeys()->getitem(0), "m_2");
    // An answer for which the library hands no list (here a released one) reads none, not an
    // empty list; the library's report of the missing answer is taken off the thread.
    auto released = std::make_shared<GraphKeyResponse>();
    released->setTotal(7);
    released->setOffset(2);
    EXPECT_EQ(released->total(), 7);
    EXPECT_EQ(released->offset(), 2);
    released->Dispose();
    EXPECT_EQ(released->userKeys(), nullptr);
    GraphModule().Retrieve();

    // A message reaches the receivers' provider keys.
    std::optional<bool> sent;
    auto receivers = std::make_shared<StringList>(std::vector<Text>{std::string("p_2")});
    ovvo->sendMessage(GraphEventInvitation, receivers, R"({"text":"come"})", [&](bool ok, Ptr<Error>) { sent = ok; });
    Wait([&] { return sent.has_value(); });
    EXPECT_TRUE(*sent);
    std::ifstream log(home / "messages.log");
    std::string line;
    std::getline(log, line);
    EXPECT_NE(line.find("message 1 channel 0 to p_2"), std::string::npos) << line;
    // A missing list is refused by the library and raised to the caller.
    EXPECT_THROW(ovvo->sendMessage(GraphEventPresent, nullptr, "{}", [](bool, Ptr<Error>) {}), KitException);

    ovvo->Dispose();
    ovvo->Dispose();  // only the handles go
    EXPECT_EQ(ovvo->handle(), nullptr);
}

TEST_F(KitTest, ProfilesByKeyAndTheCallsBesideSignIn) {
    Configure(kMessenger);
    ASSERT_EQ(Initialize(), 0);
    auto sdk = OrvaneSDK::getInstance();
    std::optional<bool> online;
    sdk->setOnlineMode([&](bool ok, Ptr<NotificationPayload>, Ptr<Error>) { online = ok; });
    Wait([&] { return online.has_value(); });
    EXPECT_TRUE(*online);
    auto device = sdk->getDeviceDetails();
    ASSERT_TRUE(device);
    EXPECT_FALSE(OrEmpty(device->getPlatform()).empty());

    ASSERT_EQ(SignIn(AuthProviderOVVO), 0);
    auto graph = ServiceManager::getInstance()->getService<GraphService>();
    Ptr<UserProfileList> found;
    graph->getUserProfiles(std::make_shared<StringList>(std::vector<Text>{std::string("m_2")}),
                           [&](bool, bool, Ptr<UserProfileList> list, Ptr<Error>) { found = list; });
    Wait([&] { return found != nullptr; });
    ASSERT_EQ(found->Count(), 1);
    EXPECT_EQ(found->getitem(0)->getProviderKey(), "p_2");

    auto auth = AuthManager::getInstance();
    Text cookie;
    auth->getCookieStringForWeb([&](bool, Text c, Ptr<Error>) { cookie = c; });
    Wait([&] { return cookie.has_value(); });
    EXPECT_NE(cookie->find("m_1"), std::string::npos);
    bool closed = false;
    auth->showPrivacyPolicyTerms(*cookie, [&] { closed = true; });
    Wait([&] { return closed; });

    // Banners of one screen, with their buttons; parts are views that keep the banner alive.
    auto notices = ServiceManager::getInstance()->getService<MZNoticeService>();
    Ptr<NotificationBannerInfoList> banners;
    notices->getBanners("lobby", [&](bool, Ptr<NotificationBannerInfoList> list, Ptr<Error>) { banners = list; });
    Wait([&] { return banners != nullptr; });
    ASSERT_EQ(banners->Count(), 1);
    auto banner = banners->getitem(0);
    EXPECT_EQ(banner->getTitleText(), "Spring");
    EXPECT_EQ(banner->getType(), 5);  // the notice part answers too
    EXPECT_EQ(banner->getBannerType(), NotificationBannerInfo::NotificationBannerOneButtonType);
    auto button = banner->getButtonInfo1();
    banners.reset();
    banner.reset();
    EXPECT_EQ(button->getButtonText(), "Go");
    // The adapters' configurations live in the kit's configuration and chain like it.
    auto config = std::make_shared<OrvaneConfiguration>(std::string("QZMVTA"));
    auto google = std::make_shared<GoogleAdapterConfiguration>("client-1");
    config->setGoogleAdapterConfiguration(google)->setPalvoAdapterConfiguration(
        std::make_shared<PalvoAdapterConfiguration>("key", "secret"));
    EXPECT_TRUE(config->googleAdapterConfiguration()->Equals(*google));
    EXPECT_EQ(config->palvoAdapterConfiguration()->getConsumerSecret(), "secret");
    EXPECT_TRUE(GoogleAdapterConfiguration::Null()->isNull());
    // The colour constructor takes its channels in the order r, g, b, a.
    RGBA_8888 colour(250, 10, 20, 128);
    EXPECT_EQ(colour.toJson(), R"({"r":250,"g":10,"b":20,"a":128})");
    EXPECT_EQ(std::vector<int>({colour.getR(), colour.getG(), colour.getB(), colour.getA()}),
              std::vector<int>({250, 10, 20, 128}));

    // Push with extras, bounded by the library's sizes; analytics take their events.
    auto push = ServiceManager::getInstance()->getService<PushService>();
    auto extras = std::make_shared<DeviceTokenExtra>();
    EXPECT_TRUE(extras->setText("night"));
    EXPECT_TRUE(extras->setValue(7));
    EXPECT_EQ(extras->texts()->getitem(0), "night");
    std::optional<bool> registered;
    push->registerDeviceToken([&](bool ok, Ptr<Error>) { registered = ok; }, extras);
    std::optional<PushStatus> status;
    push->getPushStatus([&](bool, PushStatus s, Ptr<Error>) { status = s; });
    Wait([&] { return registered.has_value() && status.has_value(); });
    EXPECT_TRUE(*registered);
    EXPECT_EQ(*status, PushStatusOn);
    auto analytics = ServiceManager::getInstance()->getService<MetrovaService>();
    ASSERT_TRUE(analytics);
    // A service wrapper marked as owning is refused release and still answers through its
    // base; disposed again, it only forgets its handles.
    {
        MetrovaService owning(analytics->handle(), true);
        EXPECT_THROW(owning.Dispose(), KitException);
        EXPECT_EQ(owning.type(), ServiceMetrova);
        EXPECT_FALSE(CoreModule().Pending());  // no error left behind for the next call
        owning.Dispose();
        EXPECT_EQ(owning.handle(), nullptr);
    }
    EXPECT_EQ(analytics->type(), ServiceMetrova);
    auto fields = std::make_shared<StringStringMap>();
    fields->setitem("stage", std::string("3"));
    EXPECT_NO_THROW({
        analytics->trackSequentialEvent(std::string("clear"), std::string("stage"), fields);
        analytics->sendProfile(std::string("{}"), false);
        analytics->trackPresentSentEvent(std::string("heart"), std::string("m_2"), std::string(""));
        analytics->flushAllEvents();
    });
}

namespace {
// Real monotonic time with a wall clock that a test sets (or the system's, once set to -1).
struct DayClock : engine::Clock {
    int64_t wall = -1;
    int zone = 0;
    double MonotonicSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    int64_t WallMillisUtc() const override {
        using namespace std::chrono;
        return wall >= 0 ? wall : duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    int TimeZoneMinutes() const override {
        if (wall >= 0) return zone;
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return static_cast<int>(local.tm_gmtoff / 60);
    }
};
}  // namespace

// The funnel goes out under its sequence name at once; a player counts as returning only on
// another day of the month than the one first seen, by the device's local date.
TEST_F(KitTest, TheFunnelAndTheReturningPlayer) {
    Configure();
    ASSERT_EQ(Initialize(), 0);
    auto owned = std::make_unique<DayClock>();
    DayClock* clock = owned.get();
    engine::Time::SetClock(std::move(owned));
    constexpr int64_t kMarch5th = 1804240800000;  // 2027-03-05 10:00 UTC
    constexpr int64_t kDay = 86'400'000;
    clock->wall = kMarch5th;
    clock->zone = 9 * 60;  // 19:00 local, still the 5th
    MetrovaManager::SendMetrovaEvent("SPLASH");
    MetrovaManager::SendMetrovaShowCartoon("tool_07");
    std::ifstream log(home / "analytics.log");
    std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("step INFLOW_SEQUENTIAL SPLASH"), std::string::npos) << all;
    EXPECT_NE(all.find(R"(event SPECIFIC {"L_LOGTYPE":"SPECIFIC_STORY","L_TAG":"PLAY","L_ULV":"0",)"
                       R"("L_CDT":"20270305 190000","L_STR1":"KOBBLE","L_STR2":"tool_07"})"),
              std::string::npos)
        << all;

    auto analytics = ServiceManager::getInstance()->getService<MetrovaService>();
    Preferences::DeleteKey("Metrova_Account_Registed_Day");
    MetrovaManager::UpdateUserState();  // first seen today: stored, not returning
    EXPECT_EQ(Preferences::GetInt("Metrova_Account_Registed_Day"), 5);
    clock->wall = kMarch5th + 31 * kDay;  // the 5th of the next month: the same day of the month
    MetrovaManager::UpdateUserState();
    EXPECT_EQ(analytics->getUserState(), 0);
    clock->wall += kDay;  // the 6th
    MetrovaManager::UpdateUserState();
    EXPECT_EQ(analytics->getUserState(), 1);
    Preferences::SetInt("Metrova_Account_Registed_Day", 40);  // once returning, never read again
    MetrovaManager::UpdateUserState();
    EXPECT_EQ(Preferences::GetInt("Metrova_Account_Registed_Day"), 40);
    Preferences::DeleteKey("Metrova_Account_Registed_Day");
    clock->wall = -1;
}

// A provider of the game's own: the library asks it when it answers itself, and keeps its
// own answer otherwise.
// The notice service: the typed fetch asks for its types only; an answer through the main
// thread is an owned copy that outlives the library's call, one without a dispatcher a view
// inside it; a failed fetch brings no payload but the error; the board, the read marks and
// the host list reach the library, a missing host list raised to the caller.
TEST_F(KitTest, TheNoticeServiceCarriesItsCallsAndAnswers) {
    Json list = Json::array();
    for (int type : {0, 1, 2, 3}) list.push_back({{"noticeId", 10 + type}, {"type", type}, {"content", "n"}});
    Configure({{"whitelist", true}, {"marketBrowserLink", "https://example.invalid/app"}, {"notices", list}});
    ASSERT_EQ(Initialize(), 0);
    auto notices = ServiceManager::getInstance()->getService<MZNoticeService>();
    ASSERT_TRUE(notices);
    EXPECT_EQ(notices->type(), ServiceBQN);
    EXPECT_TRUE(notices->isWhiteListUser());

    std::optional<bool> ok;
    Ptr<NotificationPayload> payload;
    Ptr<Error> error;
    auto keep = [&](bool s, Ptr<NotificationPayload> p, Ptr<Error> e) {
        ok = s;
        payload = p;
        error = e;
    };
    notices->getNotice(true, {MZNoticeService::MZNoticeMaintenance, MZNoticeService::MZNoticeUpdate}, keep);
    Wait([&] { return ok.has_value(); });
    ASSERT_TRUE(*ok && payload);
    EXPECT_EQ(error, nullptr);
    EXPECT_TRUE(payload->ownsNative());
    std::vector<int64_t> ids;
    for (const auto& info : payload->getNotificationInfoList()->ToVector()) ids.push_back(info->getNoticeId());
    EXPECT_EQ(ids, (std::vector<int64_t>{11, 12}));
    EXPECT_EQ(payload->getAppInfo()->getMarketBrowserLink(), "https://example.invalid/app");

    // Without a dispatcher the callback runs on the answering thread (here the pump's) with views.
    OrvanePINVOKE::Desktop_setManualPump(1);
    std::optional<bool> owned;
    int64_t count = -1;
    notices->getNotice(
        true,
        [&](bool, Ptr<NotificationPayload> p, Ptr<Error>) {
            owned = p->ownsNative();
            count = p->getNotificationInfoList()->Count();
        },
        false);
    EXPECT_FALSE(owned.has_value());  // never inside the call
    while (OrvanePINVOKE::Desktop_pump()) {
    }
    OrvanePINVOKE::Desktop_setManualPump(0);
    EXPECT_EQ(owned, false);
    EXPECT_EQ(count, 4);

    notices->showBoard(MZNoticeService::MZNoticeBoardTerms, "QZMVTA_sikin", "Funds");
    notices->markNotificationRead(7, true);
    notices->markNotificationRead(8);
    notices->setNoticeLanguage(std::string("ko"));
    std::ifstream log(home / "notices.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"board 2 QZMVTA_sikin Funds", "read 7 later", "read 8"}));
    notices->addValidUserHosts(std::make_shared<StringList>(std::vector<Text>{std::string("example.invalid")}));
    EXPECT_THROW(notices->addValidUserHosts(nullptr), KitException);

    Configure({{"errors", {{"getNotice", MZNoticeService::MZNoticeNetworkError}}}});
    ASSERT_EQ(Initialize(), 0);
    ok.reset();
    notices->getNotice(true, keep);
    Wait([&] { return ok.has_value(); });
    EXPECT_FALSE(*ok);
    EXPECT_EQ(payload, nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->getCode(), MZNoticeService::MZNoticeNetworkError);
    EXPECT_EQ(error->getMessage(), "notice service failed");
}

// A notice's title and text come in the kit's UI language where the settings hold them by
// language, in English for a language they lack, and a plain text in every language.
TEST_F(KitTest, TheNoticesComeInTheKitsLanguage) {
    const Json byLanguage = {{"en", "tidy"}, {"ja", "katazuke"}, {"ko", "jeongni"}, {"zh-Hant", "zhengli"}};
    const Json englishOnly = {{"en", "tidy"}};
    Configure({{"notices",
                {{{"noticeId", 1}, {"title", englishOnly}, {"content", byLanguage}},
                 {{"noticeId", 2}, {"title", "Mabrel"}, {"content", "plain"}}}}});
    ASSERT_EQ(Initialize(), 0);
    auto notices = ServiceManager::getInstance()->getService<MZNoticeService>();
    ASSERT_TRUE(notices);
    const std::pair<OrvaneLanguage, const char*> kCases[] = {{OrvaneEnglish, "tidy"},
                                                             {OrvaneJapanese, "katazuke"},
                                                             {OrvaneKorean, "jeongni"},
                                                             {OrvaneChineseTraditional, "zhengli"},
                                                             {OrvaneFrench, "katazuke"}};
    for (const auto& [language, content] : kCases) {
        SCOPED_TRACE(content);
        OrvaneSDK::getInstance()->setUILanguage(language);
        Ptr<NotificationPayload> payload;
        bool done = false;
        notices->getNotice(true, [&](bool, Ptr<NotificationPayload> p, Ptr<Error>) {
            payload = p;
            done = true;
        });
        Wait([&] { return done; });
        ASSERT_TRUE(payload);
        auto list = payload->getNotificationInfoList()->ToVector();
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0]->getContent(), content);
        EXPECT_EQ(list[0]->getTitle(), "tidy");
        EXPECT_EQ(list[1]->getContent(), "plain");
        EXPECT_EQ(list[1]->getTitle(), "Mabrel");
    }
    OrvaneSDK::getInstance()->setUILanguage(std::string("ko"));
    EXPECT_EQ(OrvaneSDK::getInstance()->getUILanguageByCode(), "ko");
}

TEST_F(KitTest, AGameProviderAnswersForItselfOnlyWhenItOverrides) {
    struct Own : GraphProvider {
        Own() : GraphProvider(true) {}
        AuthProvider providerId() const override { return AuthProviderGoogle; }
    };
    Configure();
    Own own;
    EXPECT_EQ(OrvaneGraphPluginPINVOKE::GraphProvider_providerId(own.handle()), AuthProviderGoogle);
    GraphProvider plain(false);
    EXPECT_EQ(OrvaneGraphPluginPINVOKE::GraphProvider_providerId(plain.handle()), AuthProviderNone);

    // The library keeps the native provider after its game object is gone, even one disposed
    // twice (refused, then only its handles forgotten); asked then, it answers for itself.
    void* left = nullptr;
    {
        Own gone;
        left = gone.handle();
        EXPECT_THROW(gone.Dispose(), KitException);
        gone.Dispose();
        EXPECT_EQ(gone.handle(), nullptr);
    }
    EXPECT_EQ(OrvaneGraphPluginPINVOKE::GraphProvider_providerId(left), AuthProviderNone);
}

TEST_F(KitTest, AGuestDueForAResetIsAskedFirst) {
    Configure();
    ASSERT_EQ(Initialize(), 0);
    ASSERT_EQ(SignIn(AuthProviderGuest), 0);
    std::string first = UserKey();
    OrvanePINVOKE::Desktop_shutdown();
    Configure({{"resetGuest", true}});
    ASSERT_EQ(Initialize(), 0);
    auto auth = AuthManager::getInstance();
    for (bool reset : {false, true}) {
        int asked = 0;
        auth->setAuthResetGuestUserHandler([&](std::function<void(bool)> answer) {
            ++asked;
            answer(reset);
        });
        ASSERT_EQ(SignIn(AuthProviderGuest), 0);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(UserKey() == first, !reset) << reset;
    }
}

}  // namespace
