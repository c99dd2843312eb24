#include <array>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "board_fixture.h"
#include "content/Event.pb.h"
#include "engine/core/reflect.h"
#include "engine/ui/panel.h"
#include "game/core/push_cache.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/puzzle/blocks/block_move_control.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/object_control.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/ui/popup_anchor.h"
#include "game/ui/vx_common_popup.h"
#include "game_ui/sound_log.h"

using gp::FeatureCategory;
using gp::TurnState;

TEST_F(BoardTest, TheOpeningRunsTwoFallsThenWaitsForASwap) {
    Load({"b y p y", "p p w p", "y w b w"});
    using S = TurnState;
    const std::vector<S> expected{S::Managing_Game,    S::Playing_Game, S::Start_Falling, S::Falling,
                                  S::ReadyForNextTurn, S::Equip_Item,   S::Start_Falling, S::Falling,
                                  S::ReadyForNextTurn, S::Waiting_Swap};
    EXPECT_EQ(control->trail, expected);
    EXPECT_TRUE(control->isSkillActivated());
}

TEST_F(BoardTest, FourInARowLeavesAStripe) {
    Load({"b y p y", "p p w p", "y w b w"});
    Drag({2, 1}, {2, 2});
    // The swapped block becomes the stripe, oriented by the vertical swap.
    ASSERT_TRUE(RunUntil([&] { return control->CurrentState() == TurnState::Bursting; }));
    EXPECT_EQ(CountStripes(), 1);
    EXPECT_EQ(BlockAt({2, 1})->feature(), FeatureCategory::StripeNS);
    EXPECT_EQ(board->turnCount(), 19);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
}

TEST_F(BoardTest, ABadSwapReturnsAndCostsNoMove) {
    Load({"b y p y", "p n w p", "y w b w"});
    const auto before = Picture();
    Swap({0, 0}, {1, 0});
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(board->turnCount(), 20);
    const auto& t = control->trail;
    EXPECT_EQ(std::count(t.begin(), t.end(), TurnState::Waiting_Match), 1);
    EXPECT_EQ(t.back(), TurnState::Waiting_Swap);
}

TEST_F(BoardTest, ADragOntoADiagonalOrAFarCellMakesNoSwap) {
    Load({"b y p y", "p p w p", "y w b w"});
    Drag({0, 0}, {1, 1});
    Drag({0, 0}, {2, 0});
    Frames(3);
    EXPECT_EQ(control->CurrentState(), TurnState::Waiting_Swap);
    EXPECT_EQ(board->turnCount(), 20);
}

// A press that travels past the swap distance while still over its own block swaps nothing,
// and keeps the block held: dragged on to a neighbour in the same press, it swaps.
TEST_F(BoardTest, ADragStillOverItsOwnBlockWaitsForTheNeighbour) {
    Load({"b y p y", "p p w p", "y w b w"});
    const engine::Vec2 start = ScreenOf({2, 1});
    pointerNow = {true, start};
    Frames(1);
    pointerNow = {true, {start.x, start.y + 30}};  // 900 squared pixels, the same cell
    Frames(3);
    EXPECT_EQ(control->CurrentState(), TurnState::Waiting_Swap);
    EXPECT_EQ(std::count(control->trail.begin(), control->trail.end(), TurnState::Waiting_Match), 0);
    pointerNow = {true, ScreenOf({2, 2})};
    Frames(1);
    pointerNow = {false, ScreenOf({2, 2})};
    ASSERT_TRUE(RunUntil([&] { return control->CurrentState() == TurnState::Bursting; }));
    EXPECT_EQ(board->turnCount(), 19);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
}

// Match scans on drawn boards: the shape found and the special it earns.
struct ShapeCase {
    const char* name;
    std::vector<std::string> rows;
    int blocks;
    FeatureCategory feature;
};

