// The town screens' rules that need no window: the order of the visit bar's friends, the
// cards of the building settings and the quest mode's list of looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/Struct.pb.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "game/core/josa.h"
#include "game/town_ui/ui_building_setting.h"
#include "game/town_ui/ui_heart_tree.h"
#include "game/town_ui/ui_room_deco.h"
#include "game/town_ui/ui_room_deco_reward.h"
#include "game/town_ui/ui_special_deco_event.h"
#include "game/town_ui/ui_visit_world.h"
#include "game/world/world_tables.h"
#include "game/world/world_visit_info.h"

namespace {

// Builds a friend whose display name equals its user key, so a tie broken by name can be read
// straight from the keys.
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
    // The keys in the second argument sort behind the others: NPC_1 has the highest stage, 120,
    // yet lands after ann with 10. Inside each group the higher stage leads, so NPC_1 precedes dee
    // with 50, and bo and cy, level at 30, fall back to the name.
    UIVisitWorld::SortFriends(friends, {"dee", "NPC_1"});
    std::vector<std::string> order;
    for (auto& f : friends) order.push_back(f->userkey());
    EXPECT_EQ(order, (std::vector<std::string>{"bo", "cy", "ann", "NPC_1", "dee"}));
}

// Installs a tiny set of world tables for each test and takes it out again. The tables and the
// quest flag are both global, so whatever a test leaves in them would reach the tests that run
// after it.
class BuildingCardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto tables = std::make_shared<WorldTables>();
        // The list mixes two usable ids with a word, a zero and the empty piece behind the last
        // semicolon. Only 1107010 and 1107040 may come out, in this order.
        tables->AddRows("worldtown_data", {{{"id", "1107010"}, {"variations", "1107010;x;0;1107040;"}}});
        // One row for each kind the tests tell apart: type 1 is a plain look, type 2 a special one
        // and type 3 one that stays locked until it is owned.
        tables->AddRows("worldtownvariation_data", {{{"id", "1107010"}, {"vari_type", "1"}},
                                                    {{"id", "1107040"}, {"vari_type", "2"}},
                                                    {{"id", "5"}, {"vari_type", "3"}}});
        WorldTables::Install(tables);
    }
    void TearDown() override {
        WorldTables::Install(nullptr);
        // A flag left at true would make the type 2 card lock in a later test that expects normal
        // mode.
        UIBuildingSetting::isQuest = false;
    }
    // Looks the row up in the installed tables, so it works only between SetUp and TearDown. An id
    // without a row leaves the card's table as constructed.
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
    // A building id without a row gives an empty list rather than an error.
    EXPECT_TRUE(UIBuildingSetting::QuestVariationIds(42).empty());
}

TEST_F(BuildingCardsTest, RewardLooksLockUntilWonAndTheTutorialLookLocksInQuestMode) {
    EXPECT_TRUE(Card(5, false).isCollectionLock());
    EXPECT_FALSE(Card(5, true).isCollectionLock());
    EXPECT_TRUE(Card(1107040, false).isSpecialDeco());
    EXPECT_FALSE(Card(1107010, false).isSpecialDeco());
    EXPECT_FALSE(Card(1107040, false).isSpecialDecoLock());  // normal mode
    // The flag is the only thing that changes between the two checks of card 1107040, so the lock
    // must come from quest mode and not from the card.
    UIBuildingSetting::isQuest = true;
    EXPECT_TRUE(Card(1107040, false).isSpecialDecoLock());  // no tutorial runs
    EXPECT_FALSE(Card(1107010, false).isSpecialDecoLock());
}

}  // namespace

#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "game/content/masters.h"
#include "game/core/data_control.h"
#include "game/town_ui/room_deco_rows.h"

