// The friends' requests played through the real server on the packed tables: both
// leaderboards, profiles for any key the own one included, hearts once a friend a game day,
// the badge profile and the badge and photo equips; heart requests, the daily gift and
// invites once a friend a day, the invite campaign's rewards, and the new players' missions.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/Event.pb.h"
#include "content/Item.pb.h"
#include "content/Mission.pb.h"
#include "content/Social.pb.h"
#include "content/World.pb.h"
#include "local/server/game_server.h"
#include "local/server/handlers/social_rules.h"
#include "server_fixture.h"

using namespace Velmor;
using local::Json;

namespace {

constexpr int64_t kStart = 1'700'000'000'000;  // 2023-11-14 22:13 UTC, 07:13 the next day at UTC+9
constexpr int64_t kHour = 3600 * 1000;

using mabrel_test::Answer;

const Json kFriends = Json::array({
    {{"userKey", "f-juno"},
     {"name", "Juno"},
     {"stage", 61},
     {"decoPoints", 260},
     {"badge", 2},
     {"titleTag", 70000001},
     {"providerKey", "msg-juno"},
     {"characters", {90000411, 90002822}}},
    {{"userKey", "f-pia"},
     {"name", "Pia"},
     {"stage", 40},
     {"decoPoints", 500},
     {"photoDeco", 80000002},
     {"giftsReceived", 5}},
    {{"userKey", "f-juno"}, {"name", "Juno again"}, {"stage", 1}},
});

class SocialServerTest : public mabrel_test::ServerFixture {
protected:
    SocialServerTest() : ServerFixture(kKey) {}

    void Start(Json player = Json::object(), Json events = Json::array()) {
        OpenAndLogIn({{"player", player}, {"friends", kFriends}, {"events", events}});
    }

    Answer<Social::GiveHPRes> Give(const std::string& key) {
        Social::GiveHPReq req;
        req.set_targetuserkey(key);
        return Call<Social::GiveHPRes>(req);
    }

