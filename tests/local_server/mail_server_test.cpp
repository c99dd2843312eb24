// The mailbox played through the real server: both boxes with their senders, each mail granted
// once however often it is asked for, the heart cap, expiry, receive-all, and the advert offer.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Item.pb.h"
#include "content/Mail.pb.h"
#include "content/System.pb.h"
#include "content/World.pb.h"
#include "local/server/game_server.h"
#include "local/server/handlers/mail_rules.h"
#include "server_fixture.h"

using namespace Velmor;
using local::Json;

namespace {

constexpr int64_t kHour = 3600 * 1000;

using mabrel_test::Answer;

Json MailRow(const char* box, const char* type, int itemType, int qty, int64_t remain = 48 * kHour,
             const char* sender = "") {
    return {{"box", box},
            {"type", type},
            {"titleKey", "text_post_gift_welcome"},
            {"sender", sender},
            {"reward", {{"type", itemType}, {"sid", 1}, {"qty", qty}}},
            {"remainMillis", remain}};
}

class MailServerTest : public mabrel_test::ServerFixture {
protected:
    MailServerTest() : ServerFixture(kKey) {}

    // The character mails read the kinds from the shipped tables.
    void Start(Json mails, int hearts = 5, const Json& more = Json::object()) {
        Json player = {{"mails", std::move(mails)}, {"purse", {{"gem", 3}, {"hp", hearts}, {"bell", 0}}}};
        player.update(more);
        Json friends = Json::array({{{"userKey", "f-pia"}, {"name", "Pia"}}});
        OpenAndLogIn({{"player", player}, {"friends", friends}, {"events", events}});
    }

    Mail::EnterMailBoxRes Box() { return Call<Mail::EnterMailBoxRes>(Mail::EnterMailBoxReq()).res; }
    Answer<Mail::ReceiveMailRes> Receive(int64_t id) {
        Mail::ReceiveMailReq req;
        req.set_mailid(id);
        return Call<Mail::ReceiveMailRes>(req);
    }
    Json Purse() { return State()["purse"]; }