class MatchShapes : public BoardTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(MatchShapes, ScanMergesCrossingRuns) {
    const ShapeCase& c = GetParam();
    // Build without playing: load and scan.
    auto stage = Stage(c.rows);
    control->LoadStageData(&stage);
    ASSERT_TRUE(board->CheckBreakable(false));
    board->MergeBreakable();
    auto& list = board->GetBreakableList();
    ASSERT_EQ(list.size(), 1u) << c.name;
    EXPECT_EQ(list[0].matchCount(), c.blocks) << c.name;
    EXPECT_EQ(list[0]._feature, c.feature) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MatchShapes,
    ::testing::Values(
        ShapeCase{"L", {"p b w", "p b w", "p p p"}, 5, FeatureCategory::Ribbon},
        ShapeCase{"five crossed by three", {"w w p w w", "w w p w w", "p p p p p"}, 7, FeatureCategory::Special},
        ShapeCase{"four crossed by three", {"b p w y", "b p w y", "p p p p"}, 6, FeatureCategory::Ribbon},
        ShapeCase{"straight four", {"b w b w", "w b w b", "p p p p"}, 4, FeatureCategory::Stripe},
        ShapeCase{"straight three", {"b w b", "w b w", "p p p"}, 3, FeatureCategory::None}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(BoardTest, TheTopRowTakesPartInNoMatch) {
    // The entrance row sits above the drawn rows; a run drawn in the highest row still counts.
    auto stage = Stage({"p p p", "b w b", "w b w"});
    control->LoadStageData(&stage);
    EXPECT_TRUE(board->CheckBreakable(false));
    // Make the top row itself Normal with a run: it is not scanned.
    for (int x = 0; x < 3; ++x) {
        stage["MapData"][x * 4 + 3] = Json{{"X", x}, {"Y", 3}, {"State", "Normal"}, {"Block", {{"Category", "Red"}}}};
        stage["MapData"][x * 4 + 2]["Block"]["Category"] = x % 2 ? "Blue" : "White";
    }
    control->LoadStageData(&stage);
    EXPECT_FALSE(board->CheckBreakable(false));
}

// A row is walked whole from its east end, a column from the row below the top; a state other
// than None keeps only the cells of exactly that state, and East or North give nothing. The
// cells of one colour come column by column, bottom up.
TEST_F(BoardTest, LinesAndColourQueriesWalkTheirCellsInOrder) {
    Load({"b y p y", "p p w p", "y w b w"});
    using gp::TileProperty, gp::TileState, gp::VXDirection;
    using Cells = std::vector<std::pair<int, int>>;
    auto cells = [](const auto& tiles) {
        Cells out;
        for (const auto& t : tiles) out.emplace_back(t->x(), t->y());
        return out;
    };
    gp::BoardTile* base = board->GetBoardTile(1, 1);
    EXPECT_EQ(cells(board->GetBoardTileLine(base, VXDirection::West, TileState::None, TileProperty::None)),
              (Cells{{3, 1}, {2, 1}, {1, 1}, {0, 1}}));
    EXPECT_EQ(cells(board->GetBoardTileLine(base, VXDirection::South, TileState::None, TileProperty::None)),
              (Cells{{1, 2}, {1, 1}, {1, 0}}))
        << "the top row is no part of a column";
    gp::BoardTile* top = board->GetBoardTile(0, 3);
    EXPECT_EQ(board->GetBoardTileLine(top, VXDirection::West, TileState::None, TileProperty::None).Count(), 4u);
    EXPECT_EQ(board->GetBoardTileLine(top, VXDirection::West, TileState::Normal, TileProperty::None).Count(), 0u)
        << "the entrances are not Normal";
    for (VXDirection d : {VXDirection::East, VXDirection::North})
        EXPECT_EQ(board->GetBoardTileLine(base, d, TileState::None, TileProperty::None).Count(), 0u);
    EXPECT_EQ(cells(board->GetSameCategoryBlocks(gp::Category::Pink)), (Cells{{0, 1}, {1, 1}, {2, 2}, {3, 1}}));
}

TEST_F(BoardTest, ADeadBoardShufflesIntoOneWithAMove) {
    gp::KRandom::InitState(1);  // a shuffle that finds a move at its first try
    // No swap makes a run here, but three colours have three blocks or more.
    Load({"p b n y", "n y p b", "p b n y", "n y p b"});
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    const auto& t = control->trail;
    EXPECT_NE(std::find(t.begin(), t.end(), TurnState::Shuffle_Block), t.end());
    EXPECT_EQ(control->CurrentState(), TurnState::Waiting_Swap);
    EXPECT_TRUE(board->CheckMatchable());
}

TEST_F(BoardTest, ABoardNoShuffleCanHelpFailsTheStage) {
    Load({"p b n", "y w r"});
    EXPECT_EQ(control->result, gp::StageResult::Failed);
}

// The shuffle's colour changes show only when their step comes: the blocks recoloured to give a
// colour three blocks after the no-move banner, the random boxes' exchanged colours at the white
// flash.
TEST_F(BoardTest, AShuffleShowsItsNewColoursOnlyInTheirTurn) {
    Load({"p b n w", "y w r r"});  // no colour has three blocks: the dead board fails
    ASSERT_EQ(control->result, gp::StageResult::Failed);
    gp::Block* boxes[] = {BlockAt({2, 0}), BlockAt({3, 1})};  // red and white
    for (gp::Block* box : boxes) {
        box->SetFeature(FeatureCategory::RandomBox);
        box->UpdateCategory();
    }
    auto drawn = [](gp::Block* b) {
        const int n = static_cast<int>(b->category()) + 1;
        return std::string(b->feature() == FeatureCategory::RandomBox ? "Random_" : "Normal_") + std::to_string(n);
    };
    auto shown = [](gp::Block* b) { return b->spriteControl()->clip(); };
    const std::string boxClips[] = {shown(boxes[0]), shown(boxes[1])};
    std::vector<gp::Block*> plain;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            if (gp::Block* b = BlockAt({x, y}); b->feature() == FeatureCategory::None) plain.push_back(b);

    engine::Random::Seed(2);  // a seed whose draw trades the boxes' colours
    board->RefreshBlock(false);
    auto recoloured = [&] {
        return std::count_if(plain.begin(), plain.end(), [&](gp::Block* b) { return shown(b) != drawn(b); });
    };
    EXPECT_EQ(recoloured(), 2);  // the first colour found takes two more blocks, not yet drawn
    float waited = 0;
    ASSERT_TRUE(RunUntil([&] {
        waited += 1.0f / 60;
        return recoloured() == 0;
    }));
    EXPECT_GE(waited, gp::GameUIControl::kBannerLead + gp::GameUIControl::kBannerGap);
    // The boxes traded colours (this seed) but still show their old ones until they flash.
    ASSERT_NE(boxes[0]->category(), gp::Category::Red);
    EXPECT_EQ(shown(boxes[0]), boxClips[0]);
    EXPECT_EQ(shown(boxes[1]), boxClips[1]);
    // They flash after the slide and its settling second.
    waited = 0;
    EXPECT_TRUE(RunUntil([&] {
        waited += 1.0f / 60;
        return shown(boxes[0]) == drawn(boxes[0]) && shown(boxes[1]) == drawn(boxes[1]);
    }));
    EXPECT_GE(waited, gp::GameUIControl::kShuffleSettle);
}

// Each block takes its depth in the slide at once, by row and then by column, so that the
// blocks cross over each other in row order from the first frame while only their places ease.
TEST_F(BoardTest, AShuffleSlidesEachBlockAtTheDepthOfItsRowAndColumn) {
    Load({"p b n w", "y w r r"});
    ASSERT_EQ(control->result, gp::StageResult::Failed);
    board->RefreshBlock(true);
    auto depth = [&](int x, int y) { return BlockAt({x, y})->trans()->LocalPosition().z; };
    ASSERT_TRUE(RunUntil([&] { return depth(0, 0) != 0; }));
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_FLOAT_EQ(depth(x, y), -50.0f - static_cast<float>(y) - 0.1f * static_cast<float>(x))
                << x << "," << y;
    // Back on its cell's origin once the slide is over.
    ASSERT_TRUE(RunUntil([&] { return depth(0, 0) == 0; }, 120));
}

TEST_F(BoardTest, TheFirstArrangementPlantsAMoveAndNoRun) {
    Load({". . . . . .", ". . . . . .", ". . . . . .", ". . . . . .", ". . . . . ."});
    EXPECT_FALSE(board->CheckBreakable(false));
    EXPECT_TRUE(board->CheckMatchable());
}

TEST_F(BoardTest, TheSameSeedAndInputsGiveTheSameBoard) {
    auto play = [&] {
        gp::KRandom::InitState(123);
        engine::Random::Seed(7);
        control->trail.clear();
        Load({". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . ."});
        std::vector<std::vector<std::string>> frames{Picture()};
        for (int move = 0; move < 3 && control->result == gp::StageResult::Playing; ++move) {
            if (!PlayHintedMove()) break;
            frames.push_back(Picture());
        }
        return std::make_pair(frames, gp::KRandom::CallCount());
    };
    const auto first = play();
    const auto second = play();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    EXPECT_GT(first.first.size(), 1u);
}

TEST_F(BoardTest, ASavedStageLoadsAsTheSameStage) {
    auto stage = Stage({"b y p y", "p p w p", "y w b w"}, 17, 5);
    stage["StripeNSRatio"] = 20000;
    stage["DiceMin"] = 0;
    stage["MissionType"] = "CollectHappiness";
    stage["MissionData"] = {{"MissionList", {{{"Category", "Pink"}, {"Count", 9}}}}};
    stage["RandomBoxBlockRatioInfo"] = {{"BlockInfo", {{{"BlockName", "Stripe"}, {"Ratio", 7}}}}, {"TotalRatio", 7}};
    stage["BlockCreator"] = {
        {"BlockInfo", {{{"BlockName", "Happiness"}, {"Ratio", 50}}, {{"BlockName", "Pink"}, {"Ratio", 30}}}}};
    control->LoadStageData(&stage);
    const Json saved = control->SaveStageData();
    EXPECT_EQ(saved["StripeNSRatio"], 10000);
    EXPECT_EQ(saved["DiceMin"], 1);
    EXPECT_EQ(saved["MissionType"], "CollectBlock");
    EXPECT_EQ(saved["RandomBoxBlockRatioInfo"]["BlockInfo"].size(), 2u);
    EXPECT_EQ(saved["RandomBoxBlockRatioInfo"]["BlockInfo"][0]["Ratio"], 3);
    EXPECT_EQ(saved["BlockCreator"]["TotalRatio"], 30);
    control->LoadStageData(&saved);
    EXPECT_EQ(control->SaveStageData(), saved);
}

// A stage file may give the dice's bounds the wrong way round: the dice still roll within them.
TEST_F(BoardTest, DiceRollWithinTheirBoundsWhicheverWayRoundTheStageGivesThem) {
    for (auto [low, high] : {std::pair{2, 5}, std::pair{5, 2}, std::pair{4, 4}}) {
        auto stage = Stage({"b y p y", "p p w p", "y w b w"}, 17, 5);
        stage["DiceMin"] = low;
        stage["DiceMax"] = high;
        control->LoadStageData(&stage);
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) seen.insert(board->RollDice());
        EXPECT_EQ(*seen.begin(), std::min(low, high)) << low << ".." << high;
        EXPECT_EQ(*seen.rbegin(), std::max(low, high)) << low << ".." << high;
    }
}

// A lesson copies board cells over its darkening with everything on them: every object a cell
// can carry (each of the pool's templates) copies whole, with no part left out of the copy.
TEST_F(BoardTest, EveryPoolTemplateCopiesWhole) {
    engine::Node* parent = scene->CreateRoot("Copies");
    for (const std::string& name : gp::BoardPool::Names()) {
        engine::Node* made = gp::BoardPool::Take(name, parent);
        ASSERT_TRUE(made) << name;
        std::vector<engine::Node*> nodes{made};
        for (size_t i = 0; i < nodes.size(); ++i) {
            for (const auto& component : nodes[i]->Components()) {
                const engine::TypeInfo* type = component->GetTypeInfo();
                EXPECT_TRUE(type && type->create)
                    << name << ": " << nodes[i]->Path() << " " << typeid(*component).name();
            }
            for (const auto& child : nodes[i]->Children()) nodes.push_back(child.get());
        }
        gp::BoardPool::Give(name, made);
    }
}

// The copy of a cell keeps what its pictures are drawn from: the block's colour and kind (its
// picture drawn again from them matches the board's), and a gimmick's count.
TEST_F(BoardTest, ACopiedCellDrawsItsBlockAndCountAsTheBoardDoes) {
    Load({"b y p y", "p p w p", "y w b w"});
    gp::Block* source = BlockAt({1, 0});
    ASSERT_TRUE(source && source->tile());
    source->SetFeature(FeatureCategory::Ribbon);
    source->UpdateBlockSprite();
    engine::Node* overlay = scene->CreateRoot("Overlay");
    engine::Node* copy = engine::Instantiate(*source->tile()->GetNode(), overlay);
    auto* block = copy->GetComponentInChildren<gp::Block>(true);
    ASSERT_TRUE(block && block->spriteControl());
    EXPECT_EQ(block->category(), source->category());
    EXPECT_EQ(block->feature(), FeatureCategory::Ribbon);
    block->UpdateBlockSprite();
    EXPECT_FALSE(block->spriteControl()->clip().empty());
    EXPECT_EQ(block->spriteControl()->clip(), source->spriteControl()->clip());

    engine::Node* count = scene->CreateRoot("Count");
    gp::GimmickDigits::Build(*count);
    count->GetComponent<gp::GimmickDigits>()->SetNumber(12);
    auto* digits = engine::Instantiate(*count, overlay)->GetComponent<gp::GimmickDigits>();
    ASSERT_TRUE(digits);
    EXPECT_EQ(digits->text(), "12");
    EXPECT_TRUE(digits->visible());
}

// A board taken down gives its blocks back to the scene's pool for the next stage to reuse.
TEST_F(BoardTest, TakingTheBoardDownGivesItsBlocksBackToThePool) {
    Load({"b y p y", "p p w p", "y w b w"});
    const size_t before = gp::BoardPool::ReadyCount("Block");
    board->DeleteBoard();
    EXPECT_GE(gp::BoardPool::ReadyCount("Block"), before + 12);
    Load({"b y p y", "p p w p", "y w b w"});
    EXPECT_EQ(BlockAt({0, 0})->category(), gp::Category::Yellow);
}

// The board's copies come from the scene's one pool by key name: a row's path names the
// builder, the row's count is made ahead, copies are named after the key and come back active
// and oldest first, a second give is harmless, and a name without a builder gives nothing.
TEST_F(BoardTest, TheBoardTakesAndGivesItsCopiesThroughTheScenesPool) {
    gp::BoardPool::Register("TestSpark", [](engine::Node& root) { root.AddChild("Glow"); });
    GamePool::s_rows = [] {
        return std::vector<GamePoolRow>{{"TestSpark", "Assets/AssetBundles/Game/TestSpark", 3},
                                        {"Block", "Assets/AssetBundles/Game/Block", 0}};
    };
    GamePool* fresh = scene->CreateRoot("GamePool2")->AddComponent<GamePool>();
    engine::Engine::Tick(0);
    ASSERT_EQ(GamePool::Current(), fresh);
    EXPECT_EQ(gp::BoardPool::ReadyCount("TestSpark"), 3u);  // made ahead on the first frame
    engine::Node* parent = scene->CreateRoot("Parent");
    engine::Node* a = gp::BoardPool::Take("TestSpark", parent);
    engine::Node* b = gp::BoardPool::Take("TestSpark", parent);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->ActiveSelf() && a->Parent() == parent && a->Find("Glow") != nullptr);
    EXPECT_EQ(a->Name(), "testspark");
    EXPECT_EQ(gp::BoardPool::ReadyCount("TestSpark"), 1u);
    gp::BoardPool::Give("TestSpark", b);
    gp::BoardPool::Give("TestSpark", a);
    gp::BoardPool::Give("TestSpark", a);  // harmless
    EXPECT_EQ(gp::BoardPool::ReadyCount("TestSpark"), 3u);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(a->Parent(), fresh->GetNode());
    EXPECT_NE(gp::BoardPool::Take("TestSpark", parent), a);  // the one made ahead that waited longest
    EXPECT_EQ(gp::BoardPool::Take("TestSpark", parent), b);  // then the first given back
    EXPECT_EQ(gp::BoardPool::Take("NoSuchTemplate", parent), nullptr);
    // A builder the table does not list gets its template on demand, in the same pool.
    engine::Node* tile = gp::BoardPool::Take("BoardTile", parent);
    ASSERT_NE(tile, nullptr);
    gp::BoardPool::Give("BoardTile", tile);
    EXPECT_EQ(gp::BoardPool::ReadyCount("BoardTile"), 1u);
    EXPECT_NE(fresh->FindTemplate("BoardTile"), nullptr);
}

