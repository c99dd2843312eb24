// The town screens' rules that need no window: the order of the visit bar's friends, the
// cards of the building settings and the quest mode's list of looks.
#include <gtest/gtest.h>

#include "common/Struct.pb.h"
#include "game/town_ui/ui_building_setting.h"
#include "game/town_ui/ui_visit_world.h"
#include "game/world/world_tables.h"

namespace {

UIVisitWorld::Profile P(const char* key, int stage) {
    auto p = std::make_shared<Velmor::Struct::UserProfile>();
    p->set_userkey(key);
    p->set_displayname(key);
    p->set_mainstageno(stage);
    return p;
}

TEST(VisitBarTest, AWaitingGiftComesFirstThenTheHigherStageThenTheName) {
    std::vector<UIVisitWorld::Profile> friends = {P("ann", 10), P("bo", 30), P("cy", 30), P("NPC_1", 120),
                                                  P("dee", 50)};
    UIVisitWorld::SortFriends(friends, {"dee", "NPC_1"});
    std::vector<std::string> order;
    for (auto& f : friends) order.push_back(f->userkey());
    EXPECT_EQ(order, (std::vector<std::string>{"bo", "cy", "ann", "NPC_1", "dee"}));
    EXPECT_EQ(UIVisitWorld::PortraitOf("NPC_2"), "chr_owl_portrait");
    EXPECT_EQ(UIVisitWorld::PortraitOf("pia"), UIVisitWorld::PortraitOf("pia"));
}

class BuildingCardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto tables = std::make_shared<WorldTables>();
        tables->AddRows("worldtown_data", {{{"id", "1107010"}, {"variations", "1107010;x;0;1107040;"}}});
        tables->AddRows("worldtownvariation_data", {{{"id", "1107010"}, {"vari_type", "1"}},
                                                    {{"id", "1107040"}, {"vari_type", "2"}},
                                                    {{"id", "5"}, {"vari_type", "3"}}});
        WorldTables::Install(tables);
    }
    void TearDown() override {
        WorldTables::Install(nullptr);
        UIBuildingSetting::isQuest = false;
    }
    static ListDecoInfo Card(int id, bool owned) {
        ListDecoInfo card;
        for (const auto& row : WorldTables::Get().variation)
            if (row->id == id) card.table = row;
        card.isPurchased = owned;
        return card;
    }
};

TEST_F(BuildingCardsTest, QuestListSkipsPiecesThatAreNoNumberOrZero) {
    EXPECT_EQ(UIBuildingSetting::QuestVariationIds(1107010), (std::vector<int>{1107010, 1107040}));
    EXPECT_TRUE(UIBuildingSetting::QuestVariationIds(42).empty());
}

TEST_F(BuildingCardsTest, RewardLooksLockUntilWonAndTheTutorialLookLocksInQuestMode) {
    EXPECT_TRUE(Card(5, false).isCollectionLock());
    EXPECT_FALSE(Card(5, true).isCollectionLock());
    EXPECT_TRUE(Card(1107040, false).isSpecialDeco());
    EXPECT_FALSE(Card(1107010, false).isSpecialDeco());
    EXPECT_FALSE(Card(1107040, false).isSpecialDecoLock());  // normal mode
    UIBuildingSetting::isQuest = true;
    EXPECT_TRUE(Card(1107040, false).isSpecialDecoLock());  // no tutorial runs
    EXPECT_FALSE(Card(1107010, false).isSpecialDecoLock());
}

}  // namespace