    static constexpr const char* kKey = "mailer";
    Json events = Json::array();  // the scenario's running events, set before Start
};

// Each mail in its box with its sender's profile; a taken mail is granted once, and every later
// receipt of it (a replay under a new number included) is refused with a plain code and grants
// nothing. The count push follows each receipt.
TEST_F(MailServerTest, AMailIsGrantedOnceAndItsRepeatsAreRefused) {
    Start(Json::array({MailRow("gift", "COMMON_GIFT", 100, 10),
                       MailRow("post", "FRIEND_GIFT", 400, 50, 48 * kHour, "f-pia"),
                       MailRow("gift", "COMMON_GIFT", 400, 7, kHour)}));
    Mail::EnterMailBoxRes box = Box();
    ASSERT_EQ(box.giftmails_size(), 2);
    ASSERT_EQ(box.postmails_size(), 1);
    EXPECT_EQ(box.maxcount(), local::mail::kMaxCount);
    EXPECT_EQ(box.postmails(0).senderuserkey(), "f-pia");
    ASSERT_EQ(box.profiles_size(), 1);
    EXPECT_EQ(box.profiles(0).userkey(), "f-pia");
    EXPECT_EQ(box.giftmails(0).remainmills(), 48 * kHour);
    const int64_t gems = box.giftmails(0).mailid();

    auto first = Receive(gems);
    ASSERT_EQ(first.error, Error::OK);
    EXPECT_EQ(first.res.reward().itemqty(), 10);
    ASSERT_EQ(first.Pushes<Item::GemInventorySyncPush>().size(), 1u);
    auto count = first.Pushes<Mail::MailCountSyncPush>();
    ASSERT_EQ(count.size(), 1u);
    EXPECT_EQ(count[0].totalmailcnt(), 2);
    EXPECT_FALSE(count[0].isnew());
    EXPECT_EQ(Purse()["gem"], 13);

    for (int64_t id : {gems, gems}) EXPECT_EQ(Receive(id).error, Error::ALREADY_RECV_MAIL);
    EXPECT_EQ(Receive(424242).error, Error::INVALID_MAIL_ID);
    EXPECT_EQ(Receive(0).error, Error::INVALID_MAIL_ID);
    EXPECT_EQ(Purse()["gem"], 13);

    // The hour-long mail runs out: it leaves the list and its receipt is refused.
    const int64_t shortLived = Box().giftmails(0).mailid();
    now += 2 * kHour;
    EXPECT_EQ(Box().giftmails_size(), 0);
    EXPECT_EQ(Receive(shortLived).error, Error::EXPIRED_MAIL);
    EXPECT_EQ(Purse()["bell"], 0);
}

// A character mail brings its friend once, at level 1; a mail of a kind the tables lack is
// refused and stays in the box.
TEST_F(MailServerTest, ACharacterMailBringsItsFriendOnce) {
    Json known = MailRow("gift", "COMMON_GIFT", Velmor::Enum::CHARACTER_ITEM, 1);
    known["reward"]["sid"] = 411;  // kind 90000411
    Json unknown = MailRow("gift", "COMMON_GIFT", Velmor::Enum::CHARACTER_ITEM, 1);
    unknown["reward"]["sid"] = 9999;
    Start(Json::array({known, unknown}));
    Mail::EnterMailBoxRes box = Box();
    ASSERT_EQ(box.giftmails_size(), 2);
    auto first = Receive(box.giftmails(0).mailid());
    ASSERT_EQ(first.error, Error::OK);
    auto increase = first.Pushes<Character::CharacterIncreasePush>();
    ASSERT_EQ(increase.size(), 1u);
    ASSERT_EQ(increase[0].characters_size(), 1);
    EXPECT_EQ(increase[0].characters(0).itemuid(), 90000411);
    EXPECT_EQ(increase[0].characters(0).lv(), 1);
    auto again = Receive(box.giftmails(0).mailid());
    EXPECT_EQ(again.error, Error::ALREADY_RECV_MAIL);
    EXPECT_TRUE(again.Pushes<Character::CharacterIncreasePush>().empty());
    EXPECT_EQ(Receive(box.giftmails(1).mailid()).error, Error::INVALID_MAIL_ATTACHMENT);
    EXPECT_EQ(Box().giftmails_size(), 1);
}

// A character mail of several copies comes only when all of them fit the inventory; one that
// does not stays, whether taken alone or with the rest of its box.
TEST_F(MailServerTest, ACharacterMailOfSeveralCopiesComesOnlyWhenAllFit) {
    Json three = MailRow("gift", "COMMON_GIFT", Velmor::Enum::CHARACTER_ITEM, 3);
    three["reward"]["sid"] = 411;
    Json two = three;
    two["reward"]["qty"] = 2;
    Start(Json::array({three, two}), 5, {{"characterMaxInventory", 2}});
    Mail::EnterMailBoxRes box = Box();
    ASSERT_EQ(box.giftmails_size(), 2);
    const int64_t threeId = box.giftmails(0).mailid(), twoId = box.giftmails(1).mailid();
    auto refused = Receive(threeId);
    EXPECT_EQ(refused.error, Error::EXCEED_CHARACTER_INVENTORY);
    EXPECT_TRUE(refused.Pushes<Character::CharacterIncreasePush>().empty());
    Mail::ReceiveAllMailReq all;
    all.set_mailboxtype(Enum::GIFT_BOX);
    auto taken = Call<Mail::ReceiveAllMailRes>(all);
    ASSERT_EQ(taken.error, Error::OK);
    ASSERT_EQ(taken.res.mailids_size(), 1);
    EXPECT_EQ(taken.res.mailids(0), twoId);
    auto increase = taken.Pushes<Character::CharacterIncreasePush>();
    ASSERT_EQ(increase.size(), 1u);
    EXPECT_EQ(increase[0].characters_size(), 2);
    EXPECT_EQ(Receive(threeId).error, Error::EXCEED_CHARACTER_INVENTORY);
    EXPECT_EQ(Box().giftmails_size(), 1);
}

// A ticket mail opens as one draw: a friend of the ticket's kind joins once, and the mail goes.
TEST_F(MailServerTest, ATicketMailDrawsOnce) {
    Json ticket = MailRow("gift", "COMMON_GIFT", Velmor::Enum::CHARACTER_GACHA_TICKET_ITEM, 1);
    ticket["reward"]["sid"] = Velmor::Enum::KOBBLE_FIX_TICKET;
    Start(Json::array({ticket}));
    const int64_t id = Box().giftmails(0).mailid();
    Mail::ReceiveCharacterGachaTicketMailReq req;
    req.set_mailid(id);
    auto first = Call<Mail::ReceiveCharacterGachaTicketMailRes>(req);
    ASSERT_EQ(first.error, Error::OK);
    ASSERT_EQ(first.res.wincharacters_size(), 1);
    EXPECT_EQ(first.res.wincharacters(0).type(), Velmor::Enum::KOBBLE_CHARACTER);
    EXPECT_EQ(first.res.charactergachaticketitemsid(), Velmor::Enum::KOBBLE_FIX_TICKET);
    EXPECT_EQ(first.Pushes<Character::CharacterIncreasePush>().size(), 1u);
    EXPECT_EQ(Box().giftmails_size(), 0);
    EXPECT_EQ(Call<Mail::ReceiveCharacterGachaTicketMailRes>(req).error, Error::ALREADY_RECV_MAIL);
}

// A heart mail waits while the hearts are full; with one missing it is taken.
TEST_F(MailServerTest, AHeartMailWaitsWhileTheHeartsAreFull) {
    for (int hearts : {5, 4}) {
        Start(Json::array({MailRow("gift", "COMMON_GIFT", 200, 1)}), hearts);
        const int64_t id = Box().giftmails(0).mailid();
        auto answer = Receive(id);
        EXPECT_EQ(answer.error, hearts == 5 ? Error::EXCEED_HP : Error::OK) << hearts;
        EXPECT_EQ(Purse()["hp"], 5) << hearts;
        EXPECT_EQ(Box().giftmails_size(), hearts == 5 ? 1 : 0) << hearts;
        TearDown();
        seq = 0;
    }
}

// Receive-all takes the box's plain rewards once; hearts, tickets and heart requests stay for
// their own receipts, and the other box is left alone.
TEST_F(MailServerTest, ReceiveAllTakesThePlainRewardsOfOneBoxOnce) {
    Start(Json::array({MailRow("gift", "COMMON_GIFT", 100, 4), MailRow("gift", "COMMON_GIFT", 400, 30),
                       MailRow("gift", "COMMON_GIFT", 200, 1), MailRow("gift", "COMMON_GIFT", 990, 1),
                       MailRow("gift", "REQUEST_HP", 0, 0, 48 * kHour, "f-pia"),
                       MailRow("post", "COMMON_GIFT", 100, 100)}),
          2);
    Mail::ReceiveAllMailReq all;
    all.set_mailboxtype(Enum::GIFT_BOX);
    auto answer = Call<Mail::ReceiveAllMailRes>(all);
    ASSERT_EQ(answer.error, Error::OK);
    EXPECT_EQ(answer.res.mailids_size(), 2);
    EXPECT_EQ(answer.Pushes<Mail::MailCountSyncPush>().at(0).totalmailcnt(), 4);
    EXPECT_EQ(Purse()["gem"], 7);
    EXPECT_EQ(Purse()["bell"], 30);
    EXPECT_EQ(Purse()["hp"], 2);

    auto again = Call<Mail::ReceiveAllMailRes>(all);
    EXPECT_EQ(again.error, Error::OK);
    EXPECT_EQ(again.res.mailids_size(), 0);
    EXPECT_EQ(Purse()["gem"], 7);
    Mail::EnterMailBoxRes box = Box();
    EXPECT_EQ(box.giftmails_size(), 3);
    EXPECT_EQ(box.postmails_size(), 1);

    all.set_mailboxtype(Enum::UNKNOWN_BOX);
    EXPECT_EQ(Call<Mail::ReceiveAllMailRes>(all).error, Error::INVALID_RECV_MAIL_REQ);
}

// The town entry announces the count and the advert offer; each offer pays once, three a
// game day, and the next day opens new ones.
TEST_F(MailServerTest, TheAdvertOfferPaysOncePerOfferAndResetsDaily) {
    Start(Json::array({MailRow("gift", "COMMON_GIFT", 100, 1)}));
    auto entry = Call<World::EnterWorldRes>(World::EnterWorldReq());
    ASSERT_EQ(entry.error, Error::OK);
    auto counts = entry.Pushes<Mail::MailCountSyncPush>();
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].totalmailcnt(), 1);
    EXPECT_TRUE(counts[0].isnew());
    auto offers = entry.Pushes<System::AdMailBoxNotiPush>();
    ASSERT_EQ(offers.size(), 1u);

    System::AdMailBoxRewardReq claim;
    std::string adId = offers[0].adid();
    for (int n = 0; n < local::mail::kAdOffersPerDay; ++n) {
        claim.set_adid(adId);
        auto paid = Call<System::AdMailBoxRewardRes>(claim);
        ASSERT_EQ(paid.error, Error::OK) << n;
        EXPECT_EQ(Call<System::AdMailBoxRewardRes>(claim).error, Error::ALREADY_REWARDED) << n;
        adId = paid.res.nextadid();
    }
    EXPECT_TRUE(adId.empty());
    EXPECT_EQ(Purse()["gem"], 3 + local::mail::kAdOffersPerDay * local::mail::kAdRewardGems);
    // Opening the box saw the mail: its count, and the next one, are not new.
    auto opened = Call<Mail::EnterMailBoxRes>(Mail::EnterMailBoxReq());
    EXPECT_FALSE(opened.Pushes<Mail::MailCountSyncPush>().at(0).isnew());
    now += 24 * kHour;
    entry = Call<World::EnterWorldRes>(World::EnterWorldReq());
    EXPECT_FALSE(entry.Pushes<Mail::MailCountSyncPush>().at(0).isnew());
    ASSERT_EQ(entry.Pushes<System::AdMailBoxNotiPush>().size(), 1u);
    claim.set_adid(entry.Pushes<System::AdMailBoxNotiPush>()[0].adid());
    EXPECT_EQ(Call<System::AdMailBoxRewardRes>(claim).error, Error::OK);
}