// A part container keeps the first object recorded under a name, forgets a name without
// giving its object back when told so, and gives every child back to the pool under its name.
TEST_F(BoardTest, APartContainerKeepsItsFirstChildAndGivesChildrenBackUnderTheirNames) {
    gp::BoardPool::Register("TestPart", [](engine::Node& root) { root.AddChild("Glow"); });
    gp::BoardPool::Register("TestMark", [](engine::Node&) {});
    engine::Node* owner = scene->CreateRoot("Owner");
    auto* parts = owner->AddComponent<gp::GameObjectControl>();
    parts->RemoveAllChild();  // nothing to give back
    EXPECT_FALSE(parts->HasChildren());

    engine::Node* first = gp::BoardPool::Take("TestPart", owner);
    engine::Node* second = gp::BoardPool::Take("TestPart", owner);
    engine::Node* mark = gp::BoardPool::Take("TestMark", owner);
    ASSERT_TRUE(first && second && mark);
    parts->AddChild("TestPart", first);
    parts->AddChild("TestPart", second);
    parts->AddChild("TestMark", mark);
    EXPECT_EQ(parts->GetChild("TestPart"), first) << "the first object stays";
    EXPECT_TRUE(second->ActiveSelf()) << "the refused one is not released";
    EXPECT_EQ(parts->GetChildCollection(), (std::vector<std::string>{"TestPart", "TestMark"}));

    const size_t readyParts = gp::BoardPool::ReadyCount("TestPart"), readyMarks = gp::BoardPool::ReadyCount("TestMark");
    parts->RemoveChild("TestMark", false);
    EXPECT_FALSE(parts->ContainChild("TestMark"));
    EXPECT_TRUE(mark->ActiveSelf() && mark->Parent() == owner) << "kept where it is";
    EXPECT_EQ(gp::BoardPool::ReadyCount("TestMark"), readyMarks);
    parts->RemoveChild("NoSuchPart", true);  // an absent name does nothing

    parts->AddChild("TestMark", mark);
    parts->Initialize();
    EXPECT_FALSE(parts->HasChildren());
    EXPECT_EQ(parts->GetChild("TestPart"), nullptr);
    EXPECT_EQ(gp::BoardPool::ReadyCount("TestPart"), readyParts + 1);
    EXPECT_EQ(gp::BoardPool::ReadyCount("TestMark"), readyMarks + 1);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_TRUE(second->ActiveSelf()) << "never recorded, never given back";
}

