// The item vocabulary: icons, names, ids and price types of (type, SId) pairs.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "common/Struct.pb.h"
#include "engine/content/asset_library.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine_core/engine_fixture.h"
#include "game/content/item_util.h"
#include "game/content/sqlite_data_manager.h"
#include "game/ui/yu_utils.h"

namespace {

using namespace Velmor::Enum;

// Checks how an item, given as a type and SId pair or as a reward record, becomes a sprite name, a
// display name, an id, a price type and a filled, centred cell on screen. The ItemUtilTest cases
// read names from tables that the suite loads once and shares, with the language fixed to English,
// so they must leave those tables unchanged. One case compares the icon names with the art sheet's
// JSON on disk. The ItemCellTest case builds small node trees instead and reads back the text and
// positions that SetItem and CenterAlign leave there.
class ItemUtilTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // ASSERT_TRUE returns from this function on failure, so without the built-in bundle
        // neither the services nor the data tables are set up.
        ASSERT_TRUE(engine::AssetLibrary::Main().LoadBuiltIn(std::string(MABREL_CONTENT_DIR) + "/builtin.bundle"));
        InstallContentServices();
        // Reset comes before Init because the manager is a process-wide instance and may still
        // hold what an earlier suite loaded.
        SQLiteDataManager::instance().Reset();
        SQLiteDataManager::instance().Init();
        YUUtils::s_languageSource = [] { return std::string("EN"); };
    }
    // The language source is a static that outlives the suite, so it is cleared here to keep later
    // suites from inheriting English.
    static void TearDownTestSuite() { YUUtils::s_languageSource = nullptr; }
};

// Rows that miss matter as much as rows that hit. An unlisted SId gives the question icon with the
// SId as its name (45 gives "45"), while a missing decoration gives an empty name. A type without
// a number in the enum prints the type, not the SId: 315 with SId 1 gives "315".
TEST_F(ItemUtilTest, SpritesAndNamesOfEachKind) {
    struct Case {
        ItemType type;
        int sid;
        const char* sprite;
        const char* name;
    };
    const Case cases[] = {
        {GEM_ITEM, 0, "icon_gem_small", "Gems"},
        {HP_TIME_PASS_ITEM, 60, "icon_heart_ticket_small_1h", "Unlimited hearts 1 hour"},
        {HP_TIME_PASS_ITEM, 45, "icon_question_small", "45"},
        {STAGE_GAME_ITEM, 201, "icon_hammer_small", "Hammer"},
        {STAGE_BUFF_ITEM, 201, "icon_hammer_small", "Hammer"},  // one SId list for every stage kind
        {STAGE_BUFF_TIME_PASS_ITEM, 2030, "icon_30minFree_rainbowBlock_small", "Free rainbow block for 30 min"},
        {STAGE_GAME_ITEM, 999, "icon_question_small", "999"},
        {SILVER_BELL_ITEM, 0, "icon_bell_silver_small", "Silver bells"},
        {CHARACTER_ITEM, 93, "icon_180_chaLevelup_bottle_a_small", "Available in a newer version"},
        {CHARACTER_GACHA_TICKET_ITEM, 20004, "icon_gachaTicket_bc_quenby_small", "Quenby draw ticket"},
        {MINI_CHARACTER_GOLDEN_TICKET, 1, "icon_minikobTicekt_double_small", "Golden mini friend ticket"},
        {PROFILE_PHOTO_DECO_ITEM, 3, "profile_frame_gold", "Golden Star Frame"},
        {BADGE_DECO_ITEM, 2, "badge_set_2", "Badge"},
        {HEART_TREE_DECO_ITEM, 2, "bonusdeco_birdhouse_icon", "Birdhouse"},
        {HEART_TREE_DECO_ITEM, 9, "icon_question_small", ""},
        {PROFILE_PHOTO_DECO_ITEM, 9, "icon_question_small", ""},
        {UNKNOWN_ITEM, 0, "icon_question_small", "UnknownItem"},
        {TITLE_TAG_ITEM, 3, "icon_question_small", "TitleTagItem"},
        {static_cast<ItemType>(315), 1, "icon_question_small", "315"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemUtil::GetSpriteName(c.type, c.sid), c.sprite) << c.type << "/" << c.sid;
        EXPECT_EQ(ItemUtil::GetItemName(c.type, c.sid), c.name) << c.type << "/" << c.sid;
    }
}