    static constexpr const char* kKey = "social";
};

template <class Res>
std::vector<std::pair<std::string, int>> Board(const Res& res) {
    std::vector<std::pair<std::string, int>> rows;
    for (const auto& r : res.rankings()) rows.emplace_back(r.userkey(), r.score());
    return rows;
}

// Both boards hold the player and each friend once, best first, with one profile a key; the
// non-player towns are the client's own rows.
TEST_F(SocialServerTest, LeaderboardsRankThePlayerAndEachFriendOnce) {
    Start({{"stage", 44}});
    auto stage = Call<Social::EnterMainStageLeaderboardRes>(Social::EnterMainStageLeaderboardReq());
    ASSERT_EQ(stage.error, 0);
    EXPECT_EQ(Board(stage.res), (std::vector<std::pair<std::string, int>>{{"f-juno", 61}, {kKey, 44}, {"f-pia", 40}}));
    ASSERT_EQ(stage.res.profiles_size(), 3);
    EXPECT_EQ(stage.res.profiles(1).titletagid(), 70000001);
    auto deco = Call<Social::EnterDecoLeaderboardRes>(Social::EnterDecoLeaderboardReq());
    EXPECT_EQ(deco.res.rankings(0).userkey(), "f-pia");
    EXPECT_EQ(deco.res.rankings(0).score(), 500);
    EXPECT_EQ(deco.res.rankings(2).userkey(), kKey);
}

// The own card and a friend's answer; a stranger is a plain refusal, never a fatal one.
TEST_F(SocialServerTest, ProfilesAnswerTheOwnKeyAndRefuseStrangersPlainly) {
    Start({{"stage", 12}, {"badgeDeco", 60000002}, {"titleTag", 70000003}});
    Social::GetUserProfileReq req;
    req.set_userkey(kKey);
    auto own = Call<Social::GetUserProfileRes>(req);
    ASSERT_EQ(own.error, 0);
    EXPECT_EQ(own.res.userkey(), kKey);
    EXPECT_EQ(own.res.stageno(), 12);
    EXPECT_EQ(own.res.badgedecoitemuid(), 60000002);
    EXPECT_EQ(own.res.titletagid(), 70000003);

    req.set_userkey("f-juno");
    auto juno = Call<Social::GetUserProfileRes>(req);
    EXPECT_EQ(juno.res.badgeid(), 2);
    EXPECT_EQ(std::vector<int>(juno.res.equippedcharitemuids().begin(), juno.res.equippedcharitemuids().end()),
              (std::vector<int>{90000411, 90002822}));
    EXPECT_TRUE(juno.res.hearttreegift());

    req.set_userkey("nobody");
    EXPECT_EQ(Call<Social::GetUserProfileRes>(req).error, Error::INVALID_USER_KEY);
}

// A scenario's friend far along the stages, with no star count of their own, still answers
// (their stars stop at what a count holds).
TEST_F(SocialServerTest, AFriendAtTheLastStageACountHoldsStillAnswers) {
    OpenAndLogIn({{"player", Json::object()},
                  {"friends", Json::array({{{"userKey", "f-far"}, {"stage", 2147483647}}})},
                  {"events", Json::array()}});
    Social::GetUserProfileReq req;
    req.set_userkey("f-far");
    auto far = Call<Social::GetUserProfileRes>(req);
    ASSERT_EQ(far.error, 0);
    EXPECT_EQ(far.res.stageno(), 2147483647);
}

// A heart goes to each friend once a game day; the day turns at midnight UTC+9 (15:00 UTC),
// and the boards list who has had one today.
TEST_F(SocialServerTest, HeartsGoOnceAFriendAGameDay) {
    Start();
    EXPECT_EQ(Give("f-pia").error, 0);
    EXPECT_EQ(Give("f-pia").error, Error::ALREADY_GIVE_HP);
    EXPECT_EQ(Give("NPC_ZIBZIB_CAT").error, Error::INVALID_USER_KEY);
    EXPECT_EQ(Give("nobody").error, Error::INVALID_USER_KEY);
    auto board = Call<Social::EnterMainStageLeaderboardRes>(Social::EnterMainStageLeaderboardReq());
    ASSERT_EQ(board.res.unablegivehpuserkeys_size(), 1);
    EXPECT_EQ(board.res.unablegivehpuserkeys(0), "f-pia");

    now = kStart + 7 * kHour;  // 14:13 UTC: still the same game day
    EXPECT_EQ(Give("f-pia").error, Error::ALREADY_GIVE_HP);
    now = kStart + 17 * kHour;  // past 15:00 UTC: the next day
    EXPECT_EQ(Give("f-pia").error, 0);
}

TEST(SocialRules, DayKeyTurnsAtMidnightUtcPlusNine) {
    EXPECT_EQ(local::social::DayKey(kStart), "2023-11-15");
    EXPECT_EQ(local::social::DayKey(1'700'060'399'999), "2023-11-15");  // 14:59:59.999 UTC
    EXPECT_EQ(local::social::DayKey(1'700'060'400'000), "2023-11-16");  // 15:00 UTC
}

// Only owned decorations go on, not twice in a row, and each equip pushes the new state.
TEST_F(SocialServerTest, EquipsTakeOnlyOwnedDecorationsAndPushTheirState) {
    Start({{"badgeDecos", {60000002, 60000003}}, {"photoDecos", {80000001}}});
    auto badge = [&](int id) {
        Social::EquipBadgeDecoReq req;
        req.set_badgedecoitemuid(id);
        return Call<Social::EquipBadgeDecoRes>(req);
    };
    EXPECT_EQ(badge(60000001).error, Error::NOT_ENOUGH_BADGE_DECO);
    auto on = badge(60000003);
    ASSERT_EQ(on.error, 0);
    ASSERT_EQ(on.Pushes<Social::MyBadgeSyncPush>().size(), 1u);
    EXPECT_EQ(on.Pushes<Social::MyBadgeSyncPush>()[0].badgedecoitemuid(), 60000003);
    EXPECT_EQ(badge(60000003).error, Error::ALREADY_EQUIPPED_BADGE_DECO);
    EXPECT_EQ(badge(0).error, 0);

    auto inventory = Call<Social::GetBadgeDecoInventoryRes>(Social::GetBadgeDecoInventoryReq());
    EXPECT_EQ(inventory.res.badgedecoitemuids_size(), 2);
    EXPECT_EQ(inventory.res.equippedbadgedecoitemuid(), 0);

    Social::EquipProfilePhotoDecoReq photo;
    photo.set_profilephotodecoitemuid(80000003);
    EXPECT_EQ(Call<Social::EquipProfilePhotoDecoRes>(photo).error, Error::NOT_ENOUGH_PROFILE_PHOTO_DECO);
    photo.set_profilephotodecoitemuid(80000001);
    auto worn = Call<Social::EquipProfilePhotoDecoRes>(photo);
    ASSERT_EQ(worn.Pushes<Social::MyProfilePhotoDecoSyncPush>().size(), 1u);
    EXPECT_EQ(worn.Pushes<Social::MyProfilePhotoDecoSyncPush>()[0].decoid(), 80000001);
}

// The own badge follows the stars: none below the first row, then the last row reached.
TEST_F(SocialServerTest, TheOwnBadgeFollowsTheStars) {
    Json stars = Json::object();
    for (int s = 1; s <= 30; ++s) stars[std::to_string(s)] = 3;  // 90 stars: the second badge
    Start({{"stage", 31}, {"lastStage", 40}, {"stars", stars}});
    auto badge = Call<Social::GetUserBadgeProfileRes>(Social::GetUserBadgeProfileReq());
    ASSERT_EQ(badge.error, 0);
    EXPECT_EQ(badge.res.starqty(), 90);
    EXPECT_EQ(badge.res.badgeid(), 2);
    EXPECT_EQ(badge.res.stageno(), 31);
}

}  // namespace