// The goal's type is read from its member name, or its number, as text or as a number; the
// old name of the colour goal and an empty text are the colour goal.
TEST_F(BoardTest, TheGoalTypeReadsANameOrANumber) {
    struct Case {
        Json value;
        gp::MissionType type;
    };
    for (const Case& c :
         {Case{"", gp::MissionType::CollectBlock}, Case{"CollectHappiness", gp::MissionType::CollectBlock},
          Case{"FindMole", gp::MissionType::FindMole}, Case{"16384", gp::MissionType::MakePopcorn},
          Case{33554432, gp::MissionType::CollectBlock}}) {
        SCOPED_TRACE(c.value.dump());
        auto stage = Stage({"b y p", "p w p", "y w b"});
        stage["MissionType"] = c.value;
        control->LoadStageData(&stage);
        EXPECT_EQ(control->missionControl.type(), c.type);
    }
}

TEST_F(BoardTest, StageFileErrors) {
    auto stage = Stage({"b y p", "p w p", "y w b"});
    auto noColours = stage;
    noColours.erase("MaxCategory");
    EXPECT_ANY_THROW(control->LoadStageData(&noColours));
    auto badEnum = stage;
    badEnum["BombType"] = "Three";
    EXPECT_ANY_THROW(control->LoadStageData(&badEnum));
    auto twice = stage;
    twice["GiftBox"] = {
        {"BlockInfo", {{{"BlockName", "Ribbon"}, {"Ratio", 1}}, {{"BlockName", "Ribbon"}, {"Ratio", 2}}}}};
    EXPECT_ANY_THROW(control->LoadStageData(&twice));
    // Cells outside the board are skipped; a decimal text is an integer key.
    auto outside = stage;
    outside["MapData"].push_back(Json{{"X", 9}, {"Y", 0}, {"State", "Normal"}});
    outside["TurnCount"] = "12";
    outside["MapData"].push_back(Json{{"X", "9"}, {"Y", "0"}, {"State", "Normal"}});
    outside["GiftBox"] = {{"BlockInfo", {{{"BlockName", "Ribbon"}, {"Ratio", "4"}}}}};
    EXPECT_NO_THROW(control->LoadStageData(&outside));
    EXPECT_EQ(board->turnCount(), 12);
    EXPECT_EQ(control->SaveStageData()["GiftBox"]["TotalRatio"], 4);
    auto wordy = stage;
    wordy["GiftBox"] = {{"BlockInfo", {{{"BlockName", "Ribbon"}, {"Ratio", "4 parts"}}}}};
    EXPECT_ANY_THROW(control->LoadStageData(&wordy));
}

// The start reply's star levels replace the file's only as a whole list of three; its moves
// replace the file's when above 0, and on a tower floor above the first also when 0.
TEST_F(BoardTest, TheStartReplyOverridesTheFileOnlyWhereItSpeaks) {
    struct Case {
        std::vector<int> stars;
        int serverMoves, stageType, floor;
        std::array<int, 3> levels;
        int moves;
    };
    const Case cases[] = {
        {{}, 0, 1, 1, {4, 40, 80}, 17},
        {{5}, 0, 1, 1, {4, 40, 80}, 17},
        {{5, 6}, 0, 1, 1, {4, 40, 80}, 17},
        {{5, 6, 7}, 0, 1, 1, {5, 6, 7}, 17},
        {{}, 9, 1, 1, {4, 40, 80}, 9},
        {{}, 0, gp::GameControl::kTowerStage, 1, {4, 40, 80}, 17},
        {{}, 0, gp::GameControl::kTowerStage, 2, {4, 40, 80}, 0},
    };
    auto stage = Stage({"b y p", "p w p", "y w b"}, 17);
    stage["ConLevel1"] = 4;
    stage["ConLevel2"] = 40;
    stage["ConLevel3"] = 80;
    for (const Case& c : cases) {
        control->serverStarLevels = c.stars;
        control->serverTurnCount = c.serverMoves;
        board->stageType = c.stageType;
        board->selectedStage = c.floor;
        control->LoadStageData(&stage);
        EXPECT_EQ((std::array<int, 3>{board->conLevel1, board->conLevel2, board->conLevel3}), c.levels)
            << c.stars.size() << " star levels";
        EXPECT_EQ(board->turnCount(), c.moves) << "mode " << c.stageType << " floor " << c.floor;
    }
    control->serverStarLevels.clear();
    control->serverTurnCount = 0;
    board->stageType = 1;
    board->selectedStage = 1;
}

// A stage that gives only its colours and moves: a 9 x 11 board with the file's defaults, which
// differ from the board's reset for the fish's miss range; colours above 7 are 7.
TEST_F(BoardTest, AStageWithOnlyItsRequiredKeysTakesTheFileDefaults) {
    const Json stage = {{"MaxCategory", 9}, {"TurnCount", 12}};
    control->LoadStageData(&stage);
    EXPECT_EQ(board->BOARD_WIDTH, 9);
    EXPECT_EQ(board->BOARD_HEIGHT, 11);
    EXPECT_EQ(board->maxCategory(), 7);
    EXPECT_EQ(board->turnCount(), 12);
    EXPECT_EQ((std::array<int, 3>{board->conLevel1, board->conLevel2, board->conLevel3}),
              (std::array<int, 3>{3, 30, 60}));
    EXPECT_EQ(board->fishMissMin, 3);
    EXPECT_EQ(board->fishMissMax, 3);
    EXPECT_FALSE(board->fishSkipWaiting);
    EXPECT_EQ(control->missionControl.type(), gp::MissionType::CollectBlock);
    EXPECT_EQ(control->SaveStageData()["MapData"].size(), 99u);
}

// A stage object with no keys is no stage: a whole board of defaults at the size it had,
// never a board with no cells under a redrawn boundary.
TEST_F(BoardTest, AStageObjectWithNoKeysBuildsTheDefaultBoard) {
    auto stage = Stage({"b y p y", "p p w p", "y w b w"}, 17, 5);
    control->LoadStageData(&stage);
    const Json none = Json::object();
    ASSERT_NO_THROW(control->LoadStageData(&none));
    EXPECT_EQ(board->BOARD_WIDTH, 4);
    EXPECT_EQ(board->BOARD_HEIGHT, 4);
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT; ++y) EXPECT_NE(board->GetBoardTile(x, y), nullptr) << x << "," << y;
    EXPECT_EQ(board->maxCategory(), 7);
    EXPECT_EQ(board->turnCount(), 50);
    EXPECT_EQ(control->SaveStageData()["MapData"].size(), 16u);
}