TEST_F(ItemUtilTest, RecordsIdsPricesAndCentring) {
    Velmor::Struct::Reward reward;
    reward.set_itemtype(STAGE_GAME_ITEM);
    reward.set_itemsid(202);
    reward.set_itemqty(3);
    EXPECT_EQ(ItemUtil::GetBigSpriteName(&reward), "icon_colorbat_big");
    // {0} takes the item's name and {1} its quantity, so SId 202 with quantity 3 reads "Colour bat
    // x3".
    EXPECT_EQ(ItemUtil::Format("{0} x{1}", &reward), "Colour bat x3");
    // The cast gives the null a type, which selects the record overload. A null record yields an
    // empty name, not the question icon.
    EXPECT_EQ(ItemUtil::GetSpriteName(static_cast<const Velmor::Struct::Reward*>(nullptr)), "");
    // The SId fills the low digits of the id: 12 on this type's base of 50000000 gives 50000012.
    EXPECT_EQ(ItemUtil::GetItemId(HEART_TREE_DECO_ITEM, 12), 50000012);
    EXPECT_EQ(ItemUtil::ToPriceType(SILVER_BELL_ITEM), E_PRICE_TYPE_SILVER_MARBLE);
    EXPECT_EQ(ItemUtil::ToPriceType(BELL_ITEM), E_PRICE_TYPE_MATERIAL);
    EXPECT_EQ(ItemUtil::ToPriceType(CHARACTER_ITEM), E_PRICE_TYPE_NONE);
    // Arguments are icon width, gap and label width; results are the two centres. The total is
    // 110, so the row spans -55 to 55: the icon's centre is -55 + 20 = -35 and the label's is 55 -
    // 30 = 25.
    EXPECT_EQ(ItemUtil::CenterAlignOffsets(40, 10, 60), std::make_pair(-35, 25));
    // An odd total of 111 puts the label's exact centre at 25.5; the result is whole and the half
    // is dropped.
    EXPECT_EQ(ItemUtil::CenterAlignOffsets(41, 10, 60), std::make_pair(-35, 25));
}

// Every icon of a fixed item, small and big, is drawn on the icon sheet (by its own name or
// an alias): a reward screen asking for a name the sheet lacks shows an empty box.
TEST_F(ItemUtilTest, EveryFixedItemIconIsOnTheSheetInBothSizes) {
    std::ifstream art(std::string(MABREL_ASSETS_DIR) + "/art/icons.art");
    // The parser throws on empty or malformed input, so an art file that cannot be opened fails
    // the test here instead of leaving an empty set.
    const auto sheet = nlohmann::json::parse(art);
    std::set<std::string> sprites;
    for (const auto& sprite : sheet.at("sprites")) sprites.insert(sprite.at("name").get<std::string>());
    for (const auto& [alias, target] : sheet.at("names").items()) sprites.insert(alias);
    // Some SIds are deliberately unlisted, such as 45 for the time pass, so the fallback icon is
    // looked up in both sizes as well.
    const std::pair<ItemType, std::vector<int>> items[] = {
        {GEM_ITEM, {0}},
        {PANKORO_MEDAL_ITEM, {0}},
        {HP_ITEM, {0}},
        {HP_TIME_PASS_ITEM, {30, 60, 120, 45}},
        {STAGE_BUFF_TIME_PASS_ITEM, {101, 102, 103, 104, 201, 202, 203, 204, 1015, 1030, 2015, 2030, 3015, 3030, 7}},
        {BELL_ITEM, {0}},
        {DECO_BELL_ITEM, {0}},
        {SILVER_BELL_ITEM, {0}},
        {CHARACTER_ITEM, {91, 92, 93, 94, 9999}},
        {MINI_CHARACTER_TICKET, {1}},
        {MINI_CHARACTER_GOLDEN_TICKET, {1}},
        {CHARACTER_GACHA_TICKET_ITEM, {10001, 10002, 20001, 20002, 20003, 20004, 20005, 3}},
        {TITLE_TAG_ITEM, {1}},
    };
    for (const auto& [type, sids] : items)
        for (int sid : sids) {
            Velmor::Struct::Reward reward;
            reward.set_itemtype(type);
            reward.set_itemsid(sid);
            for (const std::string& name : {ItemUtil::GetSpriteName(&reward), ItemUtil::GetBigSpriteName(&reward)})
                EXPECT_TRUE(sprites.contains(name)) << type << "/" << sid << ": " << name;
        }
}

