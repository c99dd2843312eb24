// Three game days of the thirty-friend player (the playtest's own scenario, sixty mails and
// every badge state) on the server's clock: every daily list -- hearts given, tree gifts, deco
// bells of visits, the mailbox's advert offers -- opens again at the game day's turn, nothing is
// granted twice however often it is asked, and the purse holds exactly what the replies gave.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/Mail.pb.h"
#include "content/Social.pb.h"
#include "content/System.pb.h"
#include "local/server/game_server.h"
#include "local/server/handlers/social_rules.h"
#include "server_fixture.h"

using namespace Velmor;
using local::Json;

namespace {

constexpr int64_t kStart = 1'700'000'000'000;  // 07:13 at UTC+9
constexpr int64_t kHour = 3600 * 1000;
constexpr int kSpecialObject = 1107010;
constexpr const char* kScenario = MABREL_ASSETS "/../tests/playtest/scenarios/social_thirty_friends.json";

// What the purse should hold: the scenario's start plus every reward a reply reported.
using Ledger = std::map<std::string, int64_t>;

std::string PurseKey(Enum::ItemType type) {
    switch (type) {
        case Enum::GEM_ITEM: return "gem";
        case Enum::HP_ITEM: return "hp";
        case Enum::BELL_ITEM: return "bell";
        case Enum::DECO_BELL_ITEM: return "decoBell";
        default: return "";
    }
}

class DailyListsServerTest : public mabrel_test::ServerFixture {
protected:
    DailyListsServerTest() : ServerFixture(kKey) {}

    void SetUp() override {
        OpenAndLogIn(Json::parse(std::ifstream(kScenario)));
        friends = server->GetScenario().Friends();
        for (const char* key : {"gem", "hp", "bell", "decoBell"}) ledger[key] = Purse().value(key, int64_t{0});
    }

    Json Purse() { return State()["purse"]; }
    void ExpectPurseMatchesLedger(const std::string& when) {
        const Json purse = Purse();
        for (const auto& [key, qty] : ledger) EXPECT_EQ(purse.value(key, int64_t{0}), qty) << key << " " << when;
    }
    void Book(const Struct::Reward& reward) {
        if (std::string key = PurseKey(reward.itemtype()); !key.empty()) ledger[key] += reward.itemqty();
    }

    // One round of every daily list: a first ask is granted where `fresh`, every ask after it
    // is refused plainly and grants nothing.
    void PlayDailyLists(bool fresh, const std::string& when) {
        for (const Json& f : friends) {
            const std::string key = f["userKey"];
            Social::GiveHPReq heart;
            heart.set_targetuserkey(key);
            Social::GetHeartTreeGiftReq tree;
            tree.set_targetuserkey(key);
            for (int ask = 0; ask < 2; ++ask) {
                const bool granted = fresh && ask == 0;
                EXPECT_EQ(Call<Social::GiveHPRes>(heart).error, granted ? 0 : Error::ALREADY_GIVE_HP) << key << when;
                auto [treeError, treeRes] = Call<Social::GetHeartTreeGiftRes>(tree);
                EXPECT_EQ(treeError, granted ? 0 : Error::ALREADY_REWARDED) << key << when;
                if (!treeError) Book(treeRes.reward());
            }
            if (!f.contains("articles")) continue;
            Social::VisitWorldReq visit;
            visit.set_targetuserkey(key);
            visit.set_worldtype(Enum::WORLD_USER_LAST);
            auto [visitError, visitRes] = Call<Social::VisitWorldRes>(visit);
            ASSERT_EQ(visitError, 0) << key << when;
            // The visit offers the bells only while they wait.
            bool offered = false;
            for (const auto& gift : visitRes.towndecobellgifts())
                offered |= gift.articledecobellqtymap().count(kSpecialObject) > 0;
            EXPECT_EQ(offered, fresh) << key << when;
            Social::GetDecoBellFromVisitedWorldReq bells;
            bells.set_targetuserkey(key);
            bells.set_articleid(kSpecialObject);
            for (int ask = 0; ask < 2; ++ask) {
                auto [error, res] = Call<Social::GetDecoBellFromVisitedWorldRes>(bells);
                EXPECT_EQ(error, fresh && ask == 0 ? 0 : Error::ALREADY_REWARDED) << key << when;
                if (!error) ledger["decoBell"] += res.rewarddecobellqty();
            }
        }
        // The advert offers of the day, one after the other, each once; a replayed id is refused.
        const std::string day = local::social::DayKey(now);
        for (int offer = 1; offer <= 4; ++offer) {
            System::AdMailBoxRewardReq ad;
            ad.set_adid(day + "-" + std::to_string(offer));
            for (int ask = 0; ask < 2; ++ask) {
                auto [error, res] = Call<System::AdMailBoxRewardRes>(ad);
                EXPECT_EQ(error, fresh && ask == 0 && offer <= 3 ? 0 : Error::ALREADY_REWARDED)
                    << "offer " << offer << when;
                for (const auto& r : res.rewards()) Book(r);
            }
        }
        ExpectPurseMatchesLedger(when);
    }

    static constexpr const char* kKey = "daily";
    Json friends;
    Ledger ledger;
};

TEST_F(DailyListsServerTest, EveryDailyListOpensOnceAGameDayForThreeDays) {
    ASSERT_EQ(friends.size(), 30u);
    for (int day = 0; day < 3; ++day) {
        const std::string when = " day " + std::to_string(day);
        now = kStart + day * 24 * kHour;  // 07:13 at UTC+9
        PlayDailyLists(true, when + " morning");
        now = kStart + day * 24 * kHour + 16 * kHour + 46 * 60 * 1000;  // 23:59 the same game day
        PlayDailyLists(false, when + " midnight");
    }
}

// Every mail of the box is taken at most once: a replayed receipt is refused and grants nothing,
// a receive-all after it finds nothing more to give, and the purse holds what the replies gave.
TEST_F(DailyListsServerTest, EachOfSixtyMailsIsGrantedOnce) {
    auto [enterError, box] = Call<Mail::EnterMailBoxRes>(Mail::EnterMailBoxReq());
    ASSERT_EQ(enterError, 0);
    ASSERT_EQ(box.giftmails_size() + box.postmails_size(), 60);
    std::vector<int64_t> ids;
    for (const auto& m : box.giftmails()) ids.push_back(m.mailid());
    for (const auto& m : box.postmails()) ids.push_back(m.mailid());
    int taken = 0;
    for (int64_t id : ids) {
        Mail::ReceiveMailReq req;
        req.set_mailid(id);
        auto [error, res] = Call<Mail::ReceiveMailRes>(req);
        // Hearts past the cap stay in the box; everything else is taken.
        if (error == Error::EXCEED_HP) continue;
        ASSERT_EQ(error, 0) << id;
        ++taken;
        Book(res.reward());
        EXPECT_EQ(Call<Mail::ReceiveMailRes>(req).error, Error::ALREADY_RECV_MAIL) << id;
    }
    EXPECT_GE(taken, 45);
    ExpectPurseMatchesLedger("after the receipts");
    for (auto type : {Enum::GIFT_BOX, Enum::POST_BOX}) {
        Mail::ReceiveAllMailReq all;
        all.set_mailboxtype(type);
        auto [error, res] = Call<Mail::ReceiveAllMailRes>(all);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(res.mailids_size(), 0);
    }
    ExpectPurseMatchesLedger("after receive-all");
    auto [againError, again] = Call<Mail::EnterMailBoxRes>(Mail::EnterMailBoxReq());
    EXPECT_EQ(again.giftmails_size() + again.postmails_size(), 60 - taken);
}

}  // namespace