// A hint shows on one group at a time: a new search stops the group still playing. No hint
// shows over a popup or during a lesson, and a board with no move shows none and is silent.
TEST_F(BoardTest, HintsShowOneGroupAndStayQuietWhenTheyMust) {
    int sounds = 0;
    SoundLog log;
    log.heard = [&](const std::string& clip, bool) { sounds += clip == "sfx_block_24"; };
    auto hinting = [&] {
        std::set<const gp::Block*> on;
        for (gp::BoardTile* t : board->GetBreakableBoardTiles())
            if (t->block() && t->block()->spriteControl() && t->block()->spriteControl()->IsHinting())
                on.insert(t->block());
        return on;
    };
    Load({"b y p y b", "p p w p y", "y w b w p", "b y p y b"});
    ASSERT_EQ(control->CurrentState(), TurnState::Waiting_Swap);
    for (int search = 0; search < 12; ++search) {
        board->ShowHint();
        std::set<const gp::Block*> found;
        for (const auto& group : board->_lstHint)
            for (const auto& b : group) found.insert(b.Get());
        const auto shown = hinting();
        ASSERT_GE(shown.size(), 2u);
        for (const gp::Block* b : shown)
            ASSERT_TRUE(found.contains(b)) << "search " << search << ": a block of an older group still plays";
    }
    EXPECT_EQ(sounds, 12);
    board->HideHint();
    EXPECT_TRUE(hinting().empty());

    // A common popup stands over the board, then a lesson runs.
    bool lesson = false;
    const auto savedLesson = TutorialHooks::Get().isTutorialOnProgress;
    TutorialHooks::Get().isTutorialOnProgress = [&] { return lesson; };
    auto* anchor = scene->CreateRoot("PopupAnchor")->AddComponent<PopupAnchor>();
    auto* popup = scene->CreateRoot("Popup")->AddComponent<VXCommonPopup>();
    anchor->AddPopup(popup);
    ASSERT_TRUE(PopupAnchor::Exists() && anchor->IsPopupOpen());
    board->ShowHint();
    anchor->RemovePopup(popup);
    lesson = true;
    board->ShowHint();
    EXPECT_TRUE(hinting().empty());
    EXPECT_EQ(sounds, 12);
    lesson = false;
    board->ShowHint();
    EXPECT_EQ(sounds, 13);
    board->HideHint();
    TutorialHooks::Get().isTutorialOnProgress = savedLesson;

    Load({"p b n", "y w r"});  // no move at all
    sounds = 0;
    EXPECT_FALSE(board->FindHint());
    board->ShowHint();
    EXPECT_EQ(sounds, 0);
}

TEST_F(BoardTest, APlainCollectStagePlaysToItsEnd) {
    for (int goal : {6, 500}) {
        auto stage = Stage(
            {". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . ."},
            goal == 6 ? 30 : 4);
        stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", goal}}}}};
        LoadStage(stage);
        for (int move = 0; move < 40 && control->result == gp::StageResult::Playing; ++move) {
            ASSERT_EQ(control->CurrentState(), TurnState::Waiting_Swap);
            ASSERT_TRUE(PlayHintedMove());
        }
        RunUntil([&] { return control->result != gp::StageResult::Playing; });
        EXPECT_EQ(control->result, goal == 6 ? gp::StageResult::Cleared : gp::StageResult::Failed) << goal;
    }
}

// The level label by stage type: tower floors, the challenge events, bingo tiles of later
// sets, the continuous-clear bonus stage, the other event series and the main stages, whose
// "STAGE" asks for no text.
TEST(LevelText, FollowsTheStageType) {
    const auto text = [](const std::string& key) {
        if (key == "1.1.0_event_common_02") return std::string("CHALLENGE");
        if (key == "common_bonusstage_2") return std::string("BONUS {0}");
        return std::string("EVENT {0}");
    };
    struct Case {
        int type, stage, bingoSet;
        bool bonus;
        std::string expected;
    } cases[] = {{3, 12, 1, false, "12F"},      {1, 12, 1, false, "STAGE 12"},  {5, 7, 1, false, "STAGE 7"},
                 {4, 3, 1, false, "CHALLENGE"}, {16, 3, 1, false, "CHALLENGE"}, {9, 53, 3, false, "EVENT 3"},
                 {11, 9, 1, true, "BONUS 5"},   {11, 9, 1, false, "EVENT 9"},   {7, 4, 1, false, "EVENT 4"},
                 {20, 4, 1, false, "STAGE 4"}};
    for (const Case& c : cases)
        EXPECT_EQ(gp::GameUIControl::LevelText(c.type, c.stage, c.bingoSet, c.bonus, text), c.expected) << c.type;
}

// Between moves only specials and happiness blocks blink in a collect stage, at most four a
// run and never more than half the candidates (rounded up).
TEST_F(BoardTest, TheIdleBlinkPicksSpecialsAndHappinessBlocks) {
    Load({"h b y w b", "y b y b y", "w y h b y", "b w y w b"});
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    std::set<gp::Block*> blinked;
    auto watch = [&] {
        for (gp::BoardTile* t : board->GetBreakableBoardTiles())
            if (gp::Block* b = t->block();
                b && b->spriteControl() && b->spriteControl()->clip().find("_Blink_") != std::string::npos)
                blinked.insert(b);
    };
    // The turn machine starts a run every 5 s; a run's blinks come within 1 s of its start.
    ASSERT_TRUE(RunUntil(
        [&] {
            watch();
            return !blinked.empty();
        },
        60 * 6));
    for (int i = 0; i < 60 * 3.5; ++i) {
        Frames(1);
        watch();
    }
    ASSERT_EQ(blinked.size(), 1u);  // two candidates: one blinks
    for (gp::Block* b : blinked) EXPECT_EQ(b->category(), gp::Category::Happiness);
}

// A stage file whose board, colours or counts lie outside what a board can be is refused with an
// exception, which the puzzle scene turns into a way back to the town; the next stage loads.
TEST_F(BoardTest, AStageFileOutOfRangeIsRefusedAndTheNextLoads) {
    const Json good = Stage({"p b p", "b p b", "y y b"});
    const std::vector<std::pair<const char*, Json>> changes{
        {"BoardWidth", 3000},  {"BoardHeight", 3000}, {"BoardWidth", -5},          {"BoardHeight", 0},
        {"BoardWidth", 1e300}, {"TurnCount", 1e300},  {"TurnCount", "9999999999"}, {"MaxCategory", uint64_t{1} << 63},
        {"MaxCategory", 2},  // two colours never settle: the board would fall and refill forever
    };
    for (const auto& [key, value] : changes) {
        Json bad = good;
        bad[key] = value;
        EXPECT_THROW(control->LoadStageData(&bad), std::exception) << key << " " << value.dump();
    }
    LoadStage(good);
    EXPECT_EQ(board->BOARD_WIDTH, 3);
    EXPECT_EQ(control->CurrentState(), gp::TurnState::Waiting_Swap);
}