// The coupons' notices come with the mailbox's answer, ahead of it, so that its handler finds
// them cached; the town entry does not bring them.
TEST_F(MailServerTest, TheCouponNoticesRideOnTheMailboxEntryAheadOfItsAnswer) {
    events = Json::array({{{"type", "HP_TIME_PASS_DISCOUNT_COUPON_MAIL"},
                           {"pushes",
                            {{{"type", "Velmor.Event.HPTimePassDiscountCouponEvent_NotiPush"},
                              {"on", {"mailbox"}},
                              {"body", {{"remainMillis", 5 * kHour}}}}}}}});
    Start(Json::array());
    EXPECT_TRUE(Call<World::EnterWorldRes>(World::EnterWorldReq())
                    .Pushes<Event::HPTimePassDiscountCouponEvent_NotiPush>()
                    .empty());
    auto opened = Call<Mail::EnterMailBoxRes>(Mail::EnterMailBoxReq());
    ASSERT_EQ(opened.error, Error::OK);
    auto coupons = opened.Pushes<Event::HPTimePassDiscountCouponEvent_NotiPush>();
    ASSERT_EQ(coupons.size(), 1u);
    EXPECT_EQ(coupons[0].remainmillis(), 5 * kHour);
    const int32_t coupon = GetMsgCode<Event::HPTimePassDiscountCouponEvent_NotiPush>();
    const auto at = [&](int32_t code) {
        return std::ranges::find_if(opened.messages, [&](const auto& m) { return m.first == code; }) -
               opened.messages.begin();
    };
    EXPECT_LT(at(coupon), at(GetMsgCode<Mail::EnterMailBoxRes>()));
}

}  // namespace

