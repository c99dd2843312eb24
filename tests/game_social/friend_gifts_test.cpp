// The rules of the invite list and the heart requests that need no window: who comes first,
// who is recommended, when the client itself refuses an invite and which invites are reported.
#include <gtest/gtest.h>

#include "game/social/ui_friend_gifts.h"
#include "game/social/ui_friends_invite.h"

namespace {

ClientProfile Person(const std::string& name, const std::string& providerKey) {
    ClientProfile p;
    p.displayName = name;
    p.providerKey = providerKey;
    return p;
}

// Those who may be invited come first, each group by name regardless of case; the first four
// rows are recommended, the invited never lead.
TEST(InviteRowsTest, TheInvitableComeFirstByNameAndTheFirstFourAreRecommended) {
    std::vector<ClientProfile> people = {Person("Milo", "m"),  Person("ada", "a"),  Person("Zoe", "z"),
                                         Person("Bea", "b"),   Person("carl", "c"), Person("Dora", "d"),
                                         Person("Aaron", "x"), Person("Eve", "e")};
    auto rows = UIFriendsInvite::BuildRows(people, {"x", "a"});
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r.userProfile.displayName);
    EXPECT_EQ(names, (std::vector<std::string>{"Bea", "carl", "Dora", "Eve", "Milo", "Zoe", "Aaron", "ada"}));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].isRecommand, i < 4) << names[i];
        EXPECT_EQ(rows[i].isInvited, i >= 6) << names[i];
    }
}

TEST(InviteRowsTest, NamesDifferingOnlyInCaseStillHaveAnOrder) {
    EXPECT_TRUE(UIFriendsInvite::NameLess("Bea", "bea"));
    EXPECT_FALSE(UIFriendsInvite::NameLess("bea", "Bea"));
    EXPECT_FALSE(UIFriendsInvite::NameLess("Bea", "Bea"));
    EXPECT_TRUE(UIFriendsInvite::NameLess("bea", "Carl"));
}

// A letter's marks do not move a name away from its letter: "Émile" stands among the E's,
// "Łukasz" among the L's, "Zoë" beside "Zoe", and "Æsa" reads as "aesa".
TEST(InviteRowsTest, MarkedLettersSortWithTheirBaseLetters) {
    std::vector<ClientProfile> people = {Person("Zoë", "1"),   Person("Łukasz", "2"), Person("Eve", "3"),
                                         Person("Émile", "4"), Person("Mia", "5"),    Person("Zoe", "6"),
                                         Person("Æsa", "7"),   Person("Adam", "8")};
    auto rows = UIFriendsInvite::BuildRows(people, {});
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r.userProfile.displayName);
    EXPECT_EQ(names, (std::vector<std::string>{"Adam", "Æsa", "Émile", "Eve", "Łukasz", "Mia", "Zoe", "Zoë"}));
}

// The client refuses only past the day's maximum, never at it; the fifth and the tenth invite
// of the day are reported.
TEST(InviteRowsTest, TheDaysLimitAndTheReportedCounts) {
    struct Case {
        int sent, max;
        bool refused;
    };
    for (Case c : {Case{10, 10, false}, Case{11, 10, true}, Case{0, 0, false}, Case{3, 20, false}})
        EXPECT_EQ(UIFriendsInvite::OverTodayLimit(c.sent, c.max), c.refused) << c.sent << "/" << c.max;
    EXPECT_EQ(UIFriendsInvite::AttributionEventOf(5), "invite_5");
    EXPECT_EQ(UIFriendsInvite::AttributionEventOf(10), "invite_10");
    for (int n : {1, 4, 6, 9, 11}) EXPECT_EQ(UIFriendsInvite::AttributionEventOf(n), "") << n;
}

// Friends asked today sort below every friend who may still be asked; each group keeps the
// order the profiles came in.
TEST(HeartRequestRowsTest, FriendsAskedTodayComeLast) {
    EXPECT_EQ(UIRequestHeart::SortedKeys({"juno", "pia", "olli", "bea"}, {"pia", "juno"}),
              (std::vector<std::string>{"olli", "bea", "juno", "pia"}));
    EXPECT_EQ(UIRequestHeart::SortedKeys({}, {"pia"}), std::vector<std::string>{});
}

// A six-character name shows its first five and "..." on the heart requests and its first four
// on the gift rows and questions; a private friend's gift name stays masked.
TEST(FriendNamesTest, TheRequestAndGiftPopupsCutNamesAtTheirOwnCounts) {
    EXPECT_EQ(UIRequestHeart::ShortName("Rowena"), "Rowen...");
    EXPECT_EQ(UIRequestHeart::ShortName("Pia"), "Pia");
    EXPECT_EQ(UIRequestHeart::ShortName("Rowen"), "Rowen");
    Velmor::Struct::UserProfile p;
    p.set_userkey("u-rowena");
    p.set_displayname("Rowena");
    p.set_ispublicpi(true);
    EXPECT_EQ(UIFriendsGift::ShortName(p), "Rowe...");
    p.set_displayname("Bea");
    EXPECT_EQ(UIFriendsGift::ShortName(p), "Bea");
    p.set_displayname("Rowena");
    p.set_ispublicpi(false);
    EXPECT_EQ(UIFriendsGift::ShortName(p), "R***");
}

}  // namespace