// The board's parameters keep their ranges however a stage file or the editor sets them.
TEST_F(BoardTest, ParameterSettersKeepTheirRanges) {
    Load({"b y p y", "p p w p", "y w b w"});
    struct Case {
        const char* what;
        void (gp::GameUIControl::*set)(int);
        int (*get)(const gp::GameUIControl&);
        int value, expected;
    };
    const Case cases[] = {
        {"maxCategory low", &gp::GameUIControl::SetMaxCategory,
         [](const gp::GameUIControl& b) { return b.maxCategory(); }, 0, 1},
        {"maxCategory high", &gp::GameUIControl::SetMaxCategory,
         [](const gp::GameUIControl& b) { return b.maxCategory(); }, 9, 7},
        {"diceMin low", &gp::GameUIControl::SetDiceMin, [](const gp::GameUIControl& b) { return b.diceMin; }, 0, 1},
        {"diceMax high", &gp::GameUIControl::SetDiceMax, [](const gp::GameUIControl& b) { return b.diceMax; }, 8, 6},
        {"stripe ratio high", &gp::GameUIControl::SetStripeNSRatio,
         [](const gp::GameUIControl& b) { return b.stripeNSRatio; }, 20000, 10000},
        {"bomb ratio low", &gp::GameUIControl::SetBombBlockRatio,
         [](const gp::GameUIControl& b) { return b.bombBlockRatio; }, -5, 0},
        {"moves below zero", &gp::GameUIControl::SetTurnCount, [](const gp::GameUIControl& b) { return b.turnCount(); },
         -2, 0},
    };
    for (const Case& c : cases) {
        (board->*c.set)(c.value);
        EXPECT_EQ(c.get(*board), c.expected) << c.what;
    }
    gp::GameUIControl::SetBurstCount(-3);
    EXPECT_EQ(gp::GameUIControl::burstCount(), 0);
    gp::GameUIControl::SetBurstCount(20000);
    EXPECT_EQ(gp::GameUIControl::burstCount(), 10000);
    gp::GameUIControl::SetBurstCount(0);

    // The moles: the lower bound follows the upper one, and the upper one never drops below it.
    board->SetMaxMoleCount(3);
    board->SetMinMoleCount(5);
    EXPECT_EQ(board->minMoleCount(), 3);
    board->SetMinMoleCount(0);
    EXPECT_EQ(board->minMoleCount(), 1);
    board->SetMinMoleCount(3);
    board->SetMaxMoleCount(2);
    EXPECT_EQ(board->maxMoleCount(), 3);
    for (auto [show, hide, total] : {std::array{1, 0, 1}, std::array{0, 0, 1}, std::array{2, 3, 5}}) {
        board->_showMoleTurn = show, board->_hideMoleTurn = hide;
        EXPECT_EQ(board->totalMoleTurn(), total) << show << "+" << hide;
    }
}

// The editor's play record: one number per turn end after the first move; fall groups and the
// list of running effects hold each entry once and forget the dead ones.
TEST_F(BoardTest, TurnBookkeepingRecordsAndListsOnce) {
    Load({"b y p y", "p p w p", "y w b w"});
    board->InitArrayBreakBlockCount();
    board->_turnUsedCount = 0;
    gp::GameUIControl::_arrBreakBlockCount[0] = 4;
    board->UpdateBrokenMaterialCount();
    EXPECT_EQ(board->lastBrokenCount, 4);
    EXPECT_EQ(board->GetBrokenMaterialCount(), "");
    board->_turnUsedCount = 1;
    for (int count : {2, 5, 5}) {
        gp::GameUIControl::_arrBreakBlockCount[0] = count;
        board->UpdateBrokenMaterialCount();
    }
    EXPECT_EQ(board->GetBrokenMaterialCount(), "2,5,5");

    EXPECT_EQ(board->GetPriority(board->GetBoardTile(0, 0)), 1);
    EXPECT_EQ(board->GetPriority(board->GetBoardTile(1, 0)), 0);
    EXPECT_EQ(board->GetPriority(board->GetBoardTile(0, 1)), 3);
    board->RemoveAllMove();
    board->AddMove(board->GetBoardTile(1, 1));
    board->AddMove(board->GetBoardTile(1, 1));
    EXPECT_TRUE(board->ContainMove(board->GetBoardTile(1, 1)));
    EXPECT_EQ(board->_dicMove[board->GetPriority(board->GetBoardTile(1, 1))].size(), 1u);
    board->RemoveAllMove();

    board->RemoveAllEffects();
    {
        engine::Node gone("gone");
        board->AddEffect(&gone);
        board->AddEffect(&gone);
        EXPECT_TRUE(board->hasEffect());
    }
    EXPECT_FALSE(board->hasEffect()) << "a dead effect holds nothing";
}

// The turn end that leaves exactly five moves warns, but only past the player's fifth stage.
TEST_F(BoardTest, TheFiveMovesWarningPlaysPastStageFiveOnTheTurnThatLeavesFive) {
    struct Case {
        int progress, moves;
        bool warns;
    };
    for (const Case& c : {Case{5, 6, false}, Case{6, 6, true}, Case{6, 7, false}, Case{12, 6, true}}) {
        SCOPED_TRACE(testing::Message() << "stage " << c.progress << ", moves " << c.moves);
        SoundLog sounds;
        auto stage = Stage({"b y p y", "p p w p", "y w b w"}, c.moves);
        stage["MissionData"] = {{"MissionList", {{{"Category", "Pink"}, {"Count", 99}}}}};
        LoadStage(stage);
        board->progressStage = c.progress;
        Swap({2, 1}, {2, 2});
        ASSERT_EQ(control->CurrentState(), TurnState::Waiting_Swap);
        EXPECT_EQ(board->turnCount(), c.moves - 1);
        EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), "sfx_play_04"), c.warns ? 1 : 0);
    }
}

// A cooler that blew holds the turn end until its effects have landed, whether they are
// counted or listed; only then does the turn go on.
TEST_F(BoardTest, TheTurnEndWaitsForACoolersEffects) {
    Load({"b y p y", "p p w p", "y w b w"});
    engine::Node held("blast");
    for (bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "a listed effect" : "a counted effect");
        bool blew = false;
        engine::Callback<> cooler([&] {
            blew = true;
            if (listed)
                board->AddEffect(&held);
            else
                gp::GameUIControl::SetEffCount(1);
        });
        board->AddCoolerCountCheckAction(cooler);
        board->_skipTurnProcess = false;
        board->CheckTurnEndAction();
        Frames(30);
        EXPECT_TRUE(blew);
        EXPECT_FALSE(board->skipTurnProcess()) << "the turn went on under the cooler's blast";
        gp::GameUIControl::SetEffCount(0);
        board->RemoveEffect(&held);
        Frames(1);
        EXPECT_TRUE(board->skipTurnProcess());
        board->DelCoolerCountCheckAction(cooler);
        RunUntil([&] { return Settled(); });
    }
}

// The grid stands where its size puts it: a 9 x 11 board has its corner cell at (-258, -341),
// a narrower or lower board moves right or down by half a cell a column or row missing. A
// fresh grid is empty along its floor, open at its top and playable between.
TEST_F(BoardTest, TheGridStandsWhereItsSizePutsIt) {
    auto placeOf = [&](int x, int y) {
        const engine::Vec3 a = board->anchor()->LocalPosition(),
                           c = board->GetBoardTile(x, y)->GetNode()->LocalPosition();
        return std::array<float, 2>{a.x + c.x, a.y + c.y};
    };
    const Json none = Json::object();
    control->LoadStageData(&none);
    ASSERT_EQ(board->BOARD_WIDTH, 9);
    ASSERT_EQ(board->BOARD_HEIGHT, 11);
    EXPECT_EQ(placeOf(0, 0), (std::array<float, 2>{-258, -341}));
    EXPECT_EQ(placeOf(8, 10), (std::array<float, 2>{278, 329}));
    EXPECT_EQ(board->GetBoardTile(3, 0)->GetNode()->Name(), "Tile[3][0]");
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(board->GetBoardTile(4, y)->state(), y == 0    ? gp::TileState::Empty
                                                      : y == 10 ? gp::TileState::Enterance
                                                                : gp::TileState::Normal)
            << y;
    const Json small{{"BoardWidth", 7}, {"BoardHeight", 9}, {"MaxCategory", 5}, {"TurnCount", 10}};
    control->LoadStageData(&small);
    EXPECT_EQ(placeOf(0, 0), (std::array<float, 2>{-191, -408}));
}