// A character mail brings its character once; a ticket mail opens as one draw of its gacha,
// once, and the plain receipt refuses it.
TEST_F(MailServerTest, CharacterAndTicketMailsBringOneCharacterEach) {
    Json character = MailRow("gift", "COMMON_GIFT", 900, 1);
    character["reward"]["sid"] = 411;  // the kind without its prefix
    Json ticket = MailRow("gift", "COMMON_GIFT", 990, 1);
    ticket["reward"]["sid"] = 20001;
    Start(Json::array({character, ticket}));
    Mail::EnterMailBoxRes box = Box();
    ASSERT_EQ(box.giftmails_size(), 2);
    const int64_t characterId = box.giftmails(0).mailid(), ticketId = box.giftmails(1).mailid();

    auto got = Receive(characterId);
    ASSERT_EQ(got.error, Error::OK);
    auto increase = got.Pushes<Character::CharacterIncreasePush>();
    ASSERT_EQ(increase.size(), 1u);
    ASSERT_EQ(increase[0].characters_size(), 1);
    EXPECT_EQ(increase[0].characters(0).itemuid(), 90000411);
    EXPECT_EQ(Receive(characterId).error, Error::ALREADY_RECV_MAIL);

    EXPECT_EQ(Receive(ticketId).error, Error::INVALID_RECV_MAIL_REQ);
    Mail::ReceiveCharacterGachaTicketMailReq draw;
    draw.set_mailid(ticketId);
    auto drawn = Call<Mail::ReceiveCharacterGachaTicketMailRes>(draw);
    ASSERT_EQ(drawn.error, Error::OK);
    ASSERT_EQ(drawn.res.wincharacters_size(), 1);
    EXPECT_EQ(drawn.res.charactergachaticketitemsid(), Enum::KOBBLE_FIX_TICKET);
    EXPECT_EQ(drawn.Pushes<Character::CharacterIncreasePush>().size(), 1u);
    EXPECT_EQ(Call<Mail::ReceiveCharacterGachaTicketMailRes>(draw).error, Error::ALREADY_RECV_MAIL);
    EXPECT_EQ(Box().giftmails_size(), 0);
}

