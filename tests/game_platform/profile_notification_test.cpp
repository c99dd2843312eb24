// The profile display rules and local notifications.
#include "content/Item.pb.h"
#include "content/Social.pb.h"
#include "engine/core/scene.h"
#include "engine/ui/sprite.h"
#include "game/app/network_control.h"
#include "game/content/vx_download.h"
#include "game/platform/attribution_manager.h"
#include "game/platform/notification_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "platform_fixture.h"

namespace {

using Profile = Velmor::Struct::UserProfile;

// Without a url the picture address is set to an empty string, which stands for a player with no
// picture in the tests below. Fields not named here keep their protobuf defaults.
Profile Make(const std::string& key, const std::string& name, bool isPublic, const std::string& url = "") {
    Profile p;
    p.set_userkey(key);
    p.set_displayname(name);
    p.set_ispublicpi(isPublic);
    p.set_profileimgurl(url);
    return p;
}

class ProfileTest : public ::testing::Test {
protected:
    // The manager is one instance for the whole process, so it is emptied on both sides of a test.
    // Without that, a friend or an own profile held by one test would break another that starts
    // from an empty cache.
    void SetUp() override { UserProfileManager::instance().Destroy(); }
    void TearDown() override { UserProfileManager::instance().Destroy(); }
};

// The limit counts UTF-16 units, not characters or bytes, and applies to public names only. A
// private name gives its first unit and three stars whatever the limit, so "Marigold" at 5 reads
// "M***", not "Marig...".
TEST_F(ProfileTest, NamesAreMaskedAndCutInUtf16Units) {
    struct Case {
        std::string name;
        bool isPublic;
        int limit;
        std::string shown;
    };
    // The last row shows the cut inside a character: two emoji are four units, the limit keeps
    // three, and so the second emoji loses its lower half. Each surrogate half kept is shown as a
    // box of its own, hence three boxes and then the dots.
    const Case cases[] = {
        {"Marigold", true, 8, "Marigold"},    // exactly the limit: whole
        {"Marigold", true, 5, "Marig..."},    // longer: cut and marked
        {"Marigold", false, 5, "M***"},       // private: first unit only
        {"a\U0001F600b", true, 10, "a■■b"},   // an emoji is two units, two boxes
        {"\U0001F600bc", false, 10, "■***"},  // a surrogate half first
        {"\U0001F600\U0001F600", true, 3, "■■■..."},
    };
    for (const auto& c : cases) {
        Profile p = Make("k", c.name, c.isPublic);
        EXPECT_EQ(UserProfileUtility::ToLimitedName(&p, c.limit).value_or("<none>"), c.shown) << c.name;
    }
    // An empty name and a null profile both give no display name at all, while the masked form of
    // an empty name is an empty string, without stars. Callers have to tell the two results apart.
    Profile empty = Make("k", "", false);
    EXPECT_EQ(UserProfileUtility::DisplayName(&empty), std::nullopt);
    EXPECT_EQ(UserProfileUtility::PrivateName(&empty), std::string());
    EXPECT_EQ(UserProfileUtility::DisplayName(nullptr), std::nullopt);
}

// The messenger's friend list is matched to server profiles by user key. On a match the
// messenger's name and picture win over the server's, and the server's private flag no longer
// masks them.
TEST_F(ProfileTest, MessengerFriendsShowTheirMessengerFacesAndArePublic) {
    auto& cache = UserProfileManager::instance();
    ClientProfile messenger;
    messenger.userKey = "friend-1";
    messenger.providerKey = "pk";
    messenger.displayName = "Kit Name";
    messenger.pictureUrl = "http://pic/1";
    cache.InitOrvaneGameFriends({messenger});
    Profile server = Make("friend-1", "Server Name", false, "http://old");
    // This call also writes to the profile it is given, so the check of the record after it
    // depends on this order.
    EXPECT_EQ(UserProfileUtility::DisplayName(&server), "Kit Name");
    EXPECT_EQ(server.displayname(), "Kit Name");  // the record itself is rewritten
    EXPECT_EQ(UserProfileUtility::SmallImageUrl(&server), "http://pic/1/small");
    // A private player who is no messenger friend gets the stock private picture even though an
    // address is set.
    Profile stranger = Make("other", "Other", false, "http://pic/2");
    EXPECT_EQ(UserProfileUtility::LargeImageUrl(&stranger), UserProfileUtility::PRIVATE_IMAGE_URL());
    // A public player without an address gets the stock public picture in both sizes. A null
    // profile has no stock picture and gives an empty string.
    Profile noPicture = Make("open", "Open", true);
    EXPECT_EQ(UserProfileUtility::SmallImageUrl(&noPicture), UserProfileUtility::PUBLIC_IMAGE_URL());
    EXPECT_EQ(UserProfileUtility::LargeImageUrl(&noPicture), UserProfileUtility::PUBLIC_IMAGE_URL());
    EXPECT_EQ(UserProfileUtility::SmallImageUrl(nullptr), "");
}

TEST_F(ProfileTest, TheCacheFollowsThePushesAndOffersFreshNpcs) {
    auto& cache = UserProfileManager::instance();
    // With nothing held there is no profile to pick, and callers get null.
    EXPECT_EQ(cache.GetRandomUserProfile(), nullptr);
    cache.MyBadgeSync(3, 4);  // nothing held yet: no effect
    EXPECT_EQ(cache.GetMyProfile(), nullptr);
    // A key that comes twice keeps its first place and takes its last value: b, a, b gives the key
    // order b, a, with "Second B" held for b.
    Velmor::Social::FriendUserProfileSyncPush friends;
    *friends.add_frienduserprofiles() = Make("b", "First B", true);
    *friends.add_frienduserprofiles() = Make("a", "A", true);
    *friends.add_frienduserprofiles() = Make("b", "Second B", true);
    cache.InitFenwaProfile(friends);
    EXPECT_EQ(cache.GetGameFriendsUserKeys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(cache.GetUserProfile("b")->displayname(), "Second B");
    // The own profile comes in a push of its own, through an overload of the same call. Only once
    // it is held does a title tag update have something to change, and the profile is then found
    // by its user key like a friend's.
    Velmor::Social::MyProfileSyncPush me;
    *me.mutable_myprofile() = Make("me", "Me", true);
    cache.InitFenwaProfile(me);
    cache.MyTitleTagSync(7);
    EXPECT_EQ(cache.GetUserProfile("me")->titletagid(), 7);
    // This key was in neither push, yet the lookup answers it, so a missing friend cannot be told
    // from the pushed list alone. An unknown key gives an empty optional.
    auto npc = cache.GetGameFriendsProfile("NPC_CLOUD_ROBOT");
    ASSERT_TRUE(npc);
    EXPECT_EQ(npc->decocount(), -1);
    // The lookup hands out a copy: renaming it must not reach the next caller, who would otherwise
    // see the changed name.
    npc->set_displayname("changed");
    EXPECT_NE(cache.GetGameFriendsProfile("NPC_CLOUD_ROBOT")->displayname(), "changed");
    EXPECT_EQ(cache.GetGameFriendsProfile("nobody"), std::nullopt);
    EXPECT_NE(cache.GetRandomUserProfile(), nullptr);
}

// A photo view asks for its player's picture only with an address, and lets the downloader
// forget it when cleared; its three objects show and hide together.
TEST_F(ProfileTest, APhotoViewAsksForItsPictureAndLetsGo) {
    engine::Scene scene("photo");
    auto* root = scene.CreateRoot("row");
    auto* fallback = root->AddChild("Texture_Default")->AddComponent<engine::UITexture>();
    auto* picture = root->AddChild("Texture_Photo")->AddComponent<engine::UITexture>();
    auto* emblem = root->AddChild("Sprite_Emblem")->AddComponent<engine::UISprite>();
    ProfilePhoto photo(fallback, picture, emblem);
    // The photo is not handed this component. Its requests are seen through the cache entries
    // here, which are keyed by player id and not by picture address.
    auto* downloads = scene.CreateRoot("VXDownload")->AddComponent<VXDownload>();
    photo.Init("u_9", "");
    EXPECT_EQ(downloads->CacheInfo("u_9"), nullptr);
    // A loopback address keeps the request on this machine. The entry and its view count are
    // checked at once, without running a frame, so they do not depend on the download's result.
    photo.Init("u_9", "http://127.0.0.1:9/pic/u_9");
    EXPECT_EQ(photo.playerId(), "u_9");
    ASSERT_NE(downloads->CacheInfo("u_9"), nullptr);
    EXPECT_EQ(downloads->CacheInfo("u_9")->ViewCount(), 1u);
    photo.SetEnable(false);
    EXPECT_FALSE(emblem->GetNode()->ActiveSelf());
    EXPECT_FALSE(picture->GetNode()->ActiveSelf());
    photo.Remove();
    EXPECT_EQ(photo.photo(), nullptr);
    // Either outcome is accepted: the entry is gone, or it stays with no view attached. What
    // matters is that the removed photo is no longer counted.
    auto* info = downloads->CacheInfo("u_9");
    EXPECT_TRUE(!info || info->ViewCount() == 0);
    downloads->RemoveAll();
}

class NotificationTest : public ::testing::Test {
protected:
    // Preferences live in memory, so the on/off switch starts from its default and leaves nothing
    // on the machine. The desktop bridge is installed anew because the tests count exact sends in
    // its record.
    void SetUp() override {
        Preferences::Install(std::make_shared<MemoryPreferences>());
        platform_test::InstallDesktop(std::filesystem::temp_directory_path());
    }
    // Returns the live map, not a copy, so each call sees what the manager has scheduled by then.
    const auto& Scheduled() { return local::DesktopState().notifications; }
};

TEST_F(NotificationTest, OneHeartNotificationIsKeptAndReplaced) {
    auto& notes = NotificationManager::instance();
    EXPECT_TRUE(notes.enalbe());
    // Both calls use the one heart id. The second asks for no delay, so a fire time close to now,
    // and not a minute ahead, proves that the later request won.
    notes.AddHeartNotification(60'000);
    notes.AddHeartNotification(0);
    ASSERT_EQ(Scheduled().size(), 1u);
    const auto& n = Scheduled().at(NotificationManager::kHeartNotificationId);
    EXPECT_EQ(n.smallIcon, "ic_noti");
    EXPECT_NEAR(static_cast<double>(n.fireEpochMillis),
                static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count()),
                2000.0);  // the device's clock, now
    // A search anchored at position 0 is a prefix test, and its true result adds one. One send and
    // one replace show that the second notice went out as a replacement, not as another send.
    int sends = 0, replaces = 0;
    for (const auto& call : local::DesktopState().calls) {
        sends += call.rfind("notification:send", 0) == 0;
        replaces += call.rfind("notification:replace", 0) == 0;
    }
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(replaces, 1);
}

TEST_F(NotificationTest, SwitchedOffNothingIsScheduledButCancellingWorks) {
    auto& notes = NotificationManager::instance();
    // A skill's notice is kept under 10000 plus the number given, so 3 becomes 10003. Cancelling
    // takes this final id, not the 3.
    notes.AddSkillNotification(3, "Pelmy", "Heart", 1000);
    ASSERT_TRUE(Scheduled().contains(10003));
    notes.set_enalbe(false);
    // The fallback of 1 means that a switch which was never stored would fail here; only a written
    // 0 passes.
    EXPECT_EQ(Preferences::GetInt(NotificationManager::kEnabledKey, 1), 0);
    notes.AddHeartNotification(1000);
    EXPECT_FALSE(Scheduled().contains(NotificationManager::kHeartNotificationId));
    notes.CancelNotification(10003);
    EXPECT_TRUE(Scheduled().empty());
    // The manager outlives this test, and others expect notices to be scheduled, so the switch is
    // put back on.
    notes.set_enalbe(true);
}

}  // namespace

namespace {

TEST(Attribution, NamesBecomeTokensAndOtherTextsPassUnchanged) {
    platform_test::InstallDesktop(std::filesystem::temp_directory_path());
    AttributionManager::trackEvent("stage10_clear");
    AttributionManager::trackEvent("stage10_clear");
    AttributionManager::trackEvent("custom_token");
    AttributionManager::trackRevenue(1.5, "USD");
    const auto& calls = local::DesktopState().calls;
    ASSERT_EQ(calls.size(), 4u);
    std::string token = AttributionManager::TokenOf("stage10_clear");
    // "stage10_clear" has 13 characters, so a length of 6 shows that the name was really exchanged
    // for a token and not passed through like "custom_token".
    EXPECT_EQ(token.size(), 6u);
    EXPECT_EQ(calls[0], "attribution:event " + token);
    EXPECT_EQ(calls[1], calls[0]);  // every clear counts
    EXPECT_EQ(calls[2], "attribution:event custom_token");
    // Revenue carries the token of "purchase", though the caller names no event. Only the start of
    // the line is compared, so the text after the amount is left open.
    EXPECT_EQ(calls[3].rfind("attribution:revenue " + AttributionManager::TokenOf("purchase") + " 1.5", 0), 0u);
}

// The start asks the tracking permission, then starts the service by the build phase: release
// in production with its log suppressed, any other phase in the sandbox at info; never in the
// background, unbuffered, deferred links on; the app secret only from its setting.
TEST(Attribution, TheServiceStartsConfiguredByPhaseAndSetting) {
    struct Case {
        bool release;
        const char* secret;
        bool sandbox;
        int logLevel;
        uint32_t secretId, lastInfo;
    };
    // A secret counts only as exactly five numbers split by colons: the id, then four parts.
    // "12:1:2:3:4000000000" gives id 12 and a last part of 4000000000, which is above the signed
    // 32-bit limit of 2147483647 and must be read as unsigned. Four parts, six parts or a letter
    // drop the whole secret, so even the readable 12 becomes 0.
    for (const Case& c : std::vector<Case>{{true, nullptr, false, 7, 0, 0},
                                           {false, "", true, 3, 0, 0},
                                           {true, "12:1:2:3:4000000000", false, 7, 12, 4000000000u},
                                           {true, "12:1:2:3", false, 7, 0, 0},
                                           {true, "12:1:2:3:4:5", false, 7, 0, 0},
                                           {true, "12:x:2:3:4", false, 7, 0, 0}}) {
        SCOPED_TRACE(c.secret ? c.secret : "(none)");
        device::AttributionConfig config = AttributionManager::Config(c.release, c.secret);
        EXPECT_EQ(config.appToken.size(), 12u);
        EXPECT_EQ(config.sandbox, c.sandbox);
        EXPECT_EQ(config.logLevel, c.logLevel);
        EXPECT_EQ(config.secretId, c.secretId);
        EXPECT_EQ(config.secretInfo[3], c.lastInfo);
        EXPECT_FALSE(config.sendInBackground);
        EXPECT_FALSE(config.eventBuffering);
        EXPECT_TRUE(config.launchDeferredDeeplink);
    }
    platform_test::InstallDesktop(std::filesystem::temp_directory_path());
    AttributionManager manager;
    // The order is the point here: permission, then start, then the "open" event, all recorded
    // within this call and without a frame. Log level 7 in the start line matches the release rows
    // above.
    manager.Start();
    const auto& calls = local::DesktopState().calls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "attribution:authorization");
    EXPECT_EQ(calls[1].rfind("attribution:start ", 0), 0u);
    EXPECT_NE(calls[1].find(" log 7 deferred-links"), std::string::npos) << calls[1];
    EXPECT_EQ(calls[2], "attribution:event " + AttributionManager::TokenOf("open"));
}

// The heart count the server sends sets the hearts-full notice: the wait for the next heart
// and half an hour for each heart after it, up to five. Full hearts, a time pass or no wait
// leave none, and the notice of an earlier count never stays.
class HeartNoticeTest : public platform_test::PlatformTest {};

// A heart takes 1'800'000 ms and the first missing one is already under way. With 2 hearts, two
// more follow it: 600'000 + 2 × 1'800'000 = 4'200'000. With none, four follow: 1'000 + 4 ×
// 1'800'000 = 7'201'000. With 4 there is nothing to add, so the wait is the 1 ms itself.
TEST_F(HeartNoticeTest, TheHeartsFullNoticeWaitsForEveryMissingHeart) {
    struct Case {
        int hearts;
        bool timePass;
        int64_t nextHeartMillis;
        int64_t fullInMillis;  // 0: no notice
    };
    const auto& scheduled = local::DesktopState().notifications;
    for (const Case& c : std::vector<Case>{{2, false, 600'000, 4'200'000},
                                           {4, false, 1, 1},
                                           {0, false, 1'000, 7'201'000},
                                           {5, false, 600'000, 0},
                                           {2, true, 600'000, 0},
                                           {2, false, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.hearts) + (c.timePass ? " with a time pass" : "") + " next in " +
                     std::to_string(c.nextHeartMillis));
        // This leaves a notice 27.5 hours ahead, far outside the tolerance. The rows without a
        // notice therefore prove that it is cancelled, and the others that it is replaced.
        NotificationManager::instance().AddHeartNotification(99'000'000);  // an earlier count's
        Velmor::Item::HPInventorySyncPush push;
        push.set_hpqty(c.hearts);
        push.set_istimepass(c.timePass);
        push.set_remainmills(c.nextHeartMillis);
        // Taken before the push, so the measured wait can only come out slightly long; the
        // two-second tolerance absorbs that.
        const int64_t now =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        NetworkControl::instance()->OnHPInventorySyncPush(push);
        // Checked before the branch because the count must reach the user data in the rows without
        // a notice too.
        EXPECT_EQ(root->GetUserData()->GetHeartCount(), c.hearts);
        auto notice = scheduled.find(NotificationManager::kHeartNotificationId);
        if (c.fullInMillis == 0) {
            EXPECT_EQ(notice, scheduled.end());
            continue;
        }
        // The next check reads through the iterator, so a missing notice has to end the test here.
        ASSERT_NE(notice, scheduled.end());
        EXPECT_NEAR(static_cast<double>(notice->second.fireEpochMillis - now), static_cast<double>(c.fullInMillis),
                    2000.0);
    }
}

}  // namespace
