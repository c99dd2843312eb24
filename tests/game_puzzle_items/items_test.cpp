// Stage items, boosts, continues and character skills, used through the board's buttons and
// the pointer on drawn boards played by the real turn machine.
#include <map>
#include <optional>
#include <set>

#include "../game_puzzle_board/board_fixture.h"
#include "content/Event.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/draw_atlases.h"
#include "engine/render/atlas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/core/master_source.h"
#include "game/core/push_cache.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/puzzle/effects/item_effects.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/puzzle_characters.h"
#include "game/puzzle/stage/stage_items.h"
#include "game_ui/sound_log.h"

namespace {

using Item = gp::StageGameItemSId;
using S = gp::TurnState;

class ItemsTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        auto& h = gp::ItemHooks::Get();
        saved = h;
        h = gp::ItemHooks{};
        h.requestUseItem = [this](Item i) { sent.push_back(i); };
        h.requestItemInfo = [this](Item i) { offers.push_back(i); };
        h.equipedItems = [this] { return boosts; };
        h.equipedSkills = [this] { return skills; };
        user = engine::Scenes::Persistent().CreateRoot("User")->AddComponent<UserDataManager>();
        user->SetCurStage(10);  // past the first stage: the board may pause
        for (Item i : gp::kStageGameItems) SetOwned(i, 2);
        characters = scene->CreateRoot("Characters")->AddComponent<gp::IngamePuzzleCharacterManager>();
        mini = scene->CreateRoot("Mini")->AddComponent<gp::IngameMiniCharacterManager>();
    }
    void TearDown() override {
        MasterSource::Install(nullptr);
        gp::ItemHooks::Get() = saved;
        BoardTest::TearDown();
    }
    // Loads a drawn board and lets the requests through as in a live stage.
    // The goal (99 reds) is never met, so the stage waits for the next move after each use.
    void Play(const std::vector<std::string>& rows, int turns = 20) {
        LoadWithGoal(rows, turns);
        control->stageEditorPresent = false;
    }
    void LoadWithGoal(const std::vector<std::string>& rows, int turns) {
        Json stage = Stage(rows, turns);
        stage["MissionData"] = {{"MissionCount", 1},
                                {"MissionList", Json::array({Json{{"Category", "Red"}, {"Count", 99}}})}};
        LoadStage(stage);
        RunUntil([&] { return Settled(); });
    }
    void Touch(Cell c) {
        pointerNow = {true, ScreenOf(c)};
        Frames(1);
        pointerNow = {false, ScreenOf(c)};
        Frames(1);
    }
    int Broken() const {
        int n = 0;
        for (int c = 0; c < 7; ++c) n += gp::GameUIControl::_arrBreakBlockCount[c];
        return n;
    }
    int Count(gp::Category c) const {
        int n = 0;
        for (gp::BoardTile* t : board->GetBreakableBoardTiles())
            if (t->block() && t->block()->category() == c) ++n;
        return n;
    }

    // The player's texts of these keys, each "<key>".
    static void InstallTexts(std::initializer_list<const char*> keys) {
        auto texts = std::make_shared<ListMasterSource>();
        texts->texts.loaded = true;
        for (const char* key : keys) {
            auto row = std::make_shared<TextRow>();
            row->keyname = key;
            row->kr = row->en = row->jp = row->tw = std::string("<") + key + ">";
            texts->texts.rows.push_back(row);
        }
        MasterSource::Install(texts);
    }
    // The player's inventory, which the board reads and lowers.
    int Owned(Item i) const { return user->GetStageGameItemCount(static_cast<Velmor::Enum::StageGameItemSId>(i)); }
    void SetOwned(Item i, int n) { user->SetStageGameItemCount(static_cast<Velmor::Enum::StageGameItemSId>(i), n); }

    gp::ItemHooks saved;
    UserDataManager* user = nullptr;
    std::vector<Item> sent, offers;
    std::vector<int> boosts;
    std::vector<gp::ActivatedCharacterSkill> skills;
    gp::IngamePuzzleCharacterManager* characters = nullptr;
    gp::IngameMiniCharacterManager* mini = nullptr;
};

const std::vector<std::string> kBoard = {
    "b y w y b",
    "y b y b y",
    "w y p b y",
    "b w y w b",
};

TEST_F(ItemsTest, HammerIsChosenAimedAndSpentThenTheTurnGoesOn) {
    Play(kBoard);
    const int moves = board->turnCount();
    board->OnHammerButtonClicked();
    ASSERT_EQ(control->CurrentState(), S::Using_Item);
    EXPECT_EQ(board->selectItemType(), Item::Hammer);
    EXPECT_TRUE(board->IsHighlighting());
    EXPECT_TRUE(board->itemButtons.cancelShown);
    EXPECT_EQ(board->itemButtons.sortingOrder[0], 3);
    EXPECT_EQ(board->_lstMove.size(), 20u);  // every plain block is a target
    const int before = Broken();
    Touch({2, 1});
    RunUntil([&] { return Settled(); });
    EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
    EXPECT_GE(Broken(), before + 1);
    EXPECT_EQ(Owned(Item::Hammer), 1);
    EXPECT_EQ(control->usedItemInfo().at("201"), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Item::Hammer);
    EXPECT_EQ(board->turnCount(), moves);  // items use no move
    EXPECT_FALSE(board->IsHighlighting());
    EXPECT_EQ(board->selectItemType(), Item::Unused);
    EXPECT_EQ(board->itemButtons.count[0], "1");
}

// A press taken by an item stays taken until the item is spent: a second tap while the hammer
// falls, on another target, launches nothing more.
TEST_F(ItemsTest, ASecondTapWhileTheItemPlaysLaunchesNothing) {
    Play(kBoard);
    int hammers = 0;
    auto log = std::make_unique<SoundLog>();
    log->heard = [&](const std::string& clip, bool) { hammers += clip == "sfx_item_01"; };
    board->OnHammerButtonClicked();
    Touch({2, 1});
    ASSERT_EQ(control->CurrentState(), S::Using_Item);
    Touch({0, 3});
    RunUntil([&] { return Settled(); });
    log.reset();
    EXPECT_EQ(hammers, 1);
    EXPECT_EQ(Owned(Item::Hammer), 1);
    EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
}

TEST_F(ItemsTest, TheChosenItemsButtonOrTheCancelButtonGivesItBack) {
    Play(kBoard);
    board->OnColorStickButtonClicked();
    ASSERT_EQ(control->CurrentState(), S::Using_Item);
    // Play mode is locked while an item is chosen, so the button toggles through the turn.
    control->CancelItem(Item::Bat);
    EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
    EXPECT_EQ(Owned(Item::Bat), 2);
    EXPECT_EQ(board->highlightCount(), 0);
}

TEST_F(ItemsTest, AnItemThePlayerHasNoneOfOffersThePurchase) {
    Play(kBoard);
    SetOwned(Item::Claw, 0);
    board->OnCrawButtonClicked();
    EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0], Item::Claw);
}

TEST_F(ItemsTest, ColourStickBreaksEveryBlockOfTheTouchedColour) {
    Play(kBoard);
    const int yellows = Count(gp::Category::Yellow);
    board->OnColorStickButtonClicked();
    Touch({1, 1});  // a yellow
    RunUntil([&] { return Settled(); });
    EXPECT_GE(gp::GameUIControl::_arrBreakBlockCount[static_cast<int>(gp::Category::Yellow)], yellows);
    EXPECT_EQ(Owned(Item::Bat), 1);
}

// The stick's targets stand in rings around the touched block: the smaller of the column and
// row distance, so its whole row and column go first. Sushi, switch, foot and popcorn-pot
// blocks of its colour are left out.
TEST_F(ItemsTest, TheColourStickRingsItsTargetsAndLeavesOutTheGimmickBlocks) {
    Play(kBoard);
    BlockAt({4, 2})->SetFeature(gp::FeatureCategory::Sushi);
    BlockAt({2, 0})->SetFeature(gp::FeatureCategory::Switch);
    board->OnColorStickButtonClicked();
    Touch({1, 1});  // a yellow
    auto* stick = board->GetBoardTile(1, 1)->anchor()->GetComponentInChildren<gp::ColorStickItemEff>();
    ASSERT_NE(stick, nullptr);
    std::map<int, std::set<std::pair<int, int>>> rings;
    for (const auto& [ring, cells] : stick->targets())
        for (const auto& t : cells) rings[ring].insert({t->x(), t->y()});
    const std::map<int, std::set<std::pair<int, int>>> expected{
        {0, {{1, 3}, {1, 1}, {4, 1}}}, {1, {{0, 2}, {2, 2}}}, {2, {{3, 3}}}};
    EXPECT_EQ(rings, expected);
    RunUntil([&] { return Settled(); });
    EXPECT_EQ(CountFeature(gp::FeatureCategory::Sushi), 1);
    EXPECT_EQ(CountFeature(gp::FeatureCategory::Switch), 1);
    EXPECT_EQ(Owned(Item::Bat), 1);
}

TEST_F(ItemsTest, OneTouchShufflesWithTheShuffleItem) {
    Play(kBoard);
    board->OnRefreshButtonClicked();
    EXPECT_EQ(board->_lstMove.size(), 25u);  // the whole grid, entrances included
    Touch({0, 0});
    RunUntil([&] { return Settled(); });
    EXPECT_EQ(Owned(Item::Shuffle), 1);
    EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
}

TEST_F(ItemsTest, ClawSweepsTheTouchedRowAndColumn) {
    Play(kBoard);
    const int before = Broken();
    board->OnCrawButtonClicked();
    Touch({2, 2});
    RunUntil([&] { return Settled(); });
    EXPECT_GE(Broken() - before, 7);  // four in the row and four in the column, one shared
    EXPECT_EQ(Owned(Item::Claw), 1);
}