namespace {

// Makes a master row for one look at the given place. The cost follows from the id, so id 11 costs
// 4 and id 21 is free; a test that cares about the price has to set its own.
std::shared_ptr<const RoomdecodataSQLData> Sticker(int id, int position) {
    auto row = std::make_shared<RoomdecodataSQLData>();
    row->id = id;
    row->keyname = "RoomDeco_Sofa_" + std::to_string(id);
    row->deco_id = position;
    row->book_type = 1;
    row->cost = id % 7;
    return row;
}

TEST(RoomDecoRowsTest, APositionSortsItsLooksAndTakesOwnedAndShownFromTheServer) {
    // The ids are out of order on purpose: sorted, 11 comes first, while its index still tells
    // that it stood second in this list.
    std::vector<std::shared_ptr<const RoomdecodataSQLData>> rows = {Sticker(13, 101), Sticker(11, 101),
                                                                    Sticker(12, 101)};
    Velmor::Struct::StickerDecoPosition position;
    position.set_positionid(101);
    position.set_installedstickerdecoid(12);
    position.add_ownedstickerdecoids(12);
    position.add_ownedstickerdecoids(13);
    ListRoomDecoInfo deco(101, &position, &rows);
    ASSERT_EQ(deco.roomDecoTotalCount(), 3);
    EXPECT_EQ(deco.lstVariInfo[0].id, 11);
    EXPECT_EQ(deco.lstVariInfo[0].index, 1);  // its place among the master's rows
    // The sprite name is the row's key name in lower case.
    EXPECT_EQ(deco.lstVariInfo[0].strDecoSprite, "roomdeco_sofa_11");
    EXPECT_EQ(deco.ownedCount(), 2);
    ASSERT_TRUE(deco.GetSelelcted());
    EXPECT_EQ(deco.GetSelelcted()->id, 12);
    // The return value tells whether the selection changed: 12 is already the installed look, so
    // choosing it again gives false.
    EXPECT_FALSE(deco.SetSelected(12));
    EXPECT_TRUE(deco.SetSelected(11));
    EXPECT_EQ(deco.GetSelelcted()->id, 11);
    EXPECT_TRUE(deco.SetSelected(99));  // an unknown id selects none
    EXPECT_FALSE(deco.GetSelelcted());
    // Look 11 joins 12 and 13, which the server record listed as owned.
    deco.SetPurchased(11);
    EXPECT_EQ(deco.ownedCount(), 3);

    // Without a server record nothing is owned; an installed id outside the rows selects none.
    ListRoomDecoInfo bare(101, nullptr, &rows);
    EXPECT_EQ(bare.ownedCount(), 0);
    EXPECT_FALSE(bare.GetSelelcted());
    position.set_installedstickerdecoid(77);
    EXPECT_FALSE(ListRoomDecoInfo(101, &position, &rows).GetSelelcted());
}

TEST(RoomDecoRowsTest, SeenLooksEnterTheKnownListOnce) {
    std::vector<std::shared_ptr<const RoomdecodataSQLData>> rows = {Sticker(21, 102), Sticker(22, 102)};
    {
        ListRoomDecoInfo unknown(102, nullptr, &rows);  // no DataControl: nothing is new
        EXPECT_FALSE(unknown.lstVariInfo[0].isNew());
    }
    DataControl* known = DataControl::instance();
    // The known list is shared by every ListRoomDecoInfo, so it is emptied first to make both
    // looks count as new.
    known->dicData[DataControl::kRoomDeco].clear();
    ListRoomDecoInfo deco(102, nullptr, &rows);
    EXPECT_TRUE(deco.lstVariInfo[0].isNew());
    // Repeated calls must not add an id twice; three rounds still leave one entry for each look.
    for (int i = 0; i < 3; ++i) deco.SetKnown();
    EXPECT_EQ(known->dicData[DataControl::kRoomDeco], (std::vector<std::string>{"21", "22"}));
    // A freshly built object takes its new marks from the shared list, so what deco recorded
    // already holds here.
    EXPECT_FALSE(ListRoomDecoInfo(102, nullptr, &rows).lstVariInfo[1].isNew());
    // Marking a look as new again takes its id back out of the known list, leaving only 22.
    deco.lstVariInfo[0].set_isNew(true);
    EXPECT_EQ(known->dicData[DataControl::kRoomDeco], (std::vector<std::string>{"22"}));
    engine::Engine::Shutdown();
}

// The sparkle of a changed place runs the clip its template names for one pass, even when
// that clip has never played before, and then goes out.
TEST(RoomDecoRowsTest, AChangedPlaceSparklesForOnePassOfItsNamedClip) {
    engine::Scenes::Register("RoomDecoRows", [](engine::Scene&) {});
    engine::Scene& scene = engine::Scenes::LoadNow("RoomDecoRows");
    engine::Node* widget = scene.CreateRoot("Deco");
    // The child names matter, as SetRoot is given only the widget and has to find its parts below
    // it.
    auto* host = widget->AddChild("Texture_Deco")->AddComponent<engine::ClipPlayer>();
    widget->AddChild("Sprite_Balloon");
    auto* spark = widget->AddChild("Sprite_DecoEffect")->AddComponent<engine::SpriteAnimator>();
    spark->AddClip({"Spark", {"a", "b", "c", "d"}, 10});  // 0.4 s
    spark->clipName = "Spark";
    engine::Node* effect = spark->GetNode();

    std::vector<std::shared_ptr<const RoomdecodataSQLData>> rows = {Sticker(31, 103)};
    ListRoomDecoInfo deco(103, nullptr, &rows);
    deco.SetRoot(widget);
    EXPECT_FALSE(effect->ActiveSelf());
    EXPECT_FALSE(widget->FindDeep("Sprite_Balloon")->ActiveSelf());

    // The routine runs on the picture's player, a different node from the effect that it switches
    // on and off.
    engine::Routines::Start(host, deco.PlayChanged());
    engine::Engine::Tick(0.1f);
    EXPECT_TRUE(effect->ActiveSelf());
    EXPECT_TRUE(spark->IsPlaying("Spark"));
    // With the first tick this makes 0.5 s, just past the clip's 0.4 s, so one pass has ended and
    // a looping clip would still be visible.
    for (int i = 0; i < 4; ++i) engine::Engine::Tick(0.1f);
    EXPECT_FALSE(effect->ActiveSelf());
    engine::Engine::Shutdown();
}

TEST(RoomDecoRowsTest, ARoomWithoutRowsIsCompleteAndCountsNothing) {
    ListRoomInfo room(1, nullptr);
    // With zero looks to own, zero owned already counts as complete.
    EXPECT_TRUE(room.hasAllDeco());
    EXPECT_EQ(room.roomDecoTotalCount(), 0);
    EXPECT_EQ(room.ownedCount(), 0);
}

}  // namespace

