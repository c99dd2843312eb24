// The town's build state: loading from the server's world, previews, purchases and builds,
// hiding, special decorations and the preference snapshot, on small tables of our own.
#include <gtest/gtest.h>

#include "common/Struct.pb.h"
#include "game/core/player_prefs_secure.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_tables.h"

namespace {

using Row = WorldTables::TextRow;

// Objects: 100 preset house with variations 11;12;13, 110 and 120 special decos of town 2,
// 300 a reward deco of town 2, 200 an event object, 400 a hidden deco with a broken list.
std::shared_ptr<WorldTables> Tables() {
    auto t = std::make_shared<WorldTables>();
    t->AddRows("worldtown_data",
               {Row{{"id", "100"}, {"preset", "1"}, {"towntype", "1"}, {"objecttype", "1"}, {"variations", "11;12;13"}},
                Row{{"id", "300"}, {"towntype", "2"}, {"objecttype", "3"}, {"variations", "31;32"}},
                Row{{"id", "120"}, {"towntype", "2"}, {"objecttype", "3"}, {"variations", "21;22"}},
                Row{{"id", "110"}, {"towntype", "2"}, {"objecttype", "3"}, {"variations", "21;23"}},
                Row{{"id", "200"}, {"towntype", "0"}, {"objecttype", "6"}, {"variations", "41"}},
                Row{{"id", "400"}, {"towntype", "40"}, {"objecttype", "3"}, {"variations", "11;x;;999;12;"}}});
    auto v = [](const char* id, const char* type) {
        return Row{{"id", id},
                   {"vari_type", type},
                   {"spritename", std::string("icon_") + id},
                   {"description", std::string("text_vari_") + id}};
    };
    t->AddRows("worldtownvariation_data", {v("11", "1"), v("12", "1"), v("13", "1"), v("21", "1"), v("22", "2"),
                                           v("23", "2"), v("31", "1"), v("32", "3"), v("41", "1")});
    return t;
}

Velmor::Struct::Article* AddArticle(Velmor::Struct::Town* town, int id, int deco, int status) {
    auto* a = town->add_articles();
    a->set_articleid(id);
    a->set_decoid(deco);
    a->set_status(static_cast<Velmor::Enum::ArticleStatus>(status));
    return a;
}

class TownObjectManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        WorldTables::Install(Tables());
        PlayerPrefsSecure::ResetForTests();
        PlayerPrefsSecure::DeleteAll();
    }
    void TearDown() override {
        manager.LoadVariationState(nullptr);
        WorldTables::Install(nullptr);
        PlayerPrefsSecure::DeleteAll();
    }
    TownObjectBuildInfo& Info(int id) { return *manager.GetTownObjectBuildInfo(id); }
    TownObjectManager manager;
};

}  // namespace

TEST_F(TownObjectManagerTest, ANullWorldHidesUnsetObjectsAndBuildsNothing) {
    manager.LoadVariationState(nullptr);
    ASSERT_EQ(manager.Count(), 6u);
    EXPECT_FALSE(Info(100).isHidden());
    EXPECT_TRUE(Info(300).isHidden());
    EXPECT_EQ(manager.GetBuiltTownVariation(100), 0);
    EXPECT_FALSE(manager.HasPurchased(100));
    // Non-numbers, empty pieces and ids without a row are skipped; the town falls back to 1.
    std::vector<int> ids;
    for (const auto& [id, v] : Info(400).dicVariationInfo) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{11, 12}));
    EXPECT_EQ(Info(400).townType(), E_FRIENDS_TOWN_TYPE_TOWN1);
    // The last special variation wins.
    EXPECT_EQ(Info(110).specialVariation(), 23);
    EXPECT_EQ(Info(110).specialSpriteName(), "icon_23");
    EXPECT_FALSE(Info(100).hasSpecial());
    EXPECT_EQ(Info(100).specialType(), E_SPECIAL_VARIATION_NORMAL);
    // Unknown ids are never errors.
    EXPECT_EQ(manager.GetTownObjectBuildInfo(5), nullptr);
    EXPECT_EQ(manager.GetBuiltTownVariation(5), 0);
    EXPECT_FALSE(manager.GetTownHidden(5, 0));
    EXPECT_FALSE(manager.PurchaseTownVariation(5, 11));
}

TEST_F(TownObjectManagerTest, ArticlesDecideHiddenAndBuiltAndTheLaterTownWins) {
    Velmor::Struct::World world;
    auto* first = world.add_towns();
    AddArticle(first, 100, 11, 1);
    AddArticle(first, 300, 31, 1)->set_takendecobelluserkey("friend");
    auto* second = world.add_towns();
    AddArticle(second, 100, 12, 2);  // destroyed, replaces the first town's article
    AddArticle(second, 120, 99, 1);  // built with a look the object lacks
    AddArticle(second, 110, 21, 0);  // ready, preset 0
    AddArticle(second, 400, 11, 7);  // unknown status
    manager.LoadVariationState(&world);

    EXPECT_TRUE(Info(100).isHidden());
    EXPECT_EQ(manager.GetBuiltTownVariation(100), 12);
    EXPECT_FALSE(Info(300).isHidden());
    EXPECT_EQ(Info(300).takenDecoBellUserKey, "friend");
    EXPECT_FALSE(Info(120).isHidden());
    EXPECT_EQ(manager.GetBuiltTownVariation(120), 0);
    EXPECT_TRUE(Info(110).isHidden());
    EXPECT_FALSE(Info(400).isHidden());
    EXPECT_EQ(manager.GetBuiltTownVariation(400), 11);
    // After a load nothing is merely purchased.
    EXPECT_EQ(manager.GetVariationState(100, 11), E_VARIATION_STATE_NONE);
}