TEST_F(ItemsTest, TargetRulesLeaveOutTheKindsAnItemCannotTouch) {
    Play(kBoard);
    BlockAt({0, 0})->SetFeature(gp::FeatureCategory::Switch);
    BlockAt({1, 0})->SetFeature(gp::FeatureCategory::Special);
    BlockAt({2, 0})->SetFeature(gp::FeatureCategory::Sushi);
    auto targeted = [&](Cell c) { return board->ContainsItemTarget(board->GetBoardTile(c.x, c.y)); };
    struct Case {
        Item item;
        bool switchCell, specialCell, sushiCell;
    };
    for (const Case& k : {Case{Item::Hammer, false, true, true}, Case{Item::Bat, false, true, false},
                          Case{Item::Claw, false, false, false}}) {
        SCOPED_TRACE(static_cast<int>(k.item));
        ASSERT_TRUE(board->CheckAvailableItemArea(k.item));
        EXPECT_EQ(targeted({0, 0}), k.switchCell);
        EXPECT_EQ(targeted({1, 0}), k.specialCell);
        EXPECT_EQ(targeted({2, 0}), k.sushiCell);
        board->ResetAvailableItemArea();
    }
}

TEST_F(ItemsTest, TheCurtainCountsShowsAndHides) {
    Play(kBoard);
    board->SetHighlight(false, 0, true, 0.58f);
    EXPECT_EQ(board->highlightCount(), 0);
    board->SetHighlight(true, 0, false, 0.8f);
    board->SetHighlight(true, 0, false, 0.8f);
    EXPECT_FLOAT_EQ(board->highlightAlpha, 0.8f);
    board->SetHighlight(false, 0, true, 0.58f);
    EXPECT_TRUE(board->IsHighlighting());
    board->SetHighlight(false, 0, true, 0.58f);
    Frames(10);  // a hide fades in 0.08 s
    EXPECT_FALSE(board->curtainActive);
    EXPECT_FLOAT_EQ(board->highlightAlpha, 0);
}

TEST_F(ItemsTest, BoostsOfTheStartScreenApplyBeforeTheFirstSwap) {
    boosts = {101, 102, 103};
    LoadWithGoal(kBoard, 10);
    EXPECT_EQ(board->turnCount(), 13);
    EXPECT_EQ(CountFeature(gp::FeatureCategory::Special), 1);
    EXPECT_EQ(CountFeature(gp::FeatureCategory::Ribbon) + CountStripes(), 3);
    EXPECT_TRUE(board->m_EquipedItemList.empty());
    EXPECT_TRUE(control->isSkillActivated());
    EXPECT_FALSE(board->IsHighlighting());
}

// The editor may stop a play while the pre-game show is still running; the next play on the
// same controller shows it again and reaches the first swap.
TEST_F(ItemsTest, AStageStoppedDuringThePreGameShowStartsAgain) {
    boosts = {101};
    const Json stage = Stage(kBoard, 10);
    control->StopGame();
    control->LoadStageData(&stage);
    control->ArrangeBlock();
    control->ReadyForGame();
    ASSERT_TRUE(RunUntil([&] { return control->equipShowRunning(); }));
    Frames(3);
    control->StopGame();

    LoadWithGoal(kBoard, 10);
    EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
    EXPECT_TRUE(control->isSkillActivated());
    EXPECT_EQ(board->turnCount(), 13);
}

// The boosts bought for a tower run are spent on its first floor: the next floor, built on
// the same board, finds the play's list empty (with or without character skills).
TEST_F(ItemsTest, TheTowersBoostsApplyOnItsFirstFloorOnly) {
    for (bool withSkill : {false, true}) {
        SCOPED_TRACE(withSkill);
        boosts = {101};
        skills.clear();
        if (withSkill) skills.push_back({1, gp::CharacterSkillId::Move2Puzzle});
        gp::ItemHooks::Get().clearEquiped = [this] {
            boosts.clear();
            skills.clear();
        };
        auto easy = [](const std::vector<std::string>& rows, int turns) {
            Json stage = Stage(rows, turns);
            stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 3}}}}};
            return stage;
        };
        const Json floor2 = easy({"r w r w", "w r w r", "n y n y"}, 40);
        std::optional<int> selected;
        auto& next = gp::GameUIControl::nextFloorHooks;
        next.towerStageData = [&](int floor) -> const Json* { return floor == 2 ? &floor2 : nullptr; };
        next.selectStage = [&](int floor) { selected = floor; };
        board->stageType = gp::GameControl::kTowerStage;
        board->selectedStage = control->stageNo = 1;
        control->serverTurnCount = 0;
        LoadStage(easy({"w y p y", "p p b p", "b b y b"}, 12));
        RunUntil([&] { return Settled(); });
        const int movesOnFloor1 = withSkill ? 17 : 15;
        ASSERT_EQ(board->turnCount(), movesOnFloor1);
        Swap({2, 1}, {2, 0});  // blue run: the floor is cleared
        ASSERT_TRUE(RunUntil([&] { return selected.has_value() && Settled(); }));
        EXPECT_EQ(board->selectedStage, 2);
        EXPECT_EQ(board->turnCount(), movesOnFloor1 - 1) << "the moves carried up, and no boost again";
        EXPECT_EQ(CountFeature(gp::FeatureCategory::Special), 0);
        gp::GameUIControl::nextFloorHooks = {};
    }
}

// A tower floor's extra moves are recorded on every floor but added only from the second on,
// together with the treasure basket's when both apply.
TEST_F(ItemsTest, ATowerFloorGetsItsExtraMovesFromTheSecondFloorOn) {
    struct Case {
        int floor, extra, basket, moves;
    };
    for (Case c : {Case{1, 4, 0, 10}, Case{2, 4, 0, 14}, Case{5, 2, 3, 15}}) {
        SCOPED_TRACE(c.floor);
        board->stageType = gp::GameControl::kTowerStage;
        board->selectedStage = control->stageNo = c.floor;
        control->serverTurnCount = 10;  // the first floor's moves, or those carried up
        board->towerPlusMoveCount = c.extra;
        board->basketStep = c.basket;
        LoadWithGoal(kBoard, 10);
        EXPECT_EQ(board->turnCount(), c.moves);
        EXPECT_EQ(board->usedPlusMoveCount, c.extra);
        EXPECT_FALSE(board->IsHighlighting());
    }
}

TEST_F(ItemsTest, TheTreasureBasketsStepGivesItsSpecialsAndMovesOnce) {
    struct Case {
        int step, moves, specials, ribbonsAndStripes;
    };
    for (Case c : {Case{1, 10, 1, 0}, Case{3, 13, 1, 2}, Case{5, 13, 2, 3}}) {
        SCOPED_TRACE(c.step);
        board->basketStep = c.step;
        LoadWithGoal(kBoard, 10);
        EXPECT_EQ(board->turnCount(), c.moves);
        EXPECT_EQ(CountFeature(gp::FeatureCategory::Special), c.specials);
        EXPECT_EQ(CountFeature(gp::FeatureCategory::Ribbon) + CountStripes(), c.ribbonsAndStripes);
        EXPECT_EQ(board->basketStep, 0);  // granted once: a restart gives nothing
        EXPECT_FALSE(board->IsHighlighting());
    }
}

// The announcement windows draw their icon and their text, not a blank balloon, each later
// window wholly over the one before (its words too, as that one shrinks away).
TEST_F(ItemsTest, TheAnnouncementWindowsShowTheirIconAndTextEachOverTheLast) {
    InstallTexts({"text_treasure_basket_lobby_2", "character_skill_text_001"});
    auto icons = engine::Atlas::Parse(R"({"image": "i.png", "frames": {
        "icon_190_treasureBasket_ingameskill": {"rect": [0, 0, 8, 8]}, "icon_skill_move_big": {"rect": [8, 0, 8, 8]},
        "icon_skill_line_big": {"rect": [16, 0, 8, 8]}}})",
                                      "", engine::Texture::FromPixels(24, 8, {}));
    engine::DrawAtlases::Add(icons);
    LoadWithGoal(kBoard, 10);
    struct Case {
        engine::Node* window;
        const char *icon, *text;
    };
    int lastWords = -1;
    for (const Case& c : {Case{board->ShowContinueClearItemWindow(0), "icon_190_treasureBasket_ingameskill",
                               "<text_treasure_basket_lobby_2>"},
                          Case{board->ShowCharacterSkillWindow(gp::CharacterSkillId::Move2Puzzle, 1),
                               "icon_skill_move_big", "<character_skill_text_001>"},
                          Case{board->ShowCharacterSkillWindow(gp::CharacterSkillId::LinePuzzle, 2),
                               "icon_skill_line_big", "<character_skill_text_001>"}}) {
        ASSERT_NE(c.window, nullptr);
        auto* icon = c.window->Find("Window/Icon")->GetComponent<engine::SpriteRenderer>();
        EXPECT_EQ(icon->FrameName(), c.icon);
        auto* label = c.window->Find("Window/Label")->GetComponent<engine::UILabel>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Text(), c.text);
        auto* back = c.window->Find("Window/Back")->GetComponent<engine::SpriteRenderer>();
        const int words = c.window->Find("Window/Label")->GetComponent<engine::UIPanel>()->SortingOrder();
        EXPECT_GT(words, back->SortingOrder());
        EXPECT_EQ(icon->SortingOrder(), back->SortingOrder());
        // Over the board's raised plates and effects, and over the window before.
        EXPECT_GT(back->SortingOrder(), std::max(3, lastWords)) << c.icon;
        lastWords = words;
    }
    engine::DrawAtlases::Remove(icons);
}

TEST_F(ItemsTest, TheMirrorTurnsEveryPlainBlockHappyAndBurstsTheBoard) {
    boosts = {104, 101};
    LoadWithGoal(kBoard, 10);
    EXPECT_TRUE(board->isMirrorImpacked || control->isSkillActivated());
    EXPECT_GE(gp::GameUIControl::_arrBreakBlockCount[0], 20);  // all twenty went as happiness
    EXPECT_EQ(board->turnCount(), 13);                         // the second pass gave the moves
}