// A heart is asked of each game friend once a game day; the player, a non-player town and a
// stranger are refused plainly, and the list of who was asked empties with the day.
TEST_F(SocialServerTest, HeartRequestsGoOnceAFriendAGameDay) {
    Start();
    auto ask = [&](const std::string& key) {
        Social::RequestHPGiftReq req;
        req.set_targetuserkey(key);
        return Call<Social::RequestHPGiftRes>(req).error;
    };
    EXPECT_EQ(ask("f-juno"), 0);
    EXPECT_EQ(ask("f-juno"), Error::ALREADY_REQUEST_HP);
    EXPECT_EQ(ask(kKey), Error::UNABLE_REQUEST_HP_MYSELF);
    EXPECT_EQ(ask("NPC_CLOUD_ROBOT"), Error::INVALID_USER_KEY);
    EXPECT_EQ(ask("nobody"), Error::INVALID_USER_KEY);
    auto unable = Call<Social::GetUnableRequstHPUsersRes>(Social::GetUnableRequstHPUsersReq());
    ASSERT_EQ(unable.res.unablerequesthpuserkeys_size(), 1);
    EXPECT_EQ(unable.res.unablerequesthpuserkeys(0), "f-juno");

    now = kStart + 17 * kHour;  // the next game day
    EXPECT_EQ(
        Call<Social::GetUnableRequstHPUsersRes>(Social::GetUnableRequstHPUsersReq()).res.unablerequesthpuserkeys_size(),
        0);
    EXPECT_EQ(ask("f-juno"), 0);
}

// The daily gift goes once a friend a day; a friend who holds the day's most is answered with
// the flag and nothing is recorded, so the player may try another.
TEST_F(SocialServerTest, TheDailyGiftGoesOnceAFriendAndNotPastTheirMost) {
    Start();
    auto enter = Call<Social::EnterGiveGiftDailyPopupRes>(Social::EnterGiveGiftDailyPopupReq());
    ASSERT_EQ(enter.error, 0);
    std::vector<std::string> offered;
    for (const auto& p : enter.res.userprofiles()) offered.push_back(p.userkey());
    EXPECT_EQ(offered, (std::vector<std::string>{"f-juno", "f-pia"}));  // each key once, the first kept
    EXPECT_GT(enter.res.reward().itemqty(), 0);

    auto give = [&](const std::string& key) {
        Social::GiveGiftInDailyPopupReq req;
        req.set_targetuserkey(key);
        return Call<Social::GiveGiftInDailyPopupRes>(req);
    };
    auto full = give("f-pia");
    EXPECT_EQ(full.error, 0);
    EXPECT_TRUE(full.res.isexceedmaxrecvcount());
    auto sent = give("f-juno");
    EXPECT_EQ(sent.error, 0);
    EXPECT_FALSE(sent.res.isexceedmaxrecvcount());
    EXPECT_EQ(give("f-juno").error, Error::ALREADY_GIVE_GIFT_IN_DAILY_POPUP);
    EXPECT_EQ(give("NPC_ZIBZIB_CAT").error, Error::INVALID_USER_KEY);
    auto again = Call<Social::EnterGiveGiftDailyPopupRes>(Social::EnterGiveGiftDailyPopupReq());
    ASSERT_EQ(again.res.alreadygiveuserkeys_size(), 1);
    EXPECT_EQ(again.res.alreadygiveuserkeys(0), "f-juno");

    now = kStart + 17 * kHour;
    EXPECT_EQ(give("f-juno").error, 0);
}