// Mails that bring time or a decoration: a heart time pass (its id its minutes), a boost pass
// and golden tickets each add their time once and push it, a heart-tree decoration is owned
// from then on; a boost pass naming no boost and a decoration the tables lack are refused and
// stay; receive-all takes the boost pass, the tickets and the decoration but leaves the heart
// pass, which the mailbox asks about first.
TEST_F(MailServerTest, PassTicketAndDecorationMailsAreGrantedOnce) {
    auto row = [](int itemType, int sid, int qty) {
        Json mail = MailRow("gift", "COMMON_GIFT", itemType, qty);
        mail["reward"]["sid"] = sid;
        return mail;
    };
    Start(Json::array({row(Enum::HP_TIME_PASS_ITEM, 30, 2), row(Enum::STAGE_BUFF_TIME_PASS_ITEM, 2030, 1),
                       row(Enum::MINI_CHARACTER_GOLDEN_TICKET, 1, 2), row(Enum::STAGE_BUFF_TIME_PASS_ITEM, 9030, 1),
                       row(Enum::HEART_TREE_DECO_ITEM, 2, 1), row(Enum::HEART_TREE_DECO_ITEM, 99, 1)}));
    Mail::EnterMailBoxRes box = Box();
    ASSERT_EQ(box.giftmails_size(), 6);
    auto idOf = [&](int itemType, int sid) {
        for (const auto& m : box.giftmails())
            if (m.reward().itemtype() == itemType && m.reward().itemsid() == sid) return m.mailid();
        return int64_t{0};
    };

    EXPECT_EQ(Receive(idOf(Enum::STAGE_BUFF_TIME_PASS_ITEM, 9030)).error, Error::INVALID_MAIL_ATTACHMENT);
    EXPECT_EQ(Receive(idOf(Enum::HEART_TREE_DECO_ITEM, 99)).error, Error::INVALID_MAIL_ATTACHMENT);

    Mail::ReceiveAllMailReq all;
    all.set_mailboxtype(Enum::GIFT_BOX);
    auto taken = Call<Mail::ReceiveAllMailRes>(all);
    ASSERT_EQ(taken.error, Error::OK);
    EXPECT_EQ(taken.res.mailids_size(), 3);
    const auto boosts = taken.Pushes<Item::StageBuffTimePassNotiPush>();
    ASSERT_EQ(boosts.size(), 1u);
    ASSERT_EQ(boosts[0].stagebuffitemsids_size(), 1);
    EXPECT_EQ(boosts[0].stagebuffitemsids(0), Enum::RAINBOW);
    EXPECT_EQ(boosts[0].remainmillis(0), 30 * 60 * 1000);
    const auto golden = taken.Pushes<Item::MiniCharacterGoldenTicketInventorySyncPush>();
    ASSERT_EQ(golden.size(), 1u);
    const int64_t ticketEnd = State()["goldenTicketEnd"].get<int64_t>();
    EXPECT_EQ(golden[0].remainmills(), ticketEnd - now);
    EXPECT_GT(ticketEnd, now);

    auto pass = Receive(idOf(Enum::HP_TIME_PASS_ITEM, 30));
    ASSERT_EQ(pass.error, Error::OK);
    EXPECT_EQ(State()["hpPassEndMillis"].get<int64_t>(), now + 60 * 60 * 1000);
    const auto hearts = pass.Pushes<Item::HPInventorySyncPush>();
    ASSERT_EQ(hearts.size(), 1u);
    EXPECT_TRUE(hearts[0].istimepass());

    // Every one of them once: a repeat grants nothing more.
    EXPECT_EQ(Receive(idOf(Enum::HP_TIME_PASS_ITEM, 30)).error, Error::ALREADY_RECV_MAIL);
    EXPECT_EQ(Call<Mail::ReceiveAllMailRes>(all).res.mailids_size(), 0);
    EXPECT_EQ(State()["goldenTicketEnd"].get<int64_t>(), ticketEnd);
    EXPECT_EQ(State()["hpPassEndMillis"].get<int64_t>(), now + 60 * 60 * 1000);
    EXPECT_EQ(State()["heartTree"]["owned"], Json::array({500002}));
    EXPECT_EQ(Box().giftmails_size(), 2);
}

// A new player's welcome mails are titled by text keys, so that each reads in the player's
// language: a mail written out in the operators' three languages shows a Korean player no
// title at all.
TEST_F(MailServerTest, ANewPlayersWelcomeMailsReadInEveryLanguage) {
    OpenAndLogIn(Json::object());
    Mail::EnterMailBoxRes box = Box();
    ASSERT_EQ(box.giftmails_size(), 3);
    for (const auto& mail : box.giftmails()) {
        EXPECT_EQ(mail.mailtype(), Enum::COMMON_GIFT) << mail.ShortDebugString();
        EXPECT_TRUE(mail.titlekey().starts_with("text_post_gift_")) << mail.ShortDebugString();
    }
}