TEST_F(ItemsTest, AContinuePackageAddsMovesAndSpecialsAndPlayGoesOn) {
    Play(kBoard, 1);
    control->stageEditorPresent = true;
    // The offer raised the curtain; a bought package ends by lowering it.
    board->SetHighlight(true, 0, true, 0.7f);
    control->ApplyContinue(100003);
    RunUntil([&] { return !board->IsHighlighting() && control->CurrentState() == S::Waiting_Swap; }, 600);
    Frames(120);
    EXPECT_EQ(board->turnCount(), 6);
    EXPECT_EQ(CountFeature(gp::FeatureCategory::Special), 1);
    EXPECT_EQ(CountFeature(gp::FeatureCategory::Ribbon) + CountStripes(), 3);
    EXPECT_TRUE(gp::ContinuePackage::Of(300003).bombs);
    EXPECT_FALSE(gp::ContinuePackage::Of(100002).random);
    EXPECT_FALSE(gp::ContinuePackage::Of(42).moves);
}

// A bomb package bought after the last move: play goes on only once its specials are down,
// whether the curtain is up or down when it starts.
TEST_F(ItemsTest, ABombPackageLetsPlayGoOnOnlyOnceItsShowIsOver) {
    for (const bool curtain : {true, false}) {
        SCOPED_TRACE(curtain);
        Play(kBoard, 1);
        int offered = -1;
        control->screens.offerContinue = [&](int failType) { offered = failType; };
        ASSERT_TRUE(PlayHintedMove());
        ASSERT_TRUE(RunUntil([&] { return offered >= 0; }, 900));
        ASSERT_EQ(control->CurrentState(), S::Waiting_Result);
        if (!curtain) board->SetHighlight(false, 0, true, 0.0f);
        control->ApplyContinue(200003);  // bombs, rainbow and mix, no moves
        // A block under a flying trail stands lifted off its cell until the trail lands.
        auto inFlight = [&] {
            for (gp::BoardTile* t : board->GetBreakableBoardTiles())
                if (t->block() && t->block()->GetNode()->LocalPosition().z < -50) return true;
            return false;
        };
        bool early = false, flew = false;
        RunUntil(
            [&] {
                flew = flew || inFlight();
                if (control->CurrentState() == S::Waiting_Swap && inFlight()) early = true;
                return flew && !inFlight() && control->CurrentState() == S::Waiting_Swap;
            },
            900);
        EXPECT_TRUE(flew);
        EXPECT_EQ(CountFeature(gp::FeatureCategory::Special), 1);
        EXPECT_EQ(CountFeature(gp::FeatureCategory::Ribbon) + CountStripes(), 3);
        EXPECT_FALSE(early) << "the player could swap under the show";
        EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
        Frames(60);
        EXPECT_EQ(control->CurrentState(), S::Waiting_Swap) << "no late signal moved the turn on";
        control->screens.offerContinue = nullptr;
    }
}

// The placements draw their cells from the board as it stands: the combo's two kinds on two
// neighbours (one by one where no two candidates touch), the basket's kinds on plain blocks,
// then on star blocks, the rest dropped, and the mirror's sweep from the top-left cell.
TEST_F(ItemsTest, ThePlacementsDrawTheirCellsFromTheBoard) {
    using F = gp::FeatureCategory;
    const auto placed = [&] {
        std::vector<Cell> cells;
        for (gp::BoardTile* t : board->GetBreakableBoardTiles())
            if (gp::Block* b = t->block(); b && b->IsPopCategory()) cells.push_back({t->x(), t->y()});
        return cells;
    };
    // Only the cells of `open` keep a plain coloured block; the others turn happy, which no
    // placement takes, or carry a star where `stars` says so.
    const auto keepOnly = [&](const std::set<std::pair<int, int>>& open, const std::set<std::pair<int, int>>& stars) {
        for (gp::BoardTile* t : board->GetBreakableBoardTiles()) {
            gp::Block* b = t->block();
            if (stars.contains({t->x(), t->y()}))
                b->MakeFeatureStar(gp::Category::None);
            else if (!open.contains({t->x(), t->y()}))
                b->SetCategory(gp::Category::Happiness);
        }
    };
    const auto run = [&](engine::Routine routine, size_t count) {
        board->StartRoutine(std::move(routine));
        RunUntil([&] { return placed().size() >= count; }, 600);
        Frames(30);
    };
    struct Case {
        const char* name;
        std::set<std::pair<int, int>> open;
        bool neighbours;
    };
    for (const Case& c : {Case{"a touching pair", {{1, 1}, {2, 1}, {4, 3}}, true},
                          Case{"no two touch", {{0, 0}, {2, 2}, {4, 0}}, false}}) {
        SCOPED_TRACE(c.name);
        Play(kBoard);
        keepOnly(c.open, {});
        run(board->ShowSkillComboEff({F::Ribbon, F::Special}), 2);
        const std::vector<Cell> cells = placed();
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_EQ(CountFeature(F::Ribbon), 1);
        EXPECT_EQ(CountFeature(F::Special), 1);
        for (const Cell& at : cells) EXPECT_TRUE(c.open.contains({at.x, at.y}));
        if (c.neighbours) EXPECT_EQ(std::abs(cells[0].x - cells[1].x) + std::abs(cells[0].y - cells[1].y), 1);
    }

    // Five kinds, one plain block and two stars: the plain block first, then the stars.
    Play(kBoard);
    keepOnly({{2, 2}, {0, 3}, {4, 0}}, {{0, 3}, {4, 0}});
    run(board->ShowContinuousClearEff({F::Special, F::Ribbon, F::Special, F::Ribbon, F::Special}), 3);
    EXPECT_EQ(CountFeature(F::Special), 2);
    EXPECT_EQ(CountFeature(F::Ribbon), 1);
    EXPECT_EQ(CountFeature(F::Star), 0) << "both stars took a kind";
    ASSERT_NE(BlockAt({2, 2}), nullptr);
    EXPECT_EQ(BlockAt({2, 2})->feature(), F::Special) << "the plain block took the first kind";

    // The mirror turns each diagonal together, from the top-left cell 0.05 s apart, each
    // block under its own flash, which stands in front of it.
    Play(kBoard);
    std::map<std::pair<int, int>, float> turned;
    int flashesOnTheirBlock = 0;
    const auto flashesUnder = [](const engine::Node* parent) {
        int n = 0;
        for (const auto& child : parent->Children())
            if (auto* clip = child->GetComponent<engine::ClipPlayer>();
                clip && clip->defaultClip == "MirrorItemEff" && child->ActiveSelf() && child->LocalPosition().z == -80)
                ++n;
        return n;
    };
    board->StartRoutine(board->ShowMirrorItemEff());
    const double start = engine::Time::Now();
    RunUntil(
        [&] {
            for (gp::BoardTile* t : board->GetBreakableBoardTiles())
                if (t->block() && t->block()->category() == gp::Category::Happiness &&
                    turned.emplace(std::pair{t->x(), t->y()}, static_cast<float>(engine::Time::Now() - start)).second)
                    flashesOnTheirBlock += flashesUnder(t->block()->GetNode());
            return turned.size() == 20;
        },
        120);
    ASSERT_EQ(turned.size(), 20u);
    EXPECT_EQ(flashesOnTheirBlock, 20);
    const int top = board->BOARD_HEIGHT - 2;
    const auto at = [&](int x, int y) { return turned[{x, y}]; };
    EXPECT_NEAR(at(0, top), (board->BOARD_HEIGHT - top) * 0.05f + 0.05f, 0.02f);
    EXPECT_NEAR(at(4, 0), (board->BOARD_HEIGHT + 4) * 0.05f + 0.05f, 0.02f);
    EXPECT_FLOAT_EQ(at(1, 1), at(0, 0));
    EXPECT_GT(at(1, 0), at(0, 0));
}

TEST_F(ItemsTest, FailTypesOfTheContinueOffer) {
    EXPECT_EQ(gp::FailTypeOf(0, -1), gp::StageFailType::MoveStageFail);
    EXPECT_EQ(gp::FailTypeOf(3, 0), gp::StageFailType::MoveBombStageFail);
    EXPECT_EQ(gp::FailTypeOf(7, 0), gp::StageFailType::BombStageFail);
    EXPECT_EQ(gp::FailTypeOf(0, 2), gp::StageFailType::MoveBombStageFail);
    EXPECT_EQ(gp::FailTypeOf(4, -1), gp::StageFailType::None);

    // The offer reads the smallest bomb timer of the board.
    Json stage = Stage({"p b n y p", "n y p b n", "y n b p y"});
    LoadStage(stage);
    EXPECT_EQ(board->GetBombCount(), -1);
    const int height = stage["BoardHeight"].get<int>();
    stage["MapData"][1 * height + 1]["Block"] = {{"Category", "White"}, {"Feature", "Bomb"}, {"Timer", 6}};
    stage["MapData"][3 * height + 2]["Block"] = {{"Category", "Blue"}, {"Feature", "Bomb"}, {"Timer", 4}};
    LoadStage(stage);
    EXPECT_EQ(board->GetBombCount(), 4);
}

TEST_F(ItemsTest, AMiniCharactersHammerSpendsNoStockAndAsksForItsCoolDown) {
    Play(kBoard);
    gp::PuzzleCostume hammer;
    hammer.present = true;
    hammer.charUUID = 77;
    hammer.mainSkill = {gp::CharacterSkillType::ActiveSkill, gp::CharacterSkillId::Hammer1Active, 0};
    mini->InitCharacter(hammer);
    int64_t asked = 0;
    mini->requestUseSkill = [&](int64_t id) { asked = id; };
    mini->OnClickedMiniSkill();
    ASSERT_EQ(control->CurrentState(), S::Using_Item);
    Touch({2, 2});
    RunUntil([&] { return Settled(); });
    EXPECT_EQ(Owned(Item::Hammer), 2);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(asked, 77);
    EXPECT_FALSE(mini->useSkill);
    // The server's cool-down makes the skill wait; a press then does nothing.
    mini->SetRemainTime(3723000, 3723000, nullptr);
    EXPECT_EQ(mini->remainTimeText, "1:02:03");
    mini->OnClickedMiniSkill();
    EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
}