// Invites count against the day's limit, each messenger friend once; someone who plays already
// cannot be invited, and the count starts again the next day.
TEST_F(SocialServerTest, InvitesStopAtTheDaysLimit) {
    Start({{"inviteMaxPerDay", 2}});
    auto invite = [&](const std::string& key) {
        Social::InviteUserReq req;
        req.set_targetuserproviderkey(key);
        return Call<Social::InviteUserRes>(req);
    };
    auto first = invite("msg-1");
    ASSERT_EQ(first.error, 0);
    EXPECT_EQ(first.res.todayinvitecnt(), 1);
    EXPECT_EQ(first.res.todaymaxinvitecnt(), 2);
    EXPECT_EQ(invite("msg-1").error, Error::ALREADY_INVITE);
    EXPECT_EQ(invite("msg-juno").error, Error::INVALID_USER_KEY);
    EXPECT_EQ(invite("").error, Error::INVALID_USER_KEY);
    EXPECT_EQ(invite("msg-2").res.todayinvitecnt(), 2);
    EXPECT_EQ(invite("msg-3").error, Error::UNABLE_INVITE_EXCEED_TODAY_COUNT);
    auto unable = Call<Social::GetUnableInviteUsersRes>(Social::GetUnableInviteUsersReq());
    EXPECT_EQ(std::vector<std::string>(unable.res.unableinviteuserproviderkeys().begin(),
                                       unable.res.unableinviteuserproviderkeys().end()),
              (std::vector<std::string>{"msg-1", "msg-2"}));
    EXPECT_EQ(unable.res.todayinvitecnt(), 2);

    now = kStart + 17 * kHour;
    EXPECT_EQ(Call<Social::GetUnableInviteUsersRes>(Social::GetUnableInviteUsersReq()).res.todayinvitecnt(), 0);
    EXPECT_EQ(invite("msg-3").error, 0);
}

// While the invite campaign runs each invite is counted, and a reward step reached is granted
// and announced once; the campaign's notice comes with the list of friends to invite, where the
// campaign screen waits for it, counting the invites made so far.
TEST_F(SocialServerTest, TheInviteCampaignRewardsEachStepOnce) {
    Start(Json::object(), Json::array({{{"type", "FRIEND_INVITE"},
                                        {"pushes", Json::array({{{"type", "Velmor.Event.FriendInvite_NotiPush"},
                                                                 {"on", Json::array({"invite_list"})},
                                                                 {"body", {{"curInviteCount", 3}}}}})}}}));
    auto list = Call<Social::GetUnableInviteUsersRes>(Social::GetUnableInviteUsersReq());
    ASSERT_EQ(list.error, 0);
    auto notices = list.Pushes<Event::FriendInvite_NotiPush>();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].curinvitecount(), 3);
    auto invite = [&](const std::string& key) {
        Social::InviteUserReq req;
        req.set_targetuserproviderkey(key);
        return Call<Social::InviteUserRes>(req);
    };
    auto first = invite("msg-1");
    ASSERT_EQ(first.error, 0);
    auto counts = first.Pushes<Event::FriendInvite_CurCountSyncPush>();
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].curinvitecount(), 1);
    auto rewards = first.Pushes<Event::FriendInvite_RewardNotiPush>();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].invitecount(), 1);
    EXPECT_EQ(first.Pushes<Item::HPInventorySyncPush>().size(), 1u);

    auto second = invite("msg-2");
    EXPECT_EQ(second.Pushes<Event::FriendInvite_CurCountSyncPush>().at(0).curinvitecount(), 2);
    EXPECT_TRUE(second.Pushes<Event::FriendInvite_RewardNotiPush>().empty());

    // Reopened past the notice's own figure, the screen is told the invites made so far.
    for (const char* key : {"msg-3", "msg-4"}) ASSERT_EQ(invite(key).error, 0);
    auto again = Call<Social::GetUnableInviteUsersRes>(Social::GetUnableInviteUsersReq());
    EXPECT_EQ(again.Pushes<Event::FriendInvite_NotiPush>().at(0).curinvitecount(), 4);
}