namespace {

// WCAG's contrast of two opaque inks given as "rrggbb".
double Contrast(const char* a, const char* b) {
    auto luminance = [](const char* hex) {
        const engine::Color c = ColorHex::ToColor(hex);
        // Undoes the sRGB curve of one channel: a straight line for very dark values, a power
        // curve above. The weighted sum below needs linear light.
        auto lin = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter ink goes on top, so the order of the arguments does not matter. The result runs
    // from 1 for equal inks to 1.05 / 0.05 = 21 for black on white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

TEST(VisitorBookTest, SlotsAreLockedReadyOrReceivedInTheOwnBookAndPlainInAVisitedOne) {
    struct Case {
        bool own, rewarded;
        int need, total;
        bool ready;
        const char* itemTint;
        const char* nameTint;
    };
    const Case cases[] = {
        {true, false, 5, 4, false, "ffffff", "5c3a1e"},   // locked
        {true, false, 5, 5, true, "ffffff", "5c3a1e"},    // exactly reached: ready
        {true, true, 5, 9, false, "ffffff66", "1e6a2a"},  // received
        {false, true, 5, 9, false, "ffffff", "5c3a1e"},   // a visited book: always plain
        {false, false, 1, 9, false, "ffffff", "5c3a1e"},
    };
    // Both lines of a slot read on the row's cream card (body text's 4.5:1 at the least).
    constexpr const char* kRowFace = "fff3dc";
    for (const Case& c : cases) {
        Velmor::Struct::TotalVisitorCountReward reward;
        reward.set_totalvisitorcnt(c.need);
        reward.set_isrewarded(c.rewarded);
        EXPECT_EQ(UIHeartTree::IsReady(c.own, reward, c.total), c.ready) << c.own << c.rewarded << c.total;
        // The look depends only on whose book it is and whether the reward was taken, so a locked
        // and a ready slot share one look and differ only in IsReady.
        auto look = UIHeartTree::LookOf(c.own, c.rewarded);
        EXPECT_STREQ(look.item, c.itemTint);
        EXPECT_STREQ(look.name, c.nameTint);
        EXPECT_GE(Contrast(look.name, kRowFace), 4.5) << look.name;
        EXPECT_GE(Contrast(look.count, kRowFace), 4.5) << look.count;
    }
}

TEST(RoomDecoTest, TheStripScrollsToTheInstalledStickerAndEmptyPlacesGlowOnlyWithBellsToSpare) {
    struct Case {
        int key, count;
        float value;
    };
    // With 7 or 10 looks the values fit (key - 2) / (count - 5): key 5 of 10 gives 3 / 5 = 0.6.
    // Key 0 of 6 does not follow that and expects the middle.
    for (const Case& c : {Case{3, 7, 0.5f}, Case{2, 7, 0.0f}, Case{4, 7, 1.0f}, Case{0, 6, 0.5f}, Case{5, 10, 0.6f}})
        EXPECT_FLOAT_EQ(UIRoomDeco::ScrollValueOf(c.key, c.count), c.value) << c.key << "/" << c.count;
    EXPECT_FALSE(UIRoomDeco::Glows(30, 30));  // exactly the price: buyable, but no glow
    EXPECT_TRUE(UIRoomDeco::Glows(31, 30));
    // Even at a price of zero the comparison is strict, so an empty purse gives no glow.
    EXPECT_FALSE(UIRoomDeco::Glows(0, 0));
}

// A strip cell names an owned look only when the look has a price: a free one, owned or not,
// shows neither price nor buy button nor the "owned" word.
TEST(RoomDecoTest, AFreeLooksCellCarriesNoPriceAndNoOwnedWord) {
    engine::Node screenNode("UI_RoomDeco");
    auto* screen = screenNode.AddComponent<UIRoomDeco>();
    engine::Node cell("Variation");
    for (const char* part : {"BuildingPic", "Button_Buy", "Sprite_DotLine", "Sprite_PriceType"}) cell.AddChild(part);
    auto* storage = cell.AddChild("Sprite_InStorage")->AddComponent<engine::UILabel>();
    auto* price = cell.AddChild("Label_Price")->AddComponent<engine::UILabel>();
    struct Case {
        int cost;
        bool owned, storageWorded, buyShown;
        std::string price;
    };
    // All cases reuse one cell, so each update must also undo the last one: the second case has to
    // clear the word that the first one wrote.
    for (const Case& c : {Case{30, true, true, true, ""}, Case{30, false, false, true, "30"},
                          Case{0, true, false, false, ""}, Case{0, false, false, false, ""}}) {
        ListRoomVariInfo look(1, *Sticker(11, 101), c.owned, false);
        // Replaces the cost of 4 that came from the sticker row, so the case alone decides whether
        // the look is free.
        look.costCount = c.cost;
        UIRoomDeco::VariListInfo info;
        info.vari = &look;
        screen->UpdateListItem(&cell, info);
        // Checks only whether there is any text, which keeps the test independent of the wording.
        EXPECT_EQ(!storage->Text().empty(), c.storageWorded) << c.cost << c.owned;
        EXPECT_EQ(price->Text(), c.price) << c.cost << c.owned;
        EXPECT_EQ(cell.Find("Button_Buy")->ActiveSelf(), c.buyShown) << c.cost << c.owned;
    }
}

// The rows run from the highest goal down. The expected values fit the target's row, counted from
// 0, divided by (rows - 2.6) and capped at 1: 1 / 3.4 for six goals, while 2 / 0.4 is capped for
// three. With everything claimed, or only two rows, the list stays at the top.
TEST(RoomDecoRewardTest, TheListScrollsToTheLowestUnclaimedGoal) {
    auto rewards = [](std::initializer_list<std::pair<int, bool>> goals) {
        std::vector<Velmor::Struct::StickerDecoReward> out;
        for (auto [count, claimed] : goals) {
            out.emplace_back();
            out.back().set_decocount(count);
            out.back().set_isrewarded(claimed);
        }
        return out;
    };
    // Goals 5, 10, 20 with none claimed: the row of goal 5 is third from the top.
    EXPECT_FLOAT_EQ(UIRoomDecoRewardPopup::ScrollTarget(rewards({{5, false}, {10, false}, {20, false}})), 1.0f);
    // Six goals, the four lowest claimed: the next one is second from the top.
    EXPECT_FLOAT_EQ(UIRoomDecoRewardPopup::ScrollTarget(
                        rewards({{1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {6, false}})),
                    1.0f / 3.4f);
    EXPECT_FLOAT_EQ(UIRoomDecoRewardPopup::ScrollTarget(rewards({{5, true}, {10, true}, {20, true}})), 0.0f);
    EXPECT_FLOAT_EQ(UIRoomDecoRewardPopup::ScrollTarget(rewards({{5, false}, {10, false}})), 0.0f);
}

TEST(SpecialDecoEventTest, TheRewardOpensAtTheDrawTargetOrWithEveryStageDone) {
    UISpecialDecoEvent::m_eEventType = E_SPECIAL_DECO_EVENT_TYPE_GACHA;
    UISpecialDecoEvent::m_nGachaMaxCount = 3;
    UISpecialDecoEvent::m_nGachaCount = 3;
    EXPECT_TRUE(UISpecialDecoEvent::RewardReady());
    UISpecialDecoEvent::m_nGachaCount = 2;
    EXPECT_FALSE(UISpecialDecoEvent::RewardReady());
    // The draw count still stands at 2 of 3, so a ready result from here on can only come from the
    // stage list.
    UISpecialDecoEvent::m_eEventType = E_SPECIAL_DECO_EVENT_TYPE_EVENT_STAGE;
    UISpecialDecoEvent::m_EventStageList.clear();
    EXPECT_TRUE(UISpecialDecoEvent::RewardReady());  // an empty list has nothing left to play
    // One unfinished stage is enough to hold the reward back.
    UISpecialDecoEvent::m_EventStageList = {{7, true}, {8, false}};
    EXPECT_FALSE(UISpecialDecoEvent::RewardReady());
    // The list and the event type are static and outlive the test, so both are put back to their
    // idle values.
    UISpecialDecoEvent::m_EventStageList = {};
    UISpecialDecoEvent::m_eEventType = E_SPECIAL_DECO_EVENT_TYPE_NONE;
}
