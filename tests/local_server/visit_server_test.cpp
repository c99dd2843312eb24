// Visits played through the real server on the packed tables: the deco bells of a friend's
// special decoration once a decoration a game day, who took them, and the visitor's own
// profile in the visit.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/Item.pb.h"
#include "content/Mail.pb.h"
#include "content/Social.pb.h"
#include "content/World.pb.h"
#include "local/server/game_server.h"
#include "local/server/handler.h"
#include "server_fixture.h"

using namespace Velmor;
using local::Json;

namespace {

constexpr int64_t kStart = 1'700'000'000'000;  // 07:13 at UTC+9
constexpr int64_t kHour = 3600 * 1000;
constexpr int kSpecialObject = 1107010, kSpecialDeco = 1107040, kPlainDeco = 1107020;

const Json kFriends = Json::array({
    {{"userKey", "f-juno"}, {"name", "Juno"}, {"town", 3}, {"articles", {{"1107010", kSpecialDeco}}}},
    {{"userKey", "f-pia"}, {"name", "Pia"}, {"town", 3}, {"articles", {{"1107010", kPlainDeco}}}},
});

using mabrel_test::Answer;

class VisitServerTest : public mabrel_test::ServerFixture {
protected:
    VisitServerTest() : ServerFixture(kKey) {}

    void SetUp() override { OpenAndLogIn({{"player", {{"stage", 30}, {"name", "Me"}}}, {"friends", kFriends}}); }

    // The error code (0 on success) and the response; `decoBells` takes the last deco-bell push.
    template <class Res, class Req>
    Answer<Res> Call(const Req& req) {
        auto answer = ServerFixture::Call<Res>(req);
        if (auto pushes = answer.template Pushes<Item::DecoBellInventorySyncPush>(); !pushes.empty())
            decoBells = pushes.back().decobellqty();
        return answer;
    }
    Social::VisitWorldRes Visit(const std::string& key) {
        Social::VisitWorldReq req;
        req.set_targetuserkey(key);
        req.set_worldtype(Enum::WORLD_USER_LAST);
        auto [error, res] = Call<Social::VisitWorldRes>(req);
        EXPECT_EQ(error, 0);
        return res;
    }
    int32_t Take(const std::string& key, int article) {
        Social::GetDecoBellFromVisitedWorldReq req;
        req.set_targetuserkey(key);
        req.set_articleid(article);
        auto [error, res] = Call<Social::GetDecoBellFromVisitedWorldRes>(req);
        if (!error) EXPECT_EQ(res.articleid(), article);
        return error;
    }
    static int Waiting(const Social::VisitWorldRes& res, int article) {
        for (const auto& gift : res.towndecobellgifts())
            if (auto it = gift.articledecobellqtymap().find(article); it != gift.articledecobellqtymap().end())
                return it->second;
        return 0;
    }
    static std::string Taker(const Social::VisitWorldRes& res, int article) {
        for (const auto& town : res.world().towns())
            for (const auto& a : town.articles())
                if (a.articleid() == article) return a.takendecobelluserkey();
        return "-";
    }

    Json Purse() { return State()["purse"]; }