// The new players' board: one step opens a game day from its start, a mission is claimed
// once and only when done, the step's bonus once all its missions are claimed, and the board
// is announced at the first town entry of a day.
TEST_F(SocialServerTest, NewPlayersMissionsAreClaimedOnce) {
    Start({{"nruMission",
            {{"progress",
              {{"TP_SOCIAL_GET_HEART_FROM_HEART_TREE", 1},
               {"TP_ITEM_USE_STAGE_BUFF_ITEM_IN_MAIN_STAGE", 2},
               {"TP_MAIN_STAGE_CLEAR_FIRST_3STAR", 3}}}}},
           {"purse", {{"gem", 0}}}});
    auto board = Call<Mission::NRUMission_EnterRes>(Mission::NRUMission_EnterReq());
    ASSERT_EQ(board.error, 0);
    ASSERT_EQ(board.res.steps_size(), 4);
    EXPECT_EQ(board.res.curstepno(), 1);
    EXPECT_FALSE(board.res.steps(0).lock());
    EXPECT_TRUE(board.res.steps(1).lock());
    EXPECT_TRUE(board.res.existnextmission());
    EXPECT_EQ(board.res.nextmissionremainmillis(), 24 * kHour);

    auto claim = [&](int id) {
        Mission::NRUMission_RewardReq req;
        req.set_missionid(id);
        return Call<Mission::NRUMission_RewardRes>(req);
    };
    EXPECT_EQ(claim(199).error, Error::UNABLE_NRU_MISSION);  // the bonus before its missions
    EXPECT_EQ(claim(201).error, Error::UNABLE_NRU_MISSION);  // a locked step
    auto gems = claim(101);
    ASSERT_EQ(gems.error, 0);
    EXPECT_EQ(gems.res.reward().itemqty(), 5);
    ASSERT_EQ(gems.Pushes<Item::GemInventorySyncPush>().size(), 1u);
    EXPECT_EQ(claim(101).error, Error::ALREADY_REWARDED);
    EXPECT_EQ(claim(102).error, 0);
    EXPECT_EQ(claim(103).error, 0);
    EXPECT_EQ(claim(199).error, 0);
    EXPECT_EQ(claim(199).error, Error::ALREADY_REWARDED);

    auto entry = Call<World::EnterWorldRes>(World::EnterWorldReq());
    EXPECT_EQ(entry.Pushes<Mission::NRUMission_NotiPush>().size(), 1u);
    EXPECT_EQ(entry.Pushes<Mission::NRUMission_Push>().size(), 1u);
    EXPECT_TRUE(Call<World::EnterWorldRes>(World::EnterWorldReq()).Pushes<Mission::NRUMission_NotiPush>().empty());

    now = kStart + 24 * kHour;
    auto later = Call<Mission::NRUMission_EnterRes>(Mission::NRUMission_EnterReq());
    EXPECT_EQ(later.res.curstepno(), 2);
    EXPECT_FALSE(later.res.steps(1).lock());
}

// A player the board does not run for is refused it plainly.
TEST_F(SocialServerTest, NoBoardWithoutNewPlayersMissions) {
    Start();
    EXPECT_EQ(Call<Mission::NRUMission_EnterRes>(Mission::NRUMission_EnterReq()).error, Error::UNABLE_NRU_MISSION);
    EXPECT_TRUE(Call<World::EnterWorldRes>(World::EnterWorldReq()).Pushes<Mission::NRUMission_Push>().empty());
}

// Three game days on the clock: every daily list starts empty at midnight UTC+9 and holds each
// friend once until then, whatever the player repeats.
TEST_F(SocialServerTest, EveryDailyListResetsAtTheGameDaysTurn) {
    Start({{"inviteMaxPerDay", 5}});
    auto giveHeart = [&](const std::string& key) { return Give(key).error; };
    auto askHeart = [&](const std::string& key) {
        Social::RequestHPGiftReq req;
        req.set_targetuserkey(key);
        return Call<Social::RequestHPGiftRes>(req).error;
    };
    auto giveGift = [&](const std::string& key) {
        Social::GiveGiftInDailyPopupReq req;
        req.set_targetuserkey(key);
        return Call<Social::GiveGiftInDailyPopupRes>(req).error;
    };
    auto invite = [&](const std::string& key) {
        Social::InviteUserReq req;
        req.set_targetuserproviderkey(key);
        return Call<Social::InviteUserRes>(req).error;
    };
    struct List {
        const char* name;
        std::function<int32_t(const std::string&)> act;
        std::string key;
        int32_t repeat;
    };
    const std::vector<List> lists = {{"hearts", giveHeart, "f-juno", Error::ALREADY_GIVE_HP},
                                     {"requests", askHeart, "f-juno", Error::ALREADY_REQUEST_HP},
                                     {"daily gifts", giveGift, "f-juno", Error::ALREADY_GIVE_GIFT_IN_DAILY_POPUP},
                                     {"invites", invite, "msg-1", Error::ALREADY_INVITE}};
    for (int day = 0; day < 3; ++day) {
        // 07:13 at UTC+9 on each day, then 23:59 the same game day.
        now = kStart + day * 24 * kHour;
        for (const List& l : lists) EXPECT_EQ(l.act(l.key), 0) << l.name << " day " << day;
        now = kStart + day * 24 * kHour + 16 * kHour + 46 * 60 * 1000;
        for (const List& l : lists) EXPECT_EQ(l.act(l.key), l.repeat) << l.name << " day " << day;
    }
}