// The mini panel's grade shelf shows the emblem of the costume's grade, and no shelf for a
// grade outside 1 to 4 or without a mini character.
TEST_F(ItemsTest, TheMiniPanelsGradeShelfShowsItsGradesEmblem) {
    engine::Node* panel = scene->CreateRoot("MiniCharacterPanel");
    panel->AddChild("Texture_Char")->AddComponent<engine::UISprite>();
    engine::Node* shelf = panel->AddChild("Sprite_Grade");
    auto* emblem = shelf->AddComponent<engine::UISprite>();
    emblem->SetSpriteName("icon_card_emblem_n");
    mini->BindPanel(panel);
    gp::PuzzleCostume costume;
    costume.present = true;
    costume.mainSkill = {gp::CharacterSkillType::ActiveSkill, gp::CharacterSkillId::Hammer1Active, 0};
    const std::pair<int, const char*> kCases[] = {
        {1, "icon_card_emblem_c"}, {2, "icon_card_emblem_b"}, {3, "icon_card_emblem_a"}, {4, "icon_card_emblem_s"}};
    for (const auto& [grade, name] : kCases) {
        costume.charGrade = grade;
        mini->InitCharacter(costume);
        EXPECT_TRUE(shelf->ActiveSelf()) << grade;
        EXPECT_EQ(emblem->SpriteName(), name) << grade;
    }
    costume.charGrade = 0;
    mini->InitCharacter(costume);
    EXPECT_FALSE(shelf->ActiveSelf());
    costume.charGrade = 2;
    costume.present = false;
    mini->InitCharacter(costume);
    EXPECT_FALSE(shelf->ActiveSelf());
}

TEST_F(ItemsTest, MiniCharacterTicketsAndTheRandomSkill) {
    mini->InitUI(true, 100, true);
    for (int i = 0; i < 99; ++i) mini->AddPoint();
    EXPECT_EQ(mini->ticketCount(), 0);
    EXPECT_NEAR(mini->destAmount, 0.99f, 1e-5);
    mini->AddPoint();
    EXPECT_EQ(mini->ticketCount(), 1);
    EXPECT_EQ(mini->GetTicket(), 2);  // the golden ticket doubles
    EXPECT_EQ(mini->ticketShows, 1);
    EXPECT_FLOAT_EQ(mini->destAmount, 0);
    mini->InitCharacter({});
    mini->InitUI(false, 100, false);
    for (int i = 0; i < 150; ++i) mini->AddPoint();
    EXPECT_EQ(mini->GetTicket(), 0);  // event stages earn none
    EXPECT_EQ(gp::IngameMiniCharacterManager::RandomItem(3999), Item::Hammer);
    EXPECT_EQ(gp::IngameMiniCharacterManager::RandomItem(4000), Item::Bat);
    EXPECT_EQ(gp::IngameMiniCharacterManager::RandomItem(8999), Item::Shuffle);
    EXPECT_EQ(gp::IngameMiniCharacterManager::RandomItem(9000), Item::Claw);
    EXPECT_EQ(gp::IngameMiniCharacterManager::FormatRemain(26 * 3600000.0), "26:00:00");
}

// Every block a turn bursts charges the mini character's ticket gauge, and the broken-block
// record the clear sends carries the tickets it earned.
TEST_F(ItemsTest, BurstBlocksChargeTheMiniCharactersTicketsOnTheBoard) {
    Play(kBoard);
    mini->InitUI(true, 2, true);
    const int before = Broken();
    board->OnHammerButtonClicked();
    Touch({2, 1});
    RunUntil([&] { return Settled(); });
    const int burst = Broken() - before;
    ASSERT_GE(burst, 1);
    EXPECT_EQ(mini->burstCount(), burst);
    EXPECT_EQ(mini->ticketCount(), burst / 2);
    std::map<std::string, int> record;
    board->SaveBreakBlockInfo(record);
    EXPECT_EQ(record.at("MINI_TICKET"), mini->GetTicket());
}

TEST_F(ItemsTest, APuzzleCharactersFullGaugePlacesItsSpecials) {
    gp::PuzzleCostume rainbow;
    rainbow.present = true;
    rainbow.charType = 1;
    rainbow.mainSkill = {gp::CharacterSkillType::ActiveSkill, gp::CharacterSkillId::Rainbow2Active, 3};
    rainbow.subSkill = {gp::CharacterSkillType::ActiveSubSkill, gp::CharacterSkillId::Rainbow2MoreSubActive, 1.0};
    Play(kBoard);
    characters->InitCharacter(rainbow);
    characters->OnClickedPuzzleSkill(6);  // not full yet
    EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
    for (int i = 0; i < 5; ++i) characters->AddPoint(0);
    EXPECT_EQ(characters->GetPoint(6), 3);  // never above the goal
    characters->OnClickedPuzzleSkill(6);
    EXPECT_EQ(control->CurrentState(), S::Using_PuzzleSkill);
    RunUntil([&] { return control->CurrentState() == S::Waiting_Swap; }, 600);
    EXPECT_EQ(CountFeature(gp::FeatureCategory::Special), 4);  // two and the sub skill's two
    EXPECT_EQ(characters->usedCount(), 1);
    EXPECT_EQ(characters->GetPoint(6), 0);
    EXPECT_EQ(characters->slots().at(6).lastVoice, "kob_7");
}

// A slot built from the panel's template: its gauge is the skill icon's fill, a full gauge
// starts its show once, and its own button uses the skill.
TEST_F(ItemsTest, ASkillSlotFromTheTemplateFillsAndTakesItsButton) {
    engine::Node* panel = scene->CreateRoot("PuzzleCharacterPanel");
    panel->AddComponent<engine::UIPanel>();
    panel->AddChild("Anchor_6")->SetLocalPosition(engine::Vec2(200, -100));
    engine::Node* org = panel->AddChild("CharacterSlotOrg");
    org->AddChild("Texture_Char")->AddComponent<engine::UISprite>();
    engine::Node* skill = org->AddChild("Anchor_Skill");
    skill->AddChild("Sprite_PuzzleSkill_Disable")->AddComponent<engine::UISprite>();
    skill->AddChild("Sprite_PuzzleSkill")->AddComponent<engine::UISprite>();
    skill->AddChild("Sprite_GaugeUpEff")->AddComponent<engine::UISprite>();
    engine::Node* button = skill->AddChild("SkillButton")->AddChild("PuzzleSkillButton");
    button->AddComponent<engine::UIWidgetContainer>()->SetSize(engine::Vec2(60, 60));
    gp::PuzzleHooks::skillSprite = [](int) { return std::string("icon_skill_rainbow_small"); };

    gp::PuzzleCostume rainbow;
    rainbow.present = true;
    rainbow.charType = 2;
    rainbow.mainSkill = {gp::CharacterSkillType::ActiveSkill, gp::CharacterSkillId::Rainbow1Active, 4};
    Play(kBoard);
    characters->InitUI(panel, false, {});
    characters->InitCharacter(rainbow);
    gp::PuzzleHooks::skillSprite = nullptr;
    EXPECT_FALSE(org->ActiveSelf());
    engine::Node* slot = panel->Find("Anchor_6/EquippedFriends_6");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->LocalScale().x, -1);  // mirrored, as the template is drawn
    auto* gauge = slot->Find("Anchor_Skill/Sprite_PuzzleSkill")->GetComponent<engine::UISprite>();
    EXPECT_EQ(gauge->SpriteName(), "icon_skill_rainbow_big");
    EXPECT_EQ(slot->Find("Anchor_Skill/Sprite_PuzzleSkill_Disable")->GetComponent<engine::UISprite>()->SpriteName(),
              "icon_skill_rainbow_off");
    EXPECT_EQ(characters->GetPuzzleSkillAnchor(), nullptr);  // nothing selected

    const engine::Vec3 at = slot->Find("Anchor_Skill/SkillButton/PuzzleSkillButton")->Position();
    EXPECT_TRUE(characters->PressSkillButton(engine::Vec2(at.x, at.y)));  // not full: refused
    EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
    characters->AddPoint(0);
    EXPECT_FLOAT_EQ(gauge->FillAmount(), 0.25f);
    for (int i = 0; i < 5; ++i) characters->AddPoint(0);
    EXPECT_FLOAT_EQ(gauge->FillAmount(), 1.0f);
    EXPECT_EQ(characters->slots().at(6).fullEffects, 1) << "the full-gauge show starts once";
    EXPECT_EQ(characters->slots().at(6).lastVoice, "harlo_12a");
    EXPECT_FALSE(characters->PressSkillButton(engine::Vec2(at.x + 200, at.y)));
    EXPECT_TRUE(characters->PressSkillButton(engine::Vec2(at.x, at.y)));
    EXPECT_EQ(control->CurrentState(), S::Using_PuzzleSkill);
    RunUntil([&] { return control->CurrentState() == S::Waiting_Swap; }, 600);
    EXPECT_FLOAT_EQ(gauge->FillAmount(), 0.0f);
    EXPECT_EQ(CountFeature(gp::FeatureCategory::Special), 1);
}