// An item cell as the screens build it: the first sprite and label below the widget.
class ItemCellTest : public EngineTest {};

TEST_F(ItemCellTest, SetItemFillsTheFirstSpriteAndLabelAndCenterAlignPutsThemSideBySide) {
    engine::Node* cell = Root("Cell");
    engine::Node* iconNode = cell->AddChild("Icon");
    auto* icon = iconNode->AddComponent<engine::UISprite>();
    icon->SetSize({40, 40});
    // Every axis starts off zero so that the later check can tell them apart: CenterAlign replaces
    // x, keeps y at 3 and sets z to 0.
    iconNode->SetLocalPosition(engine::Vec3(7, 3, 2));
    engine::Node* countNode = cell->AddChild("Count");
    auto* count = countNode->AddComponent<engine::UILabel>();
    count->SetSize({60, 30});
    // Both SetItem and CenterAlign therefore have to search inactive children, or the text and
    // position checks below would fail.
    countNode->SetActive(false);  // hidden ones count too

    Velmor::Struct::Reward reward;
    reward.set_itemtype(STAGE_GAME_ITEM);
    reward.set_itemsid(201);
    reward.set_itemqty(5);
    ItemUtil::SetItem(cell, &reward);
    EXPECT_EQ(icon->SpriteName(), "icon_hammer_small");
    EXPECT_EQ(count->Text(), "x5");
    // In the pattern the x is literal and #0 prints the whole number without grouping, hence
    // "x1234".
    ItemUtil::SetItem(cell, GEM_ITEM, 0, 1234, "x#0");
    EXPECT_EQ(count->Text(), "x1234");

    ItemUtil::CenterAlign(cell, 10);
    EXPECT_EQ(iconNode->LocalPosition(), engine::Vec3(-35, 3, 0));
    EXPECT_EQ(countNode->LocalPosition().x, 25);

    engine::Node* lone = Root("Lone");
    engine::Node* loneIcon = lone->AddChild("Icon");
    loneIcon->AddComponent<engine::UISprite>();
    loneIcon->SetLocalPosition(engine::Vec3(4, 0, 0));
    ItemUtil::CenterAlign(lone, 10);  // no label: nothing moves
    EXPECT_EQ(loneIcon->LocalPosition().x, 4);
    // There is nothing to compare here; the call only has to return when given no widget.
    ItemUtil::SetItem(nullptr, GEM_ITEM, 0, 1, "x#0");

    // A count that takes its text's width is measured with the text just set, not the width
    // it had before: the pair is centred on what is printed.
    engine::Node* grown = Root("Grown");
    engine::Node* grownIcon = grown->AddChild("Icon");
    grownIcon->AddComponent<engine::UISprite>()->SetSize({36, 36});
    auto* grownCount = grown->AddChild("Count")->AddComponent<engine::UILabel>();
    // Set before SetItem, so the label's width depends on its text when CenterAlign measures it.
    // No frame runs between those two calls.
    grownCount->SetOverflow(engine::TextOverflow::ResizeFreely);
    grownCount->SetFontSize(20);
    ItemUtil::SetItem(grown, GEM_ITEM, 0, 15, "x#0");
    ItemUtil::CenterAlign(grown, 4);
    const float printed = grownCount->PrintedSize().x;
    // A zero width would let the checks below pass without any text having been measured.
    ASSERT_GT(printed, 0);
    EXPECT_EQ(grownCount->Width(), std::ceil(printed));
    // The icon's right edge (centre + 18) plus the gap of 4 must meet the label's left edge. With
    // a label 30 wide the total is 70, the centres are -17 and 20, and both sides equal 5. The
    // tolerance of 1 allows for offsets in whole units.
    EXPECT_NEAR(grownIcon->LocalPosition().x + 18 + 4, grownCount->node().LocalPosition().x - grownCount->Width() / 2,
                1);
}

}  // namespace