    static constexpr const char* kKey = "visitor";
    int decoBells = -1;
};

// A friend's special decoration holds bells for the visitor once a game day: the take grants
// them with the purse's push, a repeat grants nothing, the next visit shows the visitor as the
// taker, and the day's turn at midnight UTC+9 offers them again.
TEST_F(VisitServerTest, DecoBellsGoOnceADecorationAGameDay) {
    auto first = Visit("f-juno");
    EXPECT_EQ(Waiting(first, kSpecialObject), 3);
    EXPECT_EQ(Taker(first, kSpecialObject), "");
    bool own = false;
    for (const auto& p : first.profiles()) own |= p.userkey() == kKey && p.displayname() == "Me";
    EXPECT_TRUE(own) << "the visitor's own profile pictures the taker";

    ASSERT_EQ(Take("f-juno", kSpecialObject), 0);
    EXPECT_EQ(decoBells, 3);
    decoBells = -1;
    EXPECT_EQ(Take("f-juno", kSpecialObject), Error::ALREADY_REWARDED);
    EXPECT_EQ(decoBells, -1);

    auto again = Visit("f-juno");
    EXPECT_EQ(Waiting(again, kSpecialObject), 0);
    EXPECT_EQ(again.towndecobellgifts_size(), 0);
    EXPECT_EQ(Taker(again, kSpecialObject), kKey);

    now = kStart + 17 * kHour;  // past 15:00 UTC: the next game day
    auto tomorrow = Visit("f-juno");
    EXPECT_EQ(Waiting(tomorrow, kSpecialObject), 3);
    EXPECT_EQ(Taker(tomorrow, kSpecialObject), "");
    ASSERT_EQ(Take("f-juno", kSpecialObject), 0);
    EXPECT_EQ(decoBells, 6);
}

// In the player's own town a special decoration names who took its bells: a friend of the
// scenario (today's visitors of the town, as at its heart tree); a plain look, or a town without
// friends, names nobody.
TEST_F(VisitServerTest, TheOwnSpecialDecorationNamesAFriendAsItsBellsTaker) {
    struct Case {
        int look;
        bool friends;
        bool named;
    } cases[] = {{kSpecialDeco, true, true}, {kPlainDeco, true, false}, {kSpecialDeco, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.look << (c.friends ? " with friends" : " alone"));
        Json town = {{"world", 1}, {"town", 1}, {"articles", {{"1107010", {{"built", c.look}}}}}};
        Json scenario = {{"player", {{"stage", 30}, {"town", town}}}};
        if (c.friends) scenario["friends"] = kFriends;
        OpenAndLogIn(scenario);
        auto syncs = ServerFixture::Call<World::EnterWorldRes>(World::EnterWorldReq()).Pushes<World::WorldSyncPush>();
        ASSERT_EQ(syncs.size(), 1u);
        std::string taker = "-";
        for (const auto& t : syncs[0].world().towns())
            for (const auto& a : t.articles())
                if (a.articleid() == kSpecialObject) taker = a.takendecobelluserkey();
        if (c.named)
            EXPECT_TRUE(taker == "f-juno" || taker == "f-pia") << taker;
        else
            EXPECT_EQ(taker, "");
    }
}

// Only a special decoration that stands in a friend's opened town holds bells; everything
// else is a plain refusal that grants nothing.
TEST_F(VisitServerTest, BellsAreRefusedPlainlyWhereNoneWait) {
    struct Case {
        const char* key;
        int article;
        int32_t error;
    } cases[] = {
        {"f-pia", kSpecialObject, Error::INVALID_DECO_ID},            // a plain look
        {"f-juno", 1107020, Error::INVALID_DECO_ID},                  // not a town object
        {"NPC_ZIBZIB_CAT", kSpecialObject, Error::INVALID_USER_KEY},  // nobody's bells
        {"nobody", kSpecialObject, Error::INVALID_USER_KEY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Take(c.key, c.article), c.error) << c.key << " " << c.article;
        EXPECT_FALSE(c.error & 0x1000000) << "never fatal";
    }
    EXPECT_EQ(decoBells, -1);
    EXPECT_EQ(Waiting(Visit("NPC_ZIBZIB_CAT"), kSpecialObject), 0);
    EXPECT_EQ(Waiting(Visit("f-pia"), kSpecialObject), 0);
}

// A non-player town's tree holds no gift: every visit names both such towns among the trees
// whose gift cannot be taken (no balloon there, no heart on their buttons), and a take is a
// plain refusal that grants nothing. The player's own tree holds none for the player either:
// the boards, the visits and the visitor books name the player's own key too.
TEST_F(VisitServerTest, ANonPlayerTreeHoldsNoGift) {
    auto listed = [](const Social::VisitWorldRes& res, const std::string& key) {
        const auto& keys = res.nohearttreegiftuserkeys();
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    for (const char* visited : {"NPC_ZIBZIB_CAT", "f-juno"}) {
        Social::VisitWorldRes res = Visit(visited);
        EXPECT_TRUE(listed(res, "NPC_ZIBZIB_CAT")) << visited;
        EXPECT_TRUE(listed(res, "NPC_CLOUD_ROBOT")) << visited;
        EXPECT_FALSE(listed(res, "f-juno")) << visited;
        EXPECT_TRUE(listed(res, kKey)) << visited;
        // The visited player's profile comes along, a non-player's never: the game has its own.
        const auto& profiles = res.profiles();
        EXPECT_EQ(
            std::count_if(profiles.begin(), profiles.end(), [&](const auto& p) { return p.userkey() == visited; }),
            std::string_view(visited).starts_with("NPC") ? 0 : 1)
            << visited;
    }
    const int hearts = Purse().value("hp", 0);
    Social::GetHeartTreeGiftReq gift;
    gift.set_targetuserkey("NPC_CLOUD_ROBOT");
    const int32_t error = Call<Social::GetHeartTreeGiftRes>(gift).error;
    EXPECT_EQ(error, Error::INVALID_USER_KEY);
    EXPECT_FALSE(error & 0x1000000) << "never fatal";
    EXPECT_EQ(Purse().value("hp", 0), hearts);
    gift.set_targetuserkey("f-juno");  // a friend's tree still gives
    EXPECT_EQ(Call<Social::GetHeartTreeGiftRes>(gift).error, 0);
    // The boards and the profile card say the same of the non-player trees.
    auto board = Call<Social::EnterMainStageLeaderboardRes>(Social::EnterMainStageLeaderboardReq()).res;
    auto deco = Call<Social::EnterDecoLeaderboardRes>(Social::EnterDecoLeaderboardReq()).res;
    for (const auto* keys : {&board.nohearttreegiftuserkeys(), &deco.nohearttreegiftuserkeys()})
        EXPECT_NE(std::find(keys->begin(), keys->end(), kKey), keys->end());
    for (const char* owner : {"f-juno", ""}) {
        Social::EnterHeartTreeVisitorBookReq book;
        book.set_userkey(owner);
        const auto visitors = Call<Social::EnterHeartTreeVisitorBookRes>(book).res;
        const auto& keys = visitors.nohearttreegiftuserkeys();
        EXPECT_NE(std::find(keys.begin(), keys.end(), kKey), keys.end()) << owner;
    }
    for (const char* npc : {"NPC_ZIBZIB_CAT", "NPC_CLOUD_ROBOT"}) {
        const auto& keys = board.nohearttreegiftuserkeys();
        EXPECT_NE(std::find(keys.begin(), keys.end(), npc), keys.end()) << npc;
        Social::GetUserProfileReq profile;
        profile.set_userkey(npc);
        auto [profileError, card] = Call<Social::GetUserProfileRes>(profile);
        EXPECT_EQ(profileError, 0) << npc;
        EXPECT_FALSE(card.hearttreegift()) << npc;
    }
}

// Thirty friends, sixty mails and every badge state, played over three game days: each day
// every friend takes one heart, gives one tree gift and one decoration's bells, the repeats are
// refused, the lists turn at midnight UTC+9 and not a minute before, and a mail is granted once
// for good. The purse ends as the sum of what the answers granted.
TEST_F(VisitServerTest, ThreeGameDaysGrantEachDailyThingOnce) {
    constexpr int kFriendCount = 30, kMailCount = 60, kDays = 3;
    Json friends = Json::array();
    for (int i = 0; i < kFriendCount; ++i)
        friends.push_back({{"userKey", "f-" + std::to_string(i)},
                           {"name", "Friend " + std::to_string(i)},
                           {"town", 2},
                           {"badge", i % 4},
                           {"articles", {{"1107010", kSpecialDeco}}}});
    Json mails = Json::array();
    for (int i = 0; i < kMailCount; ++i)
        mails.push_back({{"box", "gift"},
                         {"type", "COMMON_GIFT"},
                         {"titleKey", "text_post_gift_welcome"},
                         {"reward", {{"type", 100}, {"sid", 1}, {"qty", 1}}},
                         {"remainMillis", 10 * 24 * kHour}});
    OpenAndLogIn(
        {{"player", {{"mails", mails}, {"purse", {{"gem", 0}, {"hp", 0}, {"decoBell", 0}}}}}, {"friends", friends}});
    ASSERT_FALSE(token.empty());

    int granted[3] = {0, 0, 0};  // gems, hearts, deco bells
    std::vector<int64_t> mailIds;
    const auto box = Call<Mail::EnterMailBoxRes>(Mail::EnterMailBoxReq()).res;
    for (const auto& m : box.giftmails()) mailIds.push_back(m.mailid());
    ASSERT_EQ(mailIds.size(), static_cast<size_t>(kMailCount));

    for (int day = 0; day < kDays; ++day) {
        now = kStart + day * 24 * kHour;  // 07:13 of each game day at UTC+9
        for (const Json& f : friends) {
            const std::string key = f["userKey"];
            Social::GiveHPReq give;
            give.set_targetuserkey(key);
            EXPECT_EQ(Call<Social::GiveHPRes>(give).error, 0) << key << " day " << day;
            EXPECT_EQ(Call<Social::GiveHPRes>(give).error, Error::ALREADY_GIVE_HP);

            EXPECT_EQ(Waiting(Visit(key), kSpecialObject), 3);
            if (Take(key, kSpecialObject) == 0) granted[2] += 3;
            EXPECT_EQ(Take(key, kSpecialObject), Error::ALREADY_REWARDED);

            Social::GetHeartTreeGiftReq gift;
            gift.set_targetuserkey(key);
            auto [error, res] = Call<Social::GetHeartTreeGiftRes>(gift);
            EXPECT_EQ(error, 0);
            if (!error) granted[1] += res.reward().itemqty();
            EXPECT_EQ(Call<Social::GetHeartTreeGiftRes>(gift).error, Error::ALREADY_REWARDED);
        }
        for (int64_t id : mailIds) {
            Mail::ReceiveMailReq req;
            req.set_mailid(id);
            auto [error, res] = Call<Mail::ReceiveMailRes>(req);
            if (day == 0) {
                EXPECT_EQ(error, 0);
                if (!error) granted[0] += res.reward().itemqty();
            } else {
                EXPECT_EQ(error, Error::ALREADY_RECV_MAIL);
            }
            EXPECT_EQ(Call<Mail::ReceiveMailRes>(req).error, Error::ALREADY_RECV_MAIL);
        }
        // A minute before the turn the day's lists still hold.
        now = kStart + day * 24 * kHour + 7 * kHour + 46 * 60 * 1000;  // 14:59 UTC
        Social::GiveHPReq give;
        give.set_targetuserkey("f-0");
        EXPECT_EQ(Call<Social::GiveHPRes>(give).error, Error::ALREADY_GIVE_HP);
        EXPECT_EQ(Take("f-0", kSpecialObject), Error::ALREADY_REWARDED);
    }
    Json purse = Purse();
    EXPECT_EQ(granted[0], kMailCount);
    EXPECT_EQ(granted[1], kFriendCount * kDays);
    EXPECT_EQ(granted[2], 3 * kFriendCount * kDays);
    EXPECT_EQ(purse.value("gem", -1), granted[0]);
    EXPECT_EQ(purse.value("hp", -1), granted[1]);
    EXPECT_EQ(purse.value("decoBell", -1), granted[2]);
}

}  // namespace