// The character drawn into the slot is made once and kept across tries of the stage: each
// fill puts it back into its idle pose, whatever the last try ended in.
TEST_F(ItemsTest, AKeptSlotRenderStartsEachTryIdle) {
    int renders = 0;
    std::vector<int> states;
    gp::PuzzleHooks::renderCharacter = [&](engine::Node*, const std::string&, int, int) { return ++renders > 0; };
    gp::PuzzleHooks::characterState = [&](engine::Node*, int state) { states.push_back(state); };
    engine::Node* panel = scene->CreateRoot("PuzzleCharacterPanel");
    panel->AddChild("Anchor_6");
    panel->AddChild("CharacterSlotOrg")->AddChild("Texture_Char");
    gp::PuzzleCostume costume;
    costume.present = true;
    costume.charType = 3;
    costume.mainSkill = {gp::CharacterSkillType::ActiveSkill, gp::CharacterSkillId::Line1Active, 5};
    Play(kBoard);
    characters->InitUI(panel, false, {});
    characters->InitCharacter(costume);
    ASSERT_EQ(states, std::vector<int>{gp::WorldPlayerState::Idle1});
    characters->SetPuzzleCharacterState(gp::WorldPlayerState::Sad, 0);
    characters->InitCharacter(costume);  // the stage is tried again
    gp::PuzzleHooks::renderCharacter = nullptr;
    gp::PuzzleHooks::characterState = nullptr;
    EXPECT_EQ(renders, 1) << "the render is kept";
    EXPECT_EQ(states,
              (std::vector<int>{gp::WorldPlayerState::Idle1, gp::WorldPlayerState::Sad, gp::WorldPlayerState::Idle1}));
}

TEST_F(ItemsTest, APuzzleCharactersBatBreaksItsCountOfTheTouchedColour) {
    gp::KRandom::InitState(1);  // refills that make no yellow run after the bat
    gp::PuzzleCostume bat;
    bat.present = true;
    bat.mainSkill = {gp::CharacterSkillType::ActiveSkill, gp::CharacterSkillId::Bat4Active, 1};
    Play(kBoard);
    characters->InitCharacter(bat);
    characters->AddPoint(0);
    characters->OnClickedPuzzleSkill(6);
    ASSERT_EQ(control->CurrentState(), S::Using_PuzzleSkill);
    EXPECT_TRUE(board->IsHighlighting());
    // The item buttons show as usable while the bat waits, but a press on one leaves the bat waiting.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(board->IsItemButtonEnabled(i)) << "item " << i;
    board->OnHammerButtonClicked();
    ASSERT_EQ(control->CurrentState(), S::Using_PuzzleSkill);
    EXPECT_EQ(board->selectItemType(), gp::StageGameItemSId::Unused);
    const int before = gp::GameUIControl::_arrBreakBlockCount[static_cast<int>(gp::Category::Yellow)];
    // The hits come 0.1 s apart: each must sound, so none may ask for the no-repeat guard.
    // (The burst pass after the skill draws its own "sfx_block_0N" and is not counted.)
    int heardHits = 0;
    auto log = std::make_unique<SoundLog>();
    log->heard = [&](const std::string& clip, bool doNotDuplicate) {
        if (clip == "sfx_block_01" && !doNotDuplicate && control->CurrentState() == S::Using_PuzzleSkill) ++heardHits;
    };
    Touch({1, 1});  // a yellow
    RunUntil([&] { return Settled(); });
    log.reset();
    EXPECT_EQ(gp::GameUIControl::_arrBreakBlockCount[static_cast<int>(gp::Category::Yellow)] - before, 4);
    EXPECT_EQ(heardHits, 3) << "the touched block and three more of its colour";
    EXPECT_EQ(characters->usedCount(), 1);
    EXPECT_FALSE(characters->bUsingSkill);
}

// A skill button that finds no costume or no active main skill on its slot hands the swap
// back at once: the machine never stays in the skill state with nothing to touch.
TEST_F(ItemsTest, ASkillThatCannotBeUsedGivesTheSwapBack) {
    struct Case {
        bool present;
        int skillType;
    };
    const Case cases[] = {{false, gp::CharacterSkillType::ActiveSkill}, {true, gp::CharacterSkillType::ActiveSubSkill}};
    for (const Case& c : cases) {
        Play(kBoard);
        gp::PuzzleCostume costume;
        costume.present = c.present;
        costume.mainSkill = {c.skillType, gp::CharacterSkillId::Bat4Active, 1};
        characters->InitCharacter(costume);
        characters->selectedSlot = 6;
        ASSERT_EQ(control->CurrentState(), S::Waiting_Swap);
        control->UserPuzzleSKill();
        EXPECT_EQ(control->CurrentState(), S::Waiting_Swap) << c.present << " " << c.skillType;
        EXPECT_FALSE(characters->bUsingSkill);
        EXPECT_FALSE(board->IsHighlighting());
        // The swap works again.
        ASSERT_TRUE(PlayHintedMove());
    }
}

TEST_F(ItemsTest, UsedCountGoalsRaiseTheComboStep) {
    characters->InitChallenge({}, {6, 3, 10});
    std::vector<std::string> shown;
    for (int used = 0; used <= 11; ++used) {
        characters->SetUsedCount(used);
        shown.push_back(characters->UsedCountText());
    }
    EXPECT_EQ(shown[0], "0/3");
    EXPECT_EQ(shown[3], "3/6");
    EXPECT_EQ(shown[10], "10/10");
    EXPECT_EQ(shown[11], "10/10");
    EXPECT_EQ(characters->combostep(), 3);
    EXPECT_TRUE(characters->bShowComboLevelSkill);
}

// In the challenge only a slot whose main skill is an active skill gathers points; a slot the
// squad leaves empty shows nothing, never fills and takes no press; with no goals the count
// reads 0/0.
TEST_F(ItemsTest, ChallengeSlotsGatherPointsOnlyForActiveSkills) {
    gp::PuzzleCostume active, passive;
    active.present = passive.present = true;
    active.mainSkill = {gp::CharacterSkillType::ActiveSkill, gp::CharacterSkillId::Line1Active, 3};
    passive.mainSkill = {gp::CharacterSkillType::ActiveSubSkill, gp::CharacterSkillId::Line1MoreSubActive, 3};
    characters->InitChallenge({{2, active}, {3, passive}}, {});
    EXPECT_EQ(characters->UsedCountText(), "0/0");
    for (int i = 0; i < 5; ++i) characters->AddPoint(0);
    EXPECT_EQ(characters->GetPoint(2), 3);
    EXPECT_EQ(characters->GetPoint(3), 0) << "not an active skill";
    EXPECT_EQ(characters->GetPoint(1), 0) << "an empty slot";
    EXPECT_EQ(characters->slots().at(1).goalPoint(), 0);
    characters->OnClickedPuzzleSkill(1);
    EXPECT_EQ(characters->selectedSlot, 0);
    EXPECT_FALSE(characters->bUsingSkill);
    EXPECT_EQ(characters->GetPoint(9), 0) << "an unknown slot";
}

TEST_F(ItemsTest, SmallRulesOfItemsAndSkills) {
    EXPECT_EQ(gp::GameUIControl::CountText(100), "99+");
    EXPECT_EQ(gp::GameUIControl::CountText(99), "99");
    EXPECT_FLOAT_EQ(gp::EquipItemEff::LineSeconds(0), 0.1f);
    EXPECT_FLOAT_EQ(gp::EquipItemEff::LineSeconds(1000), 0.4f);
    namespace id = gp::CharacterSkillId;
    const gp::CharacterSkillInfo sure{gp::CharacterSkillType::ActiveSubSkill, id::Bat3MoreSubActive, 1.0};
    EXPECT_EQ(gp::GameUIControl::GetSubSkillCount(id::Bat5Active, sure), 3);
    EXPECT_EQ(gp::GameUIControl::GetSubSkillCount(id::Line1Active, sure), 0);  // another family
    EXPECT_EQ(gp::GameUIControl::GetSubSkillCount(id::Bat5Active, {6, id::Bat3MoreSubActive, 0}), 0);
    EXPECT_EQ(gp::GameUIControl::GetSubSkillCount(id::Bat2MoreSubActive, sure), 2);
    EXPECT_EQ(gp::GameUIControl::GetSubSkillCount(id::Bat3MoreSubActive, {6, id::Line1MoreSubActive, 1.0}), 3);
    EXPECT_EQ(gp::GameUIControl::GetSubSkillCount(id::Bat2MoreSubActive, {}), 0) << "no chance, no bonus";
}

}  // namespace