// The editor's width change: a column comes in on the left and the old cells move over with
// their names, indices and places; a board at the widest stays as it is.
TEST_F(BoardTest, TheEditorWidensTheGridByOneColumnUpToEleven) {
    const Json five{{"BoardWidth", 5}, {"BoardHeight", 4}, {"MaxCategory", 5}, {"TurnCount", 10}};
    control->LoadStageData(&five);
    std::vector<gp::BoardTile*> oldFirst;
    for (int y = 0; y < 4; ++y) oldFirst.push_back(board->GetBoardTile(0, y));
    board->ChangeWidthOfBoard(true, true);
    ASSERT_EQ(board->BOARD_WIDTH, 6);
    for (int y = 0; y < 4; ++y) {
        gp::BoardTile* moved = board->GetBoardTile(1, y);
        EXPECT_EQ(moved, oldFirst[y]);
        EXPECT_EQ(moved->x(), 1);
        EXPECT_EQ(moved->GetNode()->Name(), fmt::format("Tile[1][{}]", y));
        EXPECT_EQ(moved->GetNode()->LocalPosition().x, 67);
        gp::BoardTile* fresh = board->GetBoardTile(0, y);
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, oldFirst[y]);
        EXPECT_EQ(fresh->GetNode()->Name(), fmt::format("Tile[0][{}]", y));
    }
    EXPECT_EQ(board->anchor()->LocalPosition().x, (9 - 6) * 67 * 0.5f - 258);

    const Json eleven{{"BoardWidth", 11}, {"BoardHeight", 4}, {"MaxCategory", 5}, {"TurnCount", 10}};
    control->LoadStageData(&eleven);
    gp::BoardTile* corner = board->GetBoardTile(0, 0);
    board->ChangeWidthOfBoard(true, true);
    EXPECT_EQ(board->BOARD_WIDTH, 11);
    EXPECT_EQ(board->GetBoardTile(0, 0), corner);
    EXPECT_EQ(board->GetBoardTile(11, 0), nullptr);

    // A removed column's blocks go back to the pool before its cells go.
    Load({"b y p y", "p p w p", "y w b w"});
    const size_t ready = gp::BoardPool::ReadyCount("Block");
    board->ChangeWidthOfBoard(false, false);
    ASSERT_EQ(board->BOARD_WIDTH, 3);
    EXPECT_GE(gp::BoardPool::ReadyCount("Block"), ready + 3);
}

// Each cell learns where its blocks come from: the cell a neighbour moves into points back at
// it; of two neighbours moving into one cell the later (column by column) wins, and a cell no
// neighbour moves into has none.
TEST_F(BoardTest, ReverseDirectionsPointBackAtTheCellThatFeedsThem) {
    const Json three{{"BoardWidth", 3}, {"BoardHeight", 3}, {"MaxCategory", 5}, {"TurnCount", 10}};
    control->LoadStageData(&three);
    board->GetBoardTile(0, 1)->SetMoveDirection(gp::VXDirection::East);
    board->UpdateReverseDirection();
    EXPECT_EQ(board->GetBoardTile(1, 1)->reverseDirection(), gp::VXDirection::North);  // (1, 2) came later
    EXPECT_EQ(board->GetBoardTile(0, 0)->reverseDirection(), gp::VXDirection::None);   // (0, 1) moves east
    EXPECT_EQ(board->GetBoardTile(2, 1)->reverseDirection(), gp::VXDirection::North);
    EXPECT_EQ(board->GetBoardTile(2, 2)->reverseDirection(), gp::VXDirection::None);  // the top row
    board->GetBoardTile(1, 2)->SetMoveDirection(gp::VXDirection::West);
    board->UpdateReverseDirection();
    EXPECT_EQ(board->GetBoardTile(1, 1)->reverseDirection(), gp::VXDirection::West);
    EXPECT_EQ(board->GetBoardTile(0, 2)->reverseDirection(), gp::VXDirection::East);
}

// Which block of a run becomes its special: the swapped one after a swap (none for a foot;
// a swapped special hands it to the first plain block), for a stripe after a fall the first that fell (its fall orients
// the stripe) else the last that did not move, for other kinds the first that moved else the last unmoved plain one; a
// run of specials only turns on a star, fake, bomb or event block.
TEST_F(BoardTest, TheSpecialOfARunGoesOnTheBlockThatMovedIntoIt) {
    Load({"b y p y w", "p w b w p", "y p w p b", "w b y b y"});
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    using D = gp::VXDirection;
    using F = gp::FeatureCategory;
    struct Case {
        const char* what;
        F earned;
        int swapped;  // index of the swapped block, -1 for a fall
        std::array<D, 4> moved;
        std::array<F, 4> kinds;
        int expected;  // -1: none
        D direction;   // the run's direction after the choice (stripes from a fall)
    };
    const D N = D::None;
    const F P = F::None;
    const Case cases[] = {
        {"stripe, nothing moved", F::Stripe, -1, {N, N, N, N}, {P, P, P, P}, 3, D::South},
        {"stripe, first to fall", F::Stripe, -1, {N, D::East, D::South, N}, {P, P, P, P}, 1, D::East},
        {"stripe, a moved special", F::Stripe, -1, {D::South, N, D::North, N}, {F::Ribbon, P, P, P}, 2, D::North},
        {"stripe, a special swapped in", F::Stripe, 2, {N, N, N, N}, {F::Ribbon, P, F::StripeEW, P}, 1, D::None},
        {"stripe after a plain swap", F::Stripe, 2, {N, N, N, N}, {P, P, P, P}, 2, D::None},
        {"ribbon, one fell", F::Ribbon, -1, {N, D::South, N, N}, {P, P, P, P}, 1, D::None},
        {"ribbon, nothing moved", F::Ribbon, -1, {N, N, N, N}, {P, P, P, F::Ribbon}, 2, D::None},
        {"special after a swap", F::Special, 3, {N, N, N, N}, {P, P, P, P}, 3, D::None},
        {"a swapped foot", F::Special, 1, {N, N, N, N}, {P, F::Foot, P, P}, -1, D::None},
        {"only specials", F::Ribbon, -1, {N, N, N, N}, {F::Ribbon, F::StripeEW, F::StripeNS, F::Special}, -1, D::None},
        {"specials and a star", F::Ribbon, -1, {N, N, N, N}, {F::Ribbon, F::Star, F::StripeNS, F::Star}, 1, D::None},
    };
    for (const Case& c : cases) {
        gp::MatchList match;
        match._feature = c.earned;
        std::vector<gp::Block*> blocks;
        for (int x = 0; x < 4; ++x) {
            gp::Block* b = board->GetBoardTile(x, 1)->block();
            ASSERT_NE(b, nullptr);
            b->SetFeature(c.kinds[x]);
            b->SetPrevDirection(c.moved[x]);
            blocks.push_back(b);
            match._lstBlock.emplace_back(b);
        }
        if (c.swapped >= 0) match._swapBlock = engine::Ref<gp::Block>(blocks[c.swapped]);
        gp::Block* target = board->GetMakeFeatureTarget(match);
        EXPECT_EQ(target, c.expected < 0 ? nullptr : blocks[c.expected]) << c.what;
        EXPECT_EQ(match._direction, c.direction) << c.what;
    }
}