TEST_F(TownObjectManagerTest, PurchaseBuildsAndSelectionSwapsOwnedLooks) {
    Velmor::Struct::World world;
    AddArticle(world.add_towns(), 100, 11, 1);
    manager.LoadVariationState(&world);

    // Previewing a look not owned changes nothing in the record.
    manager.SelectTownVariation(100, 13);
    EXPECT_EQ(manager.GetBuiltTownVariation(100), 11);
    EXPECT_EQ(manager.GetVariationState(100, 13), E_VARIATION_STATE_NONE);

    EXPECT_TRUE(manager.PurchaseTownVariation(100, 12));
    EXPECT_EQ(manager.GetVariationState(100, 12), E_VARIATION_STATE_BUILT);
    EXPECT_EQ(manager.GetVariationState(100, 11), E_VARIATION_STATE_PURCHASED);
    EXPECT_FALSE(manager.PurchaseTownVariation(100, 12));  // already owned: no change
    EXPECT_FALSE(manager.PurchaseVariation(100, 99));      // not the object's
    EXPECT_EQ(manager.GetBuiltTownVariation(100), 12);

    manager.SelectTownVariation(100, 11);  // owned: built at once
    EXPECT_EQ(manager.GetBuiltTownVariation(100), 11);
    EXPECT_EQ(manager.GetVariationState(100, 12), E_VARIATION_STATE_PURCHASED);
    EXPECT_TRUE(manager.IsPurchased(100, 12));

    // Building shows a hidden object; the quest board's purchase builds nothing.
    manager.SetTownHidden(100, true, false);
    EXPECT_TRUE(manager.GetTownHidden(100, 0));
    manager.SetTownHidden(100, false, true);  // view only
    EXPECT_TRUE(Info(100).isHidden());
    manager.SelectTownVariation(100, 12);
    EXPECT_FALSE(Info(100).isHidden());
    EXPECT_TRUE(manager.PurchaseVariation(300, 32));
    EXPECT_EQ(manager.GetBuiltTownVariation(300), 0);
    EXPECT_TRUE(Info(300).isHidden());
}

TEST_F(TownObjectManagerTest, EventObjectsFollowTheFlagAndRefuseHiding) {
    manager.LoadVariationState(nullptr);
    EXPECT_TRUE(manager.GetTownHidden(200, 0));
    manager.set_isEventShown(true);
    EXPECT_FALSE(manager.GetTownHidden(200, 0));
    manager.SetTownHidden(200, false, false);  // refused: the record keeps its flag
    EXPECT_TRUE(Info(200).isHidden());
    manager.set_isEventShown(false);
}

TEST_F(TownObjectManagerTest, SpecialObjectsSortRewardsFirstAndCountPerTown) {
    manager.LoadVariationState(nullptr);
    auto specials = manager.GetSpecialObjects();
    ASSERT_EQ(specials.size(), 1u);
    std::vector<int> order;
    for (const auto& info : specials[E_FRIENDS_TOWN_TYPE_TOWN2]) order.push_back(info->townObjectId());
    EXPECT_EQ(order, (std::vector<int>{300, 110, 120}));

    EXPECT_EQ(manager.GetPurchasedSpecialCount(E_FRIENDS_TOWN_TYPE_NONE), 0);
    manager.PurchaseVariation(110, 23);
    manager.PurchaseTownVariation(300, 32);
    manager.PurchaseVariation(120, 21);  // not its special look
    EXPECT_TRUE(Info(110).hasSpecialPurchased());
    EXPECT_FALSE(Info(120).hasSpecialPurchased());
    EXPECT_EQ(manager.GetPurchasedSpecialCount(E_FRIENDS_TOWN_TYPE_NONE), 2);
    EXPECT_EQ(manager.GetPurchasedSpecialCount(E_FRIENDS_TOWN_TYPE_TOWN2), 2);
    EXPECT_EQ(manager.GetPurchasedSpecialCount(E_FRIENDS_TOWN_TYPE_TOWN3), 0);
}

TEST_F(TownObjectManagerTest, SnapshotRoundTripsThroughThePreferencesAndMaps) {
    manager.LoadVariationState(nullptr);
    manager.PurchaseTownVariation(100, 13);
    manager.PurchaseVariation(100, 12);
    manager.SaveVariationState();
    EXPECT_EQ(PlayerPrefsSecure::GetInt("VariState_100_13"), E_VARIATION_STATE_BUILT);
    EXPECT_EQ(PlayerPrefsSecure::GetInt("TownObjectHidden_300", -1), 1);

    manager.LoadVariationState(nullptr);
    Info(100).LoadTownState(nullptr, nullptr);
    EXPECT_EQ(manager.GetBuiltTownVariation(100), 13);
    EXPECT_EQ(manager.GetVariationState(100, 12), E_VARIATION_STATE_PURCHASED);
    EXPECT_FALSE(Info(100).isHidden());

    // From maps: a preset object listed is hidden; an unset one is shown only with its own look;
    // special looks are owned when Specials names the object.
    std::map<int, int> objects{{100, 11}, {110, 21}, {120, 77}};
    std::map<int, std::string> specials{{110, "1"}};
    for (int id : {100, 110, 120}) Info(id).LoadTownState(&objects, &specials);
    EXPECT_TRUE(Info(100).isHidden());
    EXPECT_FALSE(Info(110).isHidden());
    EXPECT_EQ(manager.GetVariationState(110, 23), E_VARIATION_STATE_PURCHASED);
    EXPECT_EQ(manager.GetBuiltTownVariation(110), 21);
    EXPECT_TRUE(Info(120).isHidden());
}