namespace {

// The discount icon's extra data marks the hammer, bat and shuffle it names, as numbers or as
// text; data that is no such list marks nothing and does not stop the stage.
TEST_F(ItemsTest, TheDiscountIconsDataMarksItsItemsAndBadDataMarksNone) {
    LoadWithGoal(kBoard, 10);
    struct Case {
        const char* data;
        std::array<bool, 4> marks;
    };
    for (const Case& c : {Case{R"({"itemSIds": ["201", 203, 204]})", {true, false, true, false}},
                          Case{R"({"itemSIds": [202, "x"]})", {false, true, false, false}}, Case{"not json", {}},
                          Case{R"({"itemSIds": 201})", {}}, Case{"[201]", {}}}) {
        board->itemButtons.saleMark.fill(false);
        EXPECT_NO_THROW(board->ReadSaleMarks(c.data)) << c.data;
        EXPECT_EQ(board->itemButtons.saleMark, c.marks) << c.data;
    }
    // The board reads the listed icon, its end passed or not; without the icon no item is on sale.
    const auto type = Velmor::Enum::EventType::STAGE_GAME_ITEM_DISCOUNT;
    auto icon = std::make_shared<Velmor::Struct::EventIcon>();
    icon->set_eventtype(type);
    icon->set_extradata(R"({"itemSIds": [201]})");
    user->m_EventIcons.Set(type, icon);
    board->UpdateItemSaleMark();
    EXPECT_EQ(board->itemButtons.saleMark, (std::array<bool, 4>{true, false, false, false}));
    user->m_EventIcons.Erase(type);
    board->UpdateItemSaleMark();
    EXPECT_EQ(board->itemButtons.saleMark, (std::array<bool, 4>{}));
}

TEST_F(ItemsTest, TheFirstOpenEventOfANormalStageGetsItsPanel) {
    Play(kBoard);
    std::vector<std::string> loaded;
    gp::ItemHooks::Get().instantiate = [&](const std::string& path, engine::Node* parent) {
        loaded.push_back(path);
        engine::Node* panel = parent->AddChild(path);
        // The cake's template carries its panel; the stamp's copy here is a bare object.
        if (path.find("CakeCollect") != std::string::npos) panel->AddComponent<gp::UICakeCollectIngameInfo>();
        if (path.find("CloverEvent") != std::string::npos) panel->AddComponent<gp::UICloverEventIngameInfo>();
        return panel;
    };
    engine::Node* hud = scene->CreateRoot("Hud");
    board->SetTrailSources(hud->AddChild("TurnBoard"), nullptr, nullptr);
    board->SetHudAnchors(hud->AddChild("Anchor_RightBottom"), hud->AddChild("Anchor_Balloon"));
    gp::PuzzleHooks::cakeCollectOpen = gp::PuzzleHooks::christmasOpen = true;
    gp::PuzzleHooks::cakeEventBlockCount = 9;
    board->stageType = 1;
    board->InitBottomBoard();
    gp::PuzzleHooks::cakeCollectOpen = gp::PuzzleHooks::christmasOpen = false;
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0], "Assets/AssetBundles/Game_BG/CakeCollectIngameInfo.prefab");
    EXPECT_EQ(gp::PuzzleHooks::cakeEventBlockCount, 0);
    engine::Node* panel = board->CreateCakeCollectInfo();  // made once, reused
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_EQ(panel->LocalPosition().y, -84);
    ASSERT_TRUE(board->_cakeCollectIngameInfo);
    EXPECT_EQ(&board->_cakeCollectIngameInfo->node(), panel);
    gp::PuzzleHooks::cakeEventBlockCount = 4;
    EXPECT_EQ(board->_cakeCollectIngameInfo->CountText(), "4");
    // An object without the kind's panel is refused and leaves the field empty.
    EXPECT_EQ(board->CreateStampEventInfo(), nullptr);
    EXPECT_FALSE(board->_stampEventInfo);
    EXPECT_EQ(loaded.back(), "Assets/AssetBundles/Game_BG/StampEventIngameInfo.prefab");
    // A panel without its template is none, and showing it does nothing.
    gp::ItemHooks::Get().instantiate = nullptr;
    EXPECT_EQ(board->CreateDessertEventInfo(), nullptr);
    board->ShowDessertEventInfo();
    // The clover's panel is made at the lower right and then moved under the move counter.
    gp::ItemHooks::Get().instantiate = [&](const std::string& path, engine::Node* parent) {
        EXPECT_EQ(parent->Name(), "Anchor_RightBottom");
        engine::Node* made = parent->AddChild(path);
        made->AddComponent<gp::UICloverEventIngameInfo>();
        return made;
    };
    engine::Node* clover = board->CreateCloverEventInfo();
    ASSERT_NE(clover, nullptr);
    EXPECT_EQ(clover->Parent()->Name(), "TurnBoard");
    EXPECT_EQ(clover->LocalPosition().y, -84);
    board->DestroyBottomBoard();
    EXPECT_FALSE(board->_cakeCollectIngameInfo);
    EXPECT_FALSE(board->_cloverBlockEventInfo);
    gp::PuzzleHooks::cakeEventBlockCount = 0;
}

// The panels of the event stages are made hidden with the bottom board and come up when the
// pre-game show ends, beside the board at its lower right.
TEST_F(ItemsTest, AnEventStagesPanelComesUpWhenThePreGameShowEnds) {
    Play(kBoard);
    gp::ItemHooks::Get().instantiate = [](const std::string& path, engine::Node* parent) {
        engine::Node* panel = parent->AddChild(path);
        if (path.find("Tilvi") != std::string::npos) panel->AddComponent<gp::UITilviEventIngameInfo>();
        if (path.find("Dessert") != std::string::npos) panel->AddComponent<gp::UIDessertEventIngameInfo>();
        if (path.find("SecretTool") != std::string::npos) panel->AddComponent<gp::UIFindSecretToolEventIngameInfo>();
        if (path.find("PankoroTower") != std::string::npos) panel->AddComponent<gp::UIPankoroTowerIngameInfo>();
        return panel;  // the room's counter is any object
    };
    engine::Node* hud = scene->CreateRoot("Hud");
    struct Case {
        int stageType;
        engine::Node* (gp::GameUIControl::*create)();
    };
    for (Case c :
         {Case{3, &gp::GameUIControl::CreatePankoroTowerEventInfo}, Case{6, &gp::GameUIControl::CreateTilviEventInfo},
          Case{10, &gp::GameUIControl::CreateDessertEventInfo}, Case{12, &gp::GameUIControl::CreateSecretToolEventInfo},
          Case{15, &gp::GameUIControl::CreateRoomDecoInfo}}) {
        SCOPED_TRACE(c.stageType);
        board->SetTrailSources(hud->AddChild("TurnBoard"), nullptr, nullptr);
        board->SetHudAnchors(hud->AddChild("Anchor_RightBottom"), hud->AddChild("Anchor_Balloon"));
        board->stageType = c.stageType;
        board->InitBottomBoard();
        engine::Node* panel = (board->*c.create)();  // the one the set-up made
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Parent()->Name(), "Anchor_RightBottom");
        EXPECT_TRUE(board->CarriesMarginPanel());  // the board keeps clear of the card's column
        EXPECT_FALSE(panel->ActiveSelf());
        bool shown = false;
        auto show = [](gp::GameUIControl* b, bool* done) -> engine::Routine {
            co_await b->ShowEquipItem();
            *done = true;
        };
        board->StartRoutine(show(board, &shown));
        ASSERT_TRUE(RunUntil([&] { return shown; }));
        EXPECT_TRUE(panel->ActiveSelf());
        board->DestroyBottomBoard();
    }
}

// A counter takes over its event's notice push when it is made: the next stage counts for the
// event only when the server sends the notice again with that stage.
TEST_F(ItemsTest, ACounterMadeForAStageTakesItsEventsNoticeFromTheCache) {
    Play(kBoard);
    gp::ItemHooks::Get().instantiate = [](const std::string& path, engine::Node* parent) {
        engine::Node* panel = parent->AddChild(path);
        if (path.find("CakeCollect") != std::string::npos) panel->AddComponent<gp::UICakeCollectIngameInfo>();
        if (path.find("Christmas") != std::string::npos) panel->AddComponent<gp::UIChristmasIngameInfo>();
        return panel;
    };
    engine::Node* hud = scene->CreateRoot("Hud");
    board->stageType = 1;
    struct Case {
        bool* open;
        const char* push;
        bool taken;
    };
    // The gift counter leaves its notice where it is: the result screens read it for the next
    // stage's start popup.
    for (Case c :
         {Case{&gp::PuzzleHooks::cakeCollectOpen, "Velmor.Event.PointBlockCollectNExchangeEvent_NotiPush", true},
          Case{&gp::PuzzleHooks::christmasOpen, "Velmor.Event.XMasGiftCollectEvent_NotiPush", false}}) {
        SCOPED_TRACE(c.push);
        PushCache::Clear();
        PushCache::Set(Velmor::Event::PointBlockCollectNExchangeEvent_NotiPush{});
        PushCache::Set(Velmor::Event::XMasGiftCollectEvent_NotiPush{});
        *c.open = true;
        board->SetTrailSources(hud->AddChild("TurnBoard"), nullptr, nullptr);
        board->SetHudAnchors(hud->AddChild("Anchor_RightBottom"), hud->AddChild("Anchor_Balloon"));
        board->InitBottomBoard();
        *c.open = false;
        EXPECT_NE(PushCache::Has(c.push), c.taken);
        // Only the counter that was made takes its push, and only one that takes one.
        EXPECT_EQ(PushCache::Count(), c.taken ? 1u : 2u);
        board->DestroyBottomBoard();
        PushCache::Clear();
    }
    gp::PuzzleHooks::ResetEventBlockCounts();
}

