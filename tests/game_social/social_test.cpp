// The friends' screens' rules that need no window: the leaderboard's rows from a reply, where
// the view starts, and the order of the badge inventory's slots.
#include <gtest/gtest.h>

#include "common/Struct.pb.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/widget.h"
#include "game/social/ui_profile_inventories.h"
#include "game/social/ui_ranking_list.h"

namespace {

struct Reply {
    google::protobuf::RepeatedPtrField<Velmor::Struct::Ranking> rankings;
    google::protobuf::RepeatedPtrField<Velmor::Struct::UserProfile> profiles;

    Reply& Row(const std::string& key, int score, const std::string& name = {}) {
        auto* r = rankings.Add();
        r->set_userkey(key);
        r->set_score(score);
        if (!name.empty()) {
            auto* p = profiles.Add();
            p->set_userkey(key);
            p->set_displayname(name);
            p->set_ispublicpi(true);
            p->set_titletagid(70000001);
        }
        return *this;
    }
};

std::vector<std::string> Keys(const std::vector<RankingListInfo>& rows) {
    std::vector<std::string> keys;
    for (const auto& r : rows) keys.push_back(r.userKey);
    return keys;
}

// The server's order is the rank; the two NPCs and the invite row follow, numbered on.
TEST(RankingRowsTest, FriendsKeepTheServersOrderThenTheNpcsAndTheInviteRow) {
    Reply reply;
    reply.Row("juno", 61, "Juno").Row("me", 44, "Me").Row("lost", 30);
    int own = -1;
    auto rows =
        UIRankingList::BuildRows(reply.rankings, {"juno"}, {"lost", "NPC_ZIBZIB_CAT"}, reply.profiles, "me", &own);
    EXPECT_EQ(Keys(rows), (std::vector<std::string>{"juno", "me", "lost", "NPC_CLOUD_ROBOT", "NPC_ZIBZIB_CAT",
                                                    UIRankingList::kInviteKey}));
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].nRank, static_cast<int>(i) + 1);
    EXPECT_EQ(own, 2);
    EXPECT_TRUE(rows[0].unableGiveHpUser);
    EXPECT_FALSE(rows[1].unableGiveHpUser);
    EXPECT_TRUE(rows[2].noHeartTreeGiftUser);
    EXPECT_TRUE(rows[4].noHeartTreeGiftUser);
    EXPECT_EQ(rows[0].titleTag, 70000001);
    // A friend without a profile: no name, no picture, no badge, no title.
    EXPECT_EQ(rows[2].userNick, "");
    EXPECT_EQ(rows[2].userPhotoURL, "");
    EXPECT_EQ(rows[2].titleTag, 0);
    EXPECT_TRUE(rows[3].IsNpc());
    EXPECT_FALSE(rows[3].IsInvite());
    EXPECT_TRUE(rows[5].IsInvite());
    EXPECT_EQ(rows[2].nScore, 30);
}

TEST(RankingRowsTest, NamesAreCutAfterTenCharacters) {
    Reply reply;
    reply.Row("ten", 3, "Abcdefghij").Row("eleven", 2, "Abcdefghijk");
    auto rows = UIRankingList::BuildRows(reply.rankings, {}, {}, reply.profiles, "me", nullptr);
    EXPECT_EQ(rows[0].userNick, "Abcdefghij");
    EXPECT_EQ(rows[1].userNick, "Abcdefghij...");
}

TEST(RankingRowsTest, ThePlayersRowIsThirdShownFromRankFourOn) {
    struct Case {
        int rank, first;
    } cases[] = {{0, 0}, {1, 0}, {3, 0}, {4, 1}, {10, 7}};
    for (const Case& c : cases) EXPECT_EQ(UIRankingList::FirstShownRow(c.rank), c.first) << c.rank;
}

// Three owned and two always-shown ones not owned: the bare badge, the two locked, the three
// owned, then empty slots up to fifteen.
TEST(BadgeSlotsTest, LockedDecorationsComeBeforeTheOwnedOnes) {
    using Kind = UIBadgeInventory::SlotKind;
    std::vector<int> owned = {11, 12, 13};
    auto locked = UIBadgeInventory::LockedOf({12, 21, 22}, owned);
    EXPECT_EQ(locked, (std::vector<int>{21, 22}));
    std::vector<std::pair<Kind, int>> slots;
    for (int i = 0; i < 8; ++i) {
        auto s = UIBadgeInventory::SlotOf(i, locked, owned);
        slots.emplace_back(s.kind, s.decoId);
    }
    EXPECT_EQ(slots, (std::vector<std::pair<Kind, int>>{{Kind::Bare, 0},
                                                        {Kind::Locked, 21},
                                                        {Kind::Locked, 22},
                                                        {Kind::Owned, 11},
                                                        {Kind::Owned, 12},
                                                        {Kind::Owned, 13},
                                                        {Kind::Empty, 0},
                                                        {Kind::Empty, 0}}));
}

// A slot's background (selected, plain or empty) is what tells the slots apart: it is drawn
// over its equip button's own face, never hidden under it.
TEST(InventorySlots, TheSlotsBackgroundShowsOverItsButtonsFace) {
    engine::Templates::Clear();
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    engine::Scenes::Register("Test", [](engine::Scene&) {});
    engine::Scenes::LoadNow("Test");
    for (const char* item : {"UI_BadgeInventoryItem", "UI_ProfileInventoryItem"}) {
        engine::Node* cell = engine::Templates::Instantiate(item, nullptr);
        ASSERT_NE(cell, nullptr) << item;
        engine::Node* button = cell->FindDeep("Button_Equip", true);
        engine::Node* back = cell->FindDeep("Sprite_BG", true);
        auto* face = button ? button->GetComponent<engine::UISprite>() : nullptr;
        auto* bg = back ? back->GetComponent<engine::UISprite>() : nullptr;
        ASSERT_TRUE(face && bg) << item;
        EXPECT_GT(bg->Depth(), face->Depth()) << item;
    }
    engine::Engine::Shutdown();
    engine::Templates::Clear();
}

// A leaderboard row's heart-tree gift mark stands clear of the buttons the row may show beside
// it: the own row's wider badge button once covered half of it.
TEST(RankingRowsTest, TheGiftMarkStandsClearOfTheRowsButtons) {
    engine::Templates::Clear();
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    engine::Scenes::Register("Test", [](engine::Scene&) {});
    engine::Scenes::LoadNow("Test");
    engine::Node* row = engine::Templates::Instantiate("UI_RankingListItem", nullptr);
    ASSERT_NE(row, nullptr);
    const auto box = [&](const char* name) {
        engine::Node* node = row->FindDeep(name, true);
        auto* widget = node ? node->GetComponent<engine::UIWidget>() : nullptr;
        EXPECT_NE(widget, nullptr) << name;
        const engine::Vec3 at = node->LocalPosition();
        const engine::Vec2 size = widget ? widget->Size() : engine::Vec2(0);
        return engine::Vec4(at.x - size.x / 2, at.y - size.y / 2, at.x + size.x / 2, at.y + size.y / 2);
    };
    const engine::Vec4 mark = box("Sprite_HeartTreeGift");
    for (const char* button : {"Button_ChangeBadge", "Button_VisitHome", "Button_SendHeart"}) {
        const engine::Vec4 b = box(button);
        const bool apart = mark.z <= b.x || b.z <= mark.x || mark.w <= b.y || b.w <= mark.y;
        EXPECT_TRUE(apart) << button;
    }
    engine::Engine::Shutdown();
    engine::Templates::Clear();
}

}  // namespace