TEST_F(BoardTest, AFallingBlockStopsAtItsCellCentreAndARunNamesItsLine) {
    Load({"b y p y w", "p w b w p", "y p w p b", "w b y b y"});
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    using D = gp::VXDirection;
    gp::BoardTile* bottom = board->GetBoardTile(0, 0);  // nothing below it
    gp::Block* b = bottom->block();
    ASSERT_NE(b, nullptr);
    gp::BlockMoveControl* mover = b->moveControl();
    const float z = b->node().LocalPosition().z;

    // One cell (67 units) above its centre, from rest, at 60 frames a second: it arrives on the
    // sixteenth frame, about a quarter of a second, and stops there.
    b->node().SetLocalPosition(engine::Vec3(0, 67, z));
    mover->SetMove(D::South, 0);
    int frames = 1;
    while (mover->CheckMoveBlock(bottom, 1.0f / 60) && frames < 100) ++frames;
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(b->node().LocalPosition().x, 0);
    EXPECT_EQ(b->node().LocalPosition().y, 0);
    EXPECT_EQ(b->node().LocalPosition().z, z);
    EXPECT_FALSE(mover->isMoving());
    EXPECT_EQ(mover->moveDirection, D::None);
    EXPECT_EQ(mover->prevDirection, D::South);
    EXPECT_EQ(mover->moveSpeed, 0);

    // The next step from an offset: straight toward the centre, a vertical overshoot against
    // the travel snapped to it, a diagonal slide along the offset 1.4353284 times as far.
    struct Case {
        D direction;
        float x, y;
        float nx, ny;
        bool arrived;  // of the position the step gives
    };
    const float d = 10 * 1.4353284f;
    const Case cases[] = {
        {D::South, 0, 40, 0, 30, false},
        {D::North, 0, 40, 0, 0, true},
        {D::South, 0, -40, 0, 0, true},
        {D::North, 0, -40, 0, -30, false},
        {D::West, 0, 40, 0, 40, true},
        {D::East, -30, 0, -20, 0, false},
        {D::West, 30, 0, 20, 0, false},
        {D::East, -5, 0, 5, 0, true},
        {D::South, 30, 40, 30 - 0.6f * d, 40 - 0.8f * d, false},
        {D::None, 0, 40, 0, 40, false},
    };
    for (const Case& c : cases) {
        b->node().SetLocalPosition(engine::Vec3(c.x, c.y, z));
        mover->moveDirection = c.direction;
        const engine::Vec3 next = mover->GetNextMovePos(10);
        EXPECT_NEAR(next.x, c.nx, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(next.y, c.ny, 1e-3f) << c.x << "," << c.y;
        EXPECT_EQ(next.z, c.x != 0 && c.y != 0 ? 0 : z);
        EXPECT_EQ(mover->isArrived(next), c.arrived) << c.x << "," << c.y;
    }
    mover->Initialize();

    // A run's line: one column is East, one row North; a bend, or fewer than three, neither.
    auto run = [&](std::vector<Cell> cells) {
        gp::MatchList match;
        for (Cell c : cells) match._lstBlock.emplace_back(board->GetBoardTile(c.x, c.y)->block());
        return match.verticalDirection();
    };
    EXPECT_EQ(run({{0, 0}, {0, 1}, {0, 2}}), D::East);
    EXPECT_EQ(run({{0, 0}, {1, 0}, {2, 0}, {3, 0}}), D::North);
    EXPECT_EQ(run({{0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}}), D::None);
    EXPECT_EQ(run({{0, 0}, {0, 1}}), D::None);
    EXPECT_EQ(gp::MatchList().matchCount(), 0);
}

// The claw's button: shown when the player owns a claw or while the claw is on limited sale; a
// limited sale of another item changes nothing.
TEST_F(BoardTest, TheClawShowsWhenOwnedOrOnSaleAndAnotherItemsSaleChangesNothing) {
    auto* user = engine::Scenes::Persistent().CreateRoot("Player")->AddComponent<UserDataManager>();
    struct Case {
        std::optional<Velmor::Enum::StageGameItemSId> sale;
        int owned;
        bool shown;
    };
    const Case cases[] = {
        {std::nullopt, 0, false},
        {std::nullopt, 2, true},
        {Velmor::Enum::StageGameItemSId::CLAW, 0, true},
        {Velmor::Enum::StageGameItemSId::HAMMER, 0, false},
        {Velmor::Enum::StageGameItemSId::HAMMER, 2, true},
    };
    for (const Case& c : cases) {
        PushCache::Clear();
        if (c.sale) {
            Velmor::Event::LimitedStageGameItemSaleEvent_NotiPush push;
            push.set_stagegameitemsid(*c.sale);
            PushCache::Set(push);
        }
        user->SetStageGameItemCount(Velmor::Enum::StageGameItemSId::CLAW, c.owned);
        // A claw shown by an earlier check does not linger.
        board->itemButtons.clawShown = !c.shown;
        board->CheckEvent();
        EXPECT_EQ(board->itemButtons.clawShown, c.shown) << (c.sale ? *c.sale : 0) << " owned " << c.owned;
        EXPECT_EQ(board->itemButtons.groupSprite, c.shown ? "frm_150_item_dinoFoot_right" : "frm_ingameUI_right");
    }
    PushCache::Clear();
}

// The step's matches become specials in order. A run of four leaves its stripe on the swapped block
// and slides the other plain blocks into it, while a striped block of the run stays in its cell;
// five happiness blocks start the whole board's burst and drop the step's matches not yet made.
TEST_F(BoardTest, MakeFeatureMakesTheStepsSpecialsUntilAHappinessRunOfFive) {
    Load({"b y p y w", "p w b w p", "y p w p b", "w b y b y"});
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    auto row = [&](int y, int count) {
        std::vector<gp::Block*> blocks;
        for (int x = 0; x < count; ++x) blocks.push_back(board->GetBoardTile(x, y)->block());
        return blocks;
    };
    auto match = [](gp::Category colour, FeatureCategory earned, const std::vector<gp::Block*>& blocks,
                    gp::Block* swapped, gp::VXDirection direction) {
        gp::MatchList m;
        m._categoy = colour;
        m._feature = earned;
        m._direction = direction;
        for (gp::Block* b : blocks) m._lstBlock.emplace_back(b);
        if (swapped) m._swapBlock = engine::Ref<gp::Block>(swapped);
        return m;
    };

    std::vector<gp::Block*> four = row(1, 4);
    four[3]->SetFeature(FeatureCategory::StripeNS);
    board->_lstBreakable.push_back(
        match(gp::Category::Pink, FeatureCategory::Stripe, four, four[1], gp::VXDirection::East));
    board->MakeFeature();
    EXPECT_TRUE(board->_lstBreakable.empty());
    EXPECT_EQ(four[1]->feature(), FeatureCategory::StripeEW);
    EXPECT_TRUE(board->_hashBlockJustMade.Contains(engine::Ref<gp::Block>(four[1])));
    EXPECT_EQ(board->GetBoardTile(0, 1)->block(), nullptr);  // sliding into the stripe
    EXPECT_EQ(board->GetBoardTile(2, 1)->block(), nullptr);
    EXPECT_EQ(board->GetBoardTile(3, 1)->block(), four[3]);  // a special stays

    std::vector<gp::Block*> five = row(2, 5), later = row(3, 4);
    board->_lstBreakable.push_back(
        match(gp::Category::Happiness, FeatureCategory::Special, five, five[2], gp::VXDirection::East));
    board->_lstBreakable.push_back(
        match(gp::Category::Blue, FeatureCategory::Stripe, later, later[0], gp::VXDirection::North));
    const int running = gp::GameUIControl::effCount();
    board->MakeFeature();
    EXPECT_TRUE(board->_lstBreakable.empty());
    EXPECT_EQ(gp::GameUIControl::effCount(), running + 1);  // the whole board's burst has begun
    EXPECT_EQ(five[2]->feature(), FeatureCategory::None);   // bursts as it is, makes nothing
    EXPECT_EQ(later[0]->feature(), FeatureCategory::None);
    EXPECT_EQ(board->_hashBlockJustMade.Count(), 1u);
}