// The events' block counts go to the server with every stage end: a new play starts them
// from 0 for every event (not only the one whose panel shows), and only a tower run keeps
// them from floor to floor.
TEST_F(ItemsTest, EveryEventsBlockCountStartsAtZeroWithAPlay) {
    struct Case {
        int stageType, selected;
        bool reset;
    };
    gp::PuzzleHooks::cakeCollectOpen = true;
    for (Case c : {Case{1, 1, true}, Case{1, 12, true}, Case{gp::GameControl::kTowerStage, 1, true},
                   Case{gp::GameControl::kTowerStage, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.stageType << " " << c.selected);
        auto& h = gp::PuzzleHooks::christmasEventBizCount;
        gp::PuzzleHooks::cakeEventBlockCount = 5;
        h = gp::PuzzleHooks::blockCollectCount = gp::PuzzleHooks::cloverEventBlockCount = 7;
        gp::PuzzleHooks::blockCollectRoyalPassCount = 7;
        board->stageType = c.stageType;
        board->selectedStage = c.selected;
        control->serverTurnCount = 10;
        const Json stage = Stage(kBoard, 10);
        control->StopGame();
        control->LoadStageData(&stage);
        std::map<std::string, int> report;
        board->SaveBreakBlockInfo(report);
        EXPECT_EQ(gp::PuzzleHooks::cakeEventBlockCount, c.reset ? 0 : 5);
        EXPECT_EQ(report["EVENT_BLOCK"], c.reset ? 0 : 5);
        for (int count : {h, gp::PuzzleHooks::blockCollectCount, gp::PuzzleHooks::cloverEventBlockCount,
                          gp::PuzzleHooks::blockCollectRoyalPassCount})
            EXPECT_EQ(count, c.reset ? 0 : 7);
    }
    gp::PuzzleHooks::cakeCollectOpen = false;
    gp::PuzzleHooks::ResetEventBlockCounts();
}

// The stage-end break map: the first open event of a main stage keeps "EVENT_BLOCK", the cake
// count always wins, event stages report no main-stage event keys, and every map carries the
// happiness and the mini-character tickets.
TEST_F(ItemsTest, TheBreakMapsEventKeysFollowTheOpenEventsAndTheStageType) {
    using H = gp::PuzzleHooks;
    struct Case {
        int stageType;
        bool christmas, clover, collect, royalPass, cake;
        std::map<std::string, int> expected;  // the event keys; -1: absent
    };
    const Case cases[] = {
        {1, false, true, false, true, false, {{"EVENT_BLOCK", 3}, {"XMAS_BALL", -1}, {"ACC_EVENT_BLOCK", -1}}},
        {1, false, false, false, true, false, {{"EVENT_BLOCK", 4}}},
        {2, true, false, true, false, false, {{"XMAS_BALL", 1}, {"ACC_EVENT_BLOCK", 2}, {"EVENT_BLOCK", -1}}},
        {4, true, true, true, true, false, {{"XMAS_BALL", -1}, {"ACC_EVENT_BLOCK", -1}, {"EVENT_BLOCK", -1}}},
        {4, false, true, false, false, true, {{"EVENT_BLOCK", 5}}},
        {1, false, true, false, true, true, {{"EVENT_BLOCK", 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage type " << c.stageType << " cake " << c.cake);
        H::christmasOpen = c.christmas, H::cloverOpen = c.clover, H::blockCollectOpen = c.collect;
        H::blockCollectRoyalPassOpen = c.royalPass, H::cakeCollectOpen = c.cake;
        H::christmasEventBizCount = 1, H::blockCollectCount = 2, H::cloverEventBlockCount = 3;
        H::blockCollectRoyalPassCount = 4, H::cakeEventBlockCount = 5;
        board->stageType = c.stageType;
        std::map<std::string, int> report = {{"STALE", 9}};
        board->SaveBreakBlockInfo(report);
        EXPECT_FALSE(report.contains("STALE"));
        for (const char* key : {"PANKORO", "PINK", "BLUE", "GREEN", "ORANGE", "WHITE", "RED", "LINE", "TWINKLE",
                                "RAINBOW", "MINI_TICKET"})
            EXPECT_TRUE(report.contains(key)) << key;
        for (const auto& [key, value] : c.expected) {
            if (value < 0)
                EXPECT_FALSE(report.contains(key)) << key;
            else
                EXPECT_EQ(report[key], value) << key;
        }
    }
    H::christmasOpen = H::cloverOpen = H::blockCollectOpen = H::blockCollectRoyalPassOpen = H::cakeCollectOpen = false;
    H::ResetEventBlockCounts();
}

// The bottom board's widgets, as its template lays them out.
engine::Node* MakeBottomBoard(engine::Scene& scene) {
    engine::Node* bottom = scene.CreateRoot("UI_IngameBottom");
    bottom->AddChild("Sprite_ItemGroupBG")->AddComponent<engine::UISprite>();
    engine::Node* items = bottom->AddChild("Items");
    for (const char* name : {"Button_Hammer", "Button_ColorStick", "Button_Refresh", "Button_Claw"}) {
        engine::Node* b = items->AddChild(name);
        b->AddComponent<engine::UISprite>();
        b->AddComponent<engine::UIPanel>();
        b->AddComponent<engine::ClipPlayer>();
        b->AddChild("Sprite_Icon")->AddComponent<engine::UISprite>();
        b->AddChild("Sprite_CountBG")->AddComponent<engine::UISprite>();
        b->AddChild("Label_Count")->AddComponent<engine::UILabel>();
        b->AddChild("Sprite_Sale")->SetActive(false);
        b->AddChild("Sprite_Event")->SetActive(false);
    }
    bottom->AddChild("Button_Cancel")->SetActive(false);
    for (const char* name : {"ItemBallon", "MiniBallon"}) {
        engine::Node* balloon = bottom->AddChild(std::string("Anim_") + name);
        balloon->AddComponent<engine::ClipPlayer>();
        balloon->AddChild(std::string("Label_") + name)->AddComponent<engine::UILabel>();
        balloon->SetActive(false);
    }
    return bottom;
}

TEST_F(ItemsTest, ALessonThatEndsWithTheGoalPopupFreesTheItemButtons) {
    bool lesson = true;
    const auto savedLesson = gp::PuzzleHooks::inGameTutorialOnProgress;
    gp::PuzzleHooks::inGameTutorialOnProgress = [&] { return lesson; };
    Play(kBoard);
    ASSERT_EQ(control->CurrentState(), S::Waiting_Swap);
    board->UpdateButtonState(false);  // entering the wait during the lesson
    EXPECT_FALSE(board->IsItemButtonEnabled(0));
    // The lesson was learnt before: it shows the goal and ends, with the board still waiting.
    lesson = false;
    ASSERT_TRUE(control->ShowMissionPopup());
    Frames(2);
    EXPECT_TRUE(board->IsItemButtonEnabled(0));
    EXPECT_TRUE(board->IsItemButtonEnabled(2));
    gp::PuzzleHooks::inGameTutorialOnProgress = savedLesson;
}

// A lesson's stage plays its turns without the pre-game items; the goal popup that ends the
// lesson brings the item show on, and play goes on from the swap.
TEST_F(ItemsTest, ALessonPlaysWithoutItemsUntilItsGoalPopupBringsThem) {
    bool lesson = true;
    const auto savedLesson = TutorialHooks::Get().isTutorialOnProgress;
    TutorialHooks::Get().isTutorialOnProgress = [&] { return lesson; };
    auto equipped = [&] { return std::count(control->trail.begin(), control->trail.end(), S::Equip_Item); };
    Play(kBoard);
    ASSERT_EQ(control->CurrentState(), S::Waiting_Swap);
    EXPECT_FALSE(control->isSkillActivated());
    EXPECT_EQ(equipped(), 0);
    ASSERT_TRUE(PlayHintedMove());
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
    EXPECT_EQ(equipped(), 0);
    lesson = false;
    ASSERT_TRUE(control->ShowMissionPopup());
    EXPECT_TRUE(RunUntil([&] { return control->isSkillActivated() && Settled(); }));
    EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
    EXPECT_EQ(equipped(), 1);
    // A popup after the items came shows the goal and nothing more.
    ASSERT_TRUE(control->ShowMissionPopup());
    Frames(150);
    EXPECT_EQ(equipped(), 1);
    EXPECT_TRUE(board->IsItemButtonEnabled(0));
    TutorialHooks::Get().isTutorialOnProgress = savedLesson;
}

// The goal popup comes first and the boosts after it, whether the stage starts plainly or under
// a bonus-item lesson that the server already had (which ends by opening the goal popup as soon
// as the turn control lets it): the boosts never play under the popup, and no start signal
// lands in the middle of their show.
TEST_F(ItemsTest, TheGoalPopupHasClosedBeforeTheBoostsPlay) {
    const auto savedLesson = gp::PuzzleHooks::inGameTutorialOnProgress;
    const auto savedRunning = TutorialHooks::Get().isTutorialOnProgress;
    const auto savedOpen = gp::PuzzleHooks::openMissionPopup;
    const auto savedClose = gp::PuzzleHooks::closeMissionPopup;
    for (const bool learnt : {false, true}) {
        SCOPED_TRACE(learnt ? "a lesson learnt before" : "no lesson");
        bool lesson = learnt;
        int frame = 0, opens = 0, closed = -1, showFrom = -1;
        bool popupUp = false, underPopup = false, leftShowEarly = false;
        gp::PuzzleHooks::inGameTutorialOnProgress = TutorialHooks::Get().isTutorialOnProgress = [&] { return lesson; };
        gp::PuzzleHooks::openMissionPopup = [&] { return ++opens, popupUp = true; };
        gp::PuzzleHooks::closeMissionPopup = [&] { popupUp = false, closed = frame; };
        boosts = {101, 102, 103};
        control->stageEditorPresent = false;
        const Json stage = Stage(kBoard, 10);
        control->StopGame();
        control->LoadStageData(&stage);
        control->ArrangeBlock();
        control->ReadyForGame();
        for (; frame < 1200 && !(control->isSkillActivated() && Settled()); ++frame) {
            // The lesson's answer came: learnt before, it asks for the goal popup every frame
            // until the turn control shows it, and ends.
            if (lesson && control->ShowMissionPopup()) lesson = false;
            if (control->equipShowRunning()) {
                if (showFrom < 0) showFrom = frame;
                underPopup = underPopup || popupUp;
                if (control->CurrentState() != S::Equip_Item && control->CurrentState() != S::Start_Ani)
                    leftShowEarly = true;
            }
            Frames(1);
        }
        EXPECT_EQ(opens, 1);
        ASSERT_GE(closed, 0);
        ASSERT_GE(showFrom, 0);
        EXPECT_LT(closed, showFrom);
        EXPECT_FALSE(underPopup);
        EXPECT_FALSE(leftShowEarly);
        Frames(180);  // no late start from the popup
        EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
        EXPECT_EQ(board->turnCount(), 13);
    }
    gp::PuzzleHooks::inGameTutorialOnProgress = savedLesson;
    TutorialHooks::Get().isTutorialOnProgress = savedRunning;
    gp::PuzzleHooks::openMissionPopup = savedOpen;
    gp::PuzzleHooks::closeMissionPopup = savedClose;
}

TEST_F(ItemsTest, TheMoveLabelShowsTheMovesLeftAndTheMovesBeingAdded) {
    Play(kBoard, 12);
    engine::Node* panel = scene->CreateRoot("TurnBoard");
    auto* moves = panel->AddChild("Label_Turn")->AddComponent<engine::UILabel>();
    auto* level = panel->AddChild("Label_Stage")->AddComponent<engine::UILabel>();
    board->BindTopBoard(panel, moves, level);
    EXPECT_EQ(moves->Text(), "12");
    board->SetTurnCount(-3);  // never below 0
    EXPECT_EQ(moves->Text(), "0");
    board->SetTurnCount(4);
    board->SetPlusMoveText("+3");
    EXPECT_EQ(moves->Text(), "4 +3");
    board->SetPlusMoveText({});
    EXPECT_EQ(moves->Text(), "4");
    board->stageType = 3;  // a tower floor names its floor
    board->selectedStage = 2;
    moves->GetNode()->SetLocalPosition(engine::Vec3(5, 5, 0));
    engine::Node* ring = panel->AddChild("Anim_RemainTurnEff");
    board->_remainTurnEff = engine::Ref<engine::Node>(ring);
    board->InitTopBoard();
    EXPECT_EQ(level->Text(), "2F");
    // The top board puts the moves at the panel's origin and hides the leftover moves' effect;
    // the bonus's flights start from the moves.
    EXPECT_EQ(moves->GetNode()->LocalPosition(), gp::GameUIControl::kRemainTurnPlace);
    EXPECT_FALSE(ring->ActiveSelf());
    EXPECT_EQ(board->GetTurnPosition(), moves->GetNode()->Position());
    // The move panel stands over the curtain while moves are added or turn into the bonus.
    auto* order = panel->AddComponent<engine::UIPanel>();
    board->HighlightRemainTurn(true);
    EXPECT_EQ(order->SortingOrder(), gp::GameUIControl::kHudSortingBase + gp::GameUIControl::kRemainTurnRaisedOrder);
    board->HighlightRemainTurn(false);
    EXPECT_EQ(order->SortingOrder(), gp::GameUIControl::kHudSortingBase + gp::GameUIControl::kRemainTurnRestOrder);
}

TEST_F(ItemsTest, TheBottomBoardsWidgetsShowTheItemModes) {
    Play(kBoard);
    SetOwned(Item::Hammer, 100);
    SetOwned(Item::Claw, 0);
    engine::Node* pause = scene->CreateRoot("Button_Pause");
    engine::Node* bottom = MakeBottomBoard(*scene);
    board->BindBottomBoard(bottom, pause);
    board->UpdateItemInfo();
    auto label = [&](const char* path) { return bottom->Find(path)->GetComponent<engine::UILabel>()->Text(); };
    auto order = [&](const char* button) {
        return bottom->Find(std::string("Items/") + button)->GetComponent<engine::UIPanel>()->SortingOrder();
    };
    EXPECT_EQ(label("Items/Button_Hammer/Label_Count"), "99+");
    EXPECT_EQ(label("Items/Button_ColorStick/Label_Count"), "2");
    // No claw owned and none on sale: the short frame, and no claw button.
    EXPECT_FALSE(bottom->Find("Items/Button_Claw")->ActiveSelf());
    EXPECT_EQ(bottom->Find("Sprite_ItemGroupBG")->GetComponent<engine::UISprite>()->SpriteName(), "frm_ingameUI_right");

    // Item mode: the chosen item over the curtain, its hint, and cancel in the pause's place.
    InstallTexts({"text_item_desc_colorbat_use"});
    board->OnColorStickButtonClicked();
    ASSERT_EQ(control->CurrentState(), S::Using_Item);
    EXPECT_EQ(order("Button_ColorStick"), gp::GameUIControl::kItemSortingBase + gp::GameUIControl::kItemLiftedOrder);
    EXPECT_EQ(order("Button_Hammer"), gp::GameUIControl::kItemSortingBase + gp::GameUIControl::kItemRestOrder);
    EXPECT_TRUE(bottom->Find("Button_Cancel")->ActiveSelf());
    EXPECT_FALSE(pause->ActiveSelf());
    EXPECT_TRUE(bottom->Find("Anim_ItemBallon")->ActiveSelf());
    EXPECT_EQ(label("Anim_ItemBallon/Label_ItemBallon"), "<text_item_desc_colorbat_use>");
    EXPECT_FALSE(bottom->Find("Anim_MiniBallon")->ActiveSelf());

    // Back to play mode: the balloon closes, every visual rests, pause returns.
    board->OnCancelButtonClicked();
    Frames(2);
    EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
    EXPECT_FALSE(bottom->Find("Anim_ItemBallon")->ActiveSelf());
    EXPECT_FALSE(bottom->Find("Button_Cancel")->ActiveSelf());
    EXPECT_TRUE(pause->ActiveSelf());
    EXPECT_EQ(order("Button_ColorStick"), gp::GameUIControl::kItemSortingBase + gp::GameUIControl::kItemRestOrder);

    // The board's tear-down forgets the widgets: later changes leave them alone.
    board->DestroyBottomBoard();
    SetOwned(Item::Hammer, 5);
    board->UpdateItemInfo();
    EXPECT_EQ(label("Items/Button_Hammer/Label_Count"), "99+");
    EXPECT_EQ(board->itemButtons.count[0], "5");
}

}  // namespace

namespace {

// A friend's extra moves draw their trail from the friend to the move counter: the trail hangs
// under the counter and starts at the friend however the counter's panel is scaled.
TEST_F(ItemsTest, AFriendsMovesTrailStartsAtTheFriendUnderAScaledCounter) {
    Play(kBoard);
    engine::Node* hud = scene->CreateRoot("Hud");
    hud->SetLocalScale(0.5f);
    engine::Node* counter = hud->AddChild("TurnBoard");
    counter->SetLocalPosition(engine::Vec3(100, 400, 0));
    engine::Node* friendAnchor = scene->CreateRoot("Friend");
    friendAnchor->SetLocalPosition(engine::Vec3(-150, -60, 0));
    board->SetTrailSources(counter, friendAnchor, nullptr);
    const int before = board->turnCount();
    bool done = false;
    auto run = [](gp::GameUIControl* b, bool* flag) -> engine::Routine {
        co_await b->ShowPlusMoveEff(2, true);
        *flag = true;
    };
    board->StartRoutine(run(board, &done));
    auto* trail = counter->GetComponentInChildren<gp::EquipItemEff>();
    ASSERT_NE(trail, nullptr);
    engine::Node* head = trail->GetNode()->Find("Anchor_Line/Sprite_Line");
    ASSERT_NE(head, nullptr);
    const engine::Vec3 start = head->Position(), from = friendAnchor->Position();
    EXPECT_NEAR(start.x, from.x, 1.0f);
    EXPECT_NEAR(start.y, from.y, 1.0f);
    // The streak lies along its path, its bright head (the picture's right) towards the counter.
    engine::Node* streak = head->Find("Streak");
    ASSERT_NE(streak, nullptr);
    const engine::Vec2 headEnd = streak->LocalToWorld(engine::Vec2(1, 0)),
                       tailEnd = streak->LocalToWorld(engine::Vec2(-1, 0));
    const engine::Vec3 to = counter->Position();
    const engine::Vec2 along(headEnd.x - tailEnd.x, headEnd.y - tailEnd.y), path(to.x - from.x, to.y - from.y);
    const float cosine =
        (along.x * path.x + along.y * path.y) / (std::hypot(along.x, along.y) * std::hypot(path.x, path.y));
    EXPECT_GT(cosine, 0.99f);
    RunUntil([&] { return done; }, 600);
    ASSERT_TRUE(done);
    EXPECT_EQ(board->turnCount(), before + 2);
}

TEST_F(ItemsTest, AJewelTrailMakesAFakeBlockAndFreesItsCell) {
    Play(kBoard);
    gp::BoardTile* cell = board->GetBoardTile(1, 1);
    bool done = false;
    auto run = [](gp::GameUIControl* b, gp::GameUIControl::TileRef c, bool* flag) -> engine::Routine {
        co_await b->ShowJewelBoxEff(engine::Vec3(0, 300, 0), c, gp::Category::Blue);
        *flag = true;
    };
    board->StartRoutine(run(board, gp::GameUIControl::TileRef(cell), &done));
    Frames(2);
    EXPECT_TRUE(cell->isLocked());  // nothing else lands there while the jewel flies
    RunUntil([&] { return done; }, 120);
    ASSERT_TRUE(done);
    EXPECT_FALSE(cell->isLocked());
    EXPECT_EQ(cell->block()->feature(), gp::FeatureCategory::Fake);
    // Without a cell and with another goal, nothing flies and nothing counts.
    done = false;
    board->StartRoutine(run(board, gp::GameUIControl::TileRef(), &done));
    Frames(2);
    EXPECT_TRUE(done);
}

}  // namespace

namespace {

// A combo level that places two specials holds the turn 1.2 s under the curtain; a level
// past the table (or a board with no plain cell) hands back at once, the flag cleared.
TEST_F(ItemsTest, AComboLevelWaitsOnlyWhenItPlacesSpecials) {
    struct Case {
        int step;
        bool places;
    } cases[] = {{2, true}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Play(kBoard);
        characters->bShowComboLevelSkill = true;
        characters->SetCombostep(c.step);
        std::optional<bool> answer;
        board->StartRoutine(board->SetSkillComboItem([&](bool burst) { answer = burst; }));
        Frames(3);
        if (c.places) {
            EXPECT_FALSE(answer.has_value()) << "still showing the placed specials";
            EXPECT_TRUE(board->IsHighlighting());
            Frames(60);
            EXPECT_FALSE(answer.has_value());
            ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }, 60));
            EXPECT_FALSE(board->IsHighlighting());
            EXPECT_EQ(CountFeature(gp::FeatureCategory::Special), 2);
        } else {
            ASSERT_TRUE(answer.has_value()) << "nothing to place: no wait";
        }
        EXPECT_FALSE(*answer);
        EXPECT_FALSE(characters->bShowComboLevelSkill);
    }
}

// The puzzle character's top combo, granted at a turn's end, bursts the whole board; the turn
// then bursts, refills and waits for the next swap instead of leaving an empty board behind.
TEST_F(ItemsTest, ATopComboAtTheTurnsEndBurstsTheBoardAndPlayGoesOn) {
    Play(kBoard);
    characters->bShowComboLevelSkill = true;
    characters->SetCombostep(3);
    const int before = Broken();
    ASSERT_TRUE(PlayHintedMove());
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    EXPECT_EQ(characters->combostep(), 4);
    EXPECT_GE(Broken() - before, board->BOARD_WIDTH * (board->BOARD_HEIGHT - 1)) << "the whole board burst";
    EXPECT_EQ(control->result, gp::StageResult::Playing);
    EXPECT_EQ(control->CurrentState(), S::Waiting_Swap);
    for (gp::BoardTile* t : board->GetBreakableBoardTiles()) EXPECT_NE(t->block(), nullptr) << "refilled";
}

}  // namespace
