// Specials, their pairings, burst order and falls, on small drawn boards through the real
// cells, blocks and board controller.
#include <set>

#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/blocks/block_move_control.h"
#include "game/puzzle/blocks/block_number.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/cell/cell_parts.h"
#include "game/puzzle/effects/burst_effects.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game_puzzle_board/board_fixture.h"

namespace {

using F = gp::FeatureCategory;
using gp::VXDirection;

// No run of three anywhere: each row is the one below shifted by one colour.
const std::vector<std::string> kDiagonal = {"b y w r p", "p b y w r", "r p b y w",
                                            "w r p b y", "y w r p b", "b y w r p"};

class BurstTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Load(kDiagonal);
    }
    // Runs frames until every burst, effect and routine of the board is over.
    void Settle() {
        // Knocked-back cells burst when their push lands: wait for those too.
        ASSERT_TRUE(RunUntil([this] {
            for (int x = 0; x < board->BOARD_WIDTH; ++x)
                for (int y = 0; y < board->BOARD_HEIGHT; ++y)
                    if (gp::BoardTile* t = board->GetBoardTile(x, y);
                        t && t->impactMover() && t->impactMover()->isImpacted())
                        return false;
            return gp::GameUIControl::burstCount() == 0 && gp::GameUIControl::effCount() == 0 &&
                   !gp::GameUIControl::instance->hasEffect();
        }));
        Frames(2);
    }
    gp::Block* Make(Cell c, F feature) {
        gp::Block* b = BlockAt(c);
        b->SetFeature(feature);
        b->UpdateBlockSprite();
        return b;
    }
    // A picture's shape: '.' an empty cell, 'o' a plain block, 'O' a special one.
    static std::string Mask(std::string row) {
        for (char& ch : row)
            if (ch != '.') ch = std::isupper(static_cast<unsigned char>(ch)) ? 'O' : 'o';
        return row;
    }
    void Hit(Cell c) { board->GetBoardTile(c.x, c.y)->Burst(nullptr, false, false); }
    int CountColour(gp::Category c) const {
        int n = 0;
        for (gp::BoardTile* t : board->GetBreakableBoardTiles())
            if (t->block() && t->block()->category() == c) ++n;
        return n;
    }
    int CountBlocks() const {
        int n = 0;
        for (gp::BoardTile* t : board->GetBreakableBoardTiles()) n += t->block() ? 1 : 0;
        return n;
    }
};

TEST_F(BurstTest, EachSpecialBurstsItsShape) {
    struct Case {
        const char* name;
        F feature;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"column stripe", F::StripeNS, {"b y . r p", "p b . w r", "r p . y w", "w r . b y", "y w . p b", "b y . r p"}},
        {"row stripe", F::StripeEW, {"b y w r p", "p b y w r", "r p b y w", ". . . . .", "y w r p b", "b y w r p"}},
        // A coloured ribbon keeps a second burst: it stays, marked, in the burst-twice set. Its
        // blast knocks the blocks around it, and those above its top row fall into the hole.
        {"ribbon", F::Ribbon, {"b . . . p", "p b y w r", "r y w b w", "w . R . y", "y . . . b", "b y w r p"}},
        // Stripe with ribbon: three columns and three rows through the first block.
        {"stripe with ribbon",
         static_cast<F>(gp::Bits(F::StripeNS) | gp::Bits(F::CombiTR)),
         {"b . . . p", "p . . . r", ". . . . .", ". . . . .", ". . . . .", "b . . . p"}},
        // Stripe with stripe: the first block carries both directions.
        {"stripe with stripe",
         static_cast<F>(0x111),
         {"b y . r p", "p b . w r", "r p . y w", ". . . . .", "y w . p b", "b y . r p"}},
    };
    for (const Case& c : cases) {
        SetUp();
        Make({2, 2}, c.feature);
        Hit({2, 2});
        Settle();
        std::vector<std::string> want;
        for (auto row : c.after) {
            std::erase(row, ' ');
            want.push_back(Mask(row));
        }
        std::vector<std::string> got;
        for (const auto& row : Picture()) got.push_back(Mask(row));
        EXPECT_EQ(got, want) << c.name;
        TearDown();
    }
}

TEST_F(BurstTest, ACouloredRibbonBurstsTwiceAHappyOneOnce) {
    gp::Block* ribbon = Make({2, 2}, F::Ribbon);
    Hit({2, 2});
    Settle();
    EXPECT_TRUE(ribbon->burstControl()->burstReserve);
    EXPECT_TRUE(board->_hashBlockToBurstTwice.Contains(gp::GameUIControl::BlockRef(ribbon)));
    auto* mark = ribbon->burstControl()->GetChild<gp::ReadyToBurstMark>("ReadyToBurst");
    ASSERT_NE(mark, nullptr) << "the kept burst is marked";
    EXPECT_EQ(mark->clip(), ribbon->spriteControl()->clip()) << "the mark shows the ribbon itself";
    Hit({2, 2});  // refused while the second burst is kept
    EXPECT_EQ(BlockAt({2, 2}), ribbon);

    SetUp();
    gp::Block* happy = BlockAt({2, 2});
    happy->SetCategory(gp::Category::Happiness);
    Make({2, 2}, F::Ribbon);
    Hit({2, 2});
    Settle();
    EXPECT_EQ(BlockAt({2, 2}), nullptr);
    EXPECT_EQ(CountBlocks(), 30 - 25) << "a happiness ribbon bursts the 5 x 5 square";
}

// With no remove-number goal a number block never leaves the board: its hit only counts.
TEST_F(BurstTest, ANumberBlockStaysWithoutItsGoal) {
    gp::Block* b = BlockAt({2, 2});
    b->MakeFeatureNumberBlock(1);
    b->SetNumberState(static_cast<int>(gp::NumberState::Enable));
    b->SetCategory(gp::Category::Blue);
    Hit({2, 2});
    Settle();
    EXPECT_EQ(BlockAt({2, 2}), b);
    EXPECT_EQ(b->feature(), F::Number);
}

TEST_F(BurstTest, ARibbonPairBurstsItsAreaOnceStaysAndBreaksAtItsSecondBurst) {
    // The swap's pairing: the first ribbon takes the pair's kind, the second is spent.
    gp::Block* ribbon = Make({2, 2}, F::Ribbon);
    Make({3, 2}, F::Ribbon);
    ribbon->SetFeature(F::CombiRR);
    BlockAt({3, 2})->SetFeature(F::Combi);
    board->_hashBlockToBurstTwice.Add(gp::GameUIControl::BlockRef(ribbon));
    board->SetBurstCombiRR(ribbon, nullptr, true);
    EXPECT_EQ(gp::GameUIControl::effCount(), 1) << "the turn waits for the area";
    Frames(2);
    EXPECT_TRUE(ribbon->IsBlockHidden()) << "hidden while its area flashes";
    Settle();
    // The knocked-back cells fall into the holes as they land, the kept ribbon with them.
    EXPECT_NE(ribbon->tile(), nullptr) << "the first burst leaves the ribbon";
    EXPECT_FALSE(ribbon->IsBlockHidden());
    EXPECT_EQ(CountBlocks(), 30 - 24) << "every cell within two of it bursts, once";

    board->SetBurstCombiRR(ribbon, nullptr, false);
    Settle();
    EXPECT_EQ(ribbon->tile(), nullptr) << "the second burst breaks it";
    EXPECT_EQ(gp::GameUIControl::effCount(), 0);
}

TEST_F(BurstTest, AKnockedBackBlockKeepsTheSpeedItsPushLandsWith) {
    // The ribbon pair's knock-back: a push from two cells away lands with a speed, which the
    // block's mover takes; a cell about to burst, a special and a cell out of reach take none.
    gp::BoardTile* centre = board->GetBoardTile(0, 0);
    gp::Block* near = BlockAt({2, 0});
    gp::Block* special = Make({0, 2}, F::Ribbon);
    gp::Block* far = BlockAt({4, 5});
    gp::OrderedSet<gp::GameUIControl::TileRef> cells;
    for (gp::Block* b : {near, special, far}) {
        b->moveControl()->moveSpeed = 0;
        cells.Add(gp::GameUIControl::TileRef(b->tile()));
    }
    board->SetTileImpacted(centre, cells, {}, 3);
    Settle();
    EXPECT_GT(near->moveControl()->moveSpeed, 0) << "the landed push's speed";
    EXPECT_EQ(special->moveControl()->moveSpeed, 0) << "specials are not pushed";
    EXPECT_EQ(far->moveControl()->moveSpeed, 0) << "out of reach: the push ends with no speed";
}

TEST_F(BurstTest, ASpecialAloneTakesOneDrawnColourAfterTwoSeconds) {
    gp::Block* special = BlockAt({2, 2});
    special->MakeFeatureSpecial(false);
    std::map<int, int> before;
    for (int c = 1; c <= 6; ++c) before[c] = CountColour(static_cast<gp::Category>(c));
    Hit({2, 2});
    Frames(60);
    EXPECT_EQ(CountBlocks(), 30) << "nothing bursts before the trails end";
    Settle();
    int gone = 0;
    for (auto [c, n] : before) {
        const int now = CountColour(static_cast<gp::Category>(c));
        if (now == 0 && n > 0)
            ++gone;
        else
            EXPECT_EQ(now, n) << "colour " << c;
    }
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(BlockAt({2, 2}), nullptr);
}

TEST_F(BurstTest, ASpecialWithAStripeOrRibbonTurnsItsColourFirst) {
    for (F partnerKind : {F::StripeNS, F::Ribbon}) {
        SetUp();
        gp::Block* special = BlockAt({2, 2});
        special->MakeFeatureSpecial(false);
        gp::Block* partner = Make({3, 2}, partnerKind);
        const gp::Category colour = partner->category();
        const int sameColour = CountColour(colour);
        board->BurstSpecialBlocks(special->tile(), partner);
        Frames(130);  // 2.1 s: converted, not yet burst
        EXPECT_EQ(CountFeature(partnerKind), sameColour) << gp::Name(partnerKind);
        Settle();
        // Coloured ribbons keep their second burst for the turn's next burst step.
        const int kept = partnerKind == F::Ribbon ? static_cast<int>(board->_hashBlockToBurstTwice.Count()) : 0;
        EXPECT_EQ(CountColour(colour), kept) << gp::Name(partnerKind);
        if (partnerKind == F::Ribbon) EXPECT_GT(kept, 0);
        EXPECT_GT(30 - CountBlocks(), sameColour + 1) << "the converted blocks fired their own bursts";
        TearDown();
    }
}

TEST_F(BurstTest, TwoSpecialsBurstTheWholeBoard) {
    gp::Block* a = BlockAt({2, 2});
    gp::Block* b = BlockAt({3, 2});
    a->MakeFeatureSpecial(false);
    b->MakeFeatureSpecial(false);
    a->SetFeature(F::CombiSS);
    b->SetFeature(F::CombiSS);
    board->StartBurstAllBlocks(a->tile(), false);
    Settle();
    EXPECT_EQ(CountBlocks(), 0);
}

// The whole-board bursts start from (4, 5); a board the editor makes smaller keeps that cell
// inside its grid (the drawn rows sit under the entrance row), and an item's board clear
// still takes every block with it.
TEST_F(BurstTest, WholeBoardBurstsStartInsideSmallBoards) {
    struct Case {
        std::vector<std::string> rows;
        Cell center;
    };
    for (const Case& c : {Case{kDiagonal, {4, 5}}, Case{{"b y w", "y w b", "w b y", "b y w"}, {2, 4}},
                          Case{{"b y w r p p", "p b y w r r", "r p b y w w"}, {4, 3}}}) {
        SCOPED_TRACE(c.rows.size());
        SetUp();
        Load(c.rows);
        gp::BoardTile* center = board->GetBurstCenter();
        ASSERT_TRUE(center);
        EXPECT_EQ(center->x(), c.center.x);
        EXPECT_EQ(center->y(), c.center.y);
        board->BurstAllBlocks(nullptr, nullptr, true);
        Settle();
        EXPECT_EQ(CountBlocks(), 0);
        TearDown();
    }
}

TEST_F(BurstTest, AStripeInASweepFiresItsOwnSweep) {
    Make({1, 0}, F::StripeNS);
    Make({1, 4}, F::StripeEW);
    Hit({1, 0});
    Settle();
    const auto pic = Picture();
    EXPECT_EQ(pic[1], ".....") << "row 4, from the stripe the column sweep reached";
    for (const auto& row : pic) EXPECT_EQ(row[1], '.');
    EXPECT_EQ(CountBlocks(), 30 - 6 - 4);
}

TEST_F(BurstTest, BlocksFallIntoEmptiedCellsAndTheEntrancesRefill) {
    const auto before = Picture();
    Make({2, 2}, F::StripeEW);
    Hit({2, 2});
    Settle();
    board->CheckFallBlock();
    int frames = 0;
    while (board->FallBlocks() > 0 && frames < 600) {
        engine::Engine::Tick(1.0f / 60);
        ++frames;
    }
    const auto after = Picture();
    // Rows above the cleared one moved down by one; the bottom rows stayed.
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(after[row], before[row - 1]) << row;
    EXPECT_EQ(after[4], before[4]);
    EXPECT_EQ(after[5], before[5]);
    EXPECT_EQ(after[0].find('.'), std::string::npos) << "the top row was fed";
    for (gp::BoardTile* t : board->GetBreakableBoardTiles()) {
        ASSERT_NE(t->block(), nullptr);
        EXPECT_EQ(t->block()->state(), gp::BlockState::None);
        EXPECT_FALSE(t->block()->isMoving());
        EXPECT_EQ(t->block()->trans()->LocalPosition().y, 0);
    }
    EXPECT_GT(frames, 15) << "a one-cell fall from rest takes about a quarter second";
}

TEST_F(BurstTest, FallSearchesEndOnRingsOfPassages) {
    // Two passages that feed each other: the search for a free cell must end.
    gp::BoardTile* upper = board->GetBoardTile(0, 3);
    gp::BoardTile* a = board->GetBoardTile(0, 2);
    gp::BoardTile* b = board->GetBoardTile(0, 1);
    a->EquipPassage();
    b->EquipPassage();
    a->SetMoveDirection(VXDirection::South);
    b->SetMoveDirection(VXDirection::North);
    VXDirection d = VXDirection::None;
    EXPECT_EQ(upper->GetNextBoardTile(d), nullptr);
    // A cell nothing feeds answers at once.
    gp::BoardTile* lone = board->GetBoardTile(4, 0);
    lone->RemoveBlock();
    lone->SetReverseDirection(VXDirection::None);
    EXPECT_TRUE(lone->CanSlide(false));
}

// A block on (1, 3) may slide East into the emptied (2, 2) only when nothing will fall into
// that cell straight from above, and only while one of the two L-shaped ways round the corner
// has no wall.
TEST_F(BurstTest, ASlideWaitsForWhatFallsFromAboveAndTakesEitherOpenWay) {
    enum Edge { kAhead, kBeside, kTargetWest, kTargetNorth, kAboveNorth };
    struct Case {
        const char* what;
        std::vector<Edge> walls;
        int emptied;  // blocks taken from the column above the target, lowest first
        bool fixedAbove;
        bool slides;
    };
    const std::vector<Case> cases = {
        {"a block right above it", {}, 0, false, false},
        {"the column above runs up to the entrance", {}, 4, false, false},
        {"a wall closes the column above", {kAboveNorth}, 1, false, true},
        {"a stone sits in the column above", {}, 1, true, true},
        {"the beside way walled, the ahead way open", {kTargetNorth}, 0, false, true},
        {"both ways walled, one wall each", {kTargetNorth, kAhead}, 0, false, false},
        {"the ahead way walled twice, the beside way open", {kAhead, kTargetWest, kAboveNorth}, 1, false, true},
        {"both ways walled on the target's sides", {kTargetWest, kBeside, kAboveNorth}, 1, false, false},
    };
    auto wall = [this](Cell c, VXDirection d) {
        gp::BoardTileFeatureControl* fc = board->GetBoardTile(c.x, c.y)->featureControl();
        if (gp::Wall* w = fc->GetWall())
            w->AddWall(d);
        else
            fc->EquipWall(d);
    };
    for (const Case& c : cases) {
        Load(kDiagonal);
        gp::BoardTile* source = board->GetBoardTile(1, 3);
        gp::BoardTile* target = board->GetBoardTile(2, 2);
        target->RemoveBlock();
        for (int y = 3; y < 3 + c.emptied; ++y) board->GetBoardTile(2, y)->RemoveBlock();
        if (c.fixedAbove) board->GetBoardTile(2, 4)->EquipStone(1);
        for (Edge e : c.walls) switch (e) {
                case kAhead: wall({1, 2}, VXDirection::North); break;
                case kBeside: wall({2, 3}, VXDirection::West); break;
                case kTargetWest: wall({2, 2}, VXDirection::West); break;
                case kTargetNorth: wall({2, 2}, VXDirection::North); break;
                case kAboveNorth: wall({2, 3}, VXDirection::North); break;
            }
        gp::BoardTile* got = source->GetBoardTileToSlide(gp::Left(VXDirection::South), false);
        EXPECT_EQ(got, c.slides ? target : nullptr) << c.what;
        EXPECT_EQ(source->GetBoardTileToSlide(VXDirection::South, false), nullptr) << "straight on is no slide";
    }
}

TEST_F(BurstTest, TheBlockRecordKeepsItsColourRules) {
    struct Case {
        const char* json;
        gp::Category colour;
        F feature;
    };
    const std::vector<Case> cases = {
        {R"({"Category":"Happiness","Feature":"Star"})", gp::Category::Happiness, F::None},
        {R"({"Category":"Matchable"})", gp::Category::Popcorn, F::Popcorn},
        {R"({"Category":"Pink","Feature":"Number"})", gp::Category::Random, F::Number},
        {R"({"Category":"2","Feature":"StripeEW"})", gp::Category::Blue, F::StripeEW},
    };
    gp::Block* b = BlockAt({0, 0});
    for (const Case& c : cases) {
        b->SetBlockData(nlohmann::ordered_json::parse(c.json));
        EXPECT_EQ(b->category(), c.colour) << c.json;
        EXPECT_EQ(b->feature(), c.feature) << c.json;
    }
    gp::Block* plain = BlockAt({1, 0});
    plain->SetBlockData(nlohmann::ordered_json::parse(R"({"Category":"Red"})"));
    EXPECT_EQ(plain->GetBlockData().dump(), R"({"Category":"Red","Bubbled":false})");
    EXPECT_ANY_THROW(b->SetBlockData(nlohmann::ordered_json::parse(R"({"Feature":"Star"})")));
    EXPECT_ANY_THROW(b->SetBlockData(nlohmann::ordered_json::parse(R"({"Category":"Purple"})")));
}

// A swap exchanges the blocks' cells and leaves each block's offset under its new cell as it
// was: the caller's slide puts the blocks where they stood.
TEST_F(BurstTest, ASwapExchangesCellsAndLeavesTheLocalPlaces) {
    gp::Block* a = BlockAt({0, 0});
    gp::Block* b = BlockAt({1, 0});
    a->trans()->SetLocalPosition(engine::Vec3(0, 10, -3));
    a->SwapBlock(b);
    EXPECT_EQ(BlockAt({1, 0}), a);
    EXPECT_EQ(BlockAt({0, 0}), b);
    EXPECT_EQ(a->tile(), board->GetBoardTile(1, 0));
    EXPECT_EQ(a->x(), 1);
    EXPECT_EQ(b->x(), 0);
    EXPECT_EQ(a->trans()->Parent(), board->GetBoardTile(1, 0)->anchor());
    EXPECT_EQ(a->trans()->LocalPosition(), engine::Vec3(0, 10, -3));
    EXPECT_EQ(b->trans()->LocalPosition(), engine::Vec3(0, 0, 0));
}

// The random extra a plain block gets by the stage's ratios (per ten thousand, drawn 0-10000):
// the goal picks fake, dice or bubble; the point-block event then marks some blocks, but never
// a dice it has just made.
TEST_F(BurstTest, ARandomExtraFollowsTheGoalAndItsRatio) {
    struct Case {
        const char* what;
        gp::MissionType goal;
        int gp::GameUIControl::* ratio;
        int value;
        bool cake;
        F each;  // what every plain coloured block becomes
        bool bubbled;
    };
    using G = gp::GameUIControl;
    const Case cases[] = {
        {"no bubble at 0", gp::MissionType::None, &G::bubbleRatio, 0, false, F::None, false},
        {"bubbles at 10001", gp::MissionType::None, &G::bubbleRatio, 10001, false, F::None, true},
        {"fakes at 10001", gp::MissionType::FindFake, &G::fakeBlockRatio, 10001, false, F::Fake, false},
        {"dice stay dice", gp::MissionType::RemoveDice, &G::diceRatio, 10001, true, F::Dice, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(kDiagonal);
        board->SetMissionType(c.goal);
        board->bubbleRatio = board->fakeBlockRatio = board->diceRatio = 0;
        board->*c.ratio = c.value;
        gp::PuzzleHooks::cakeCollectOpen = c.cake;
        gp::Block* stripe = Make({0, 0}, F::StripeEW);
        int blocks = 0;
        for (gp::BoardTile* t : board->GetBreakableBoardTiles())
            if (gp::Block* blk = t->block()) {
                blk->SetRandomComponent();
                if (blk == stripe) continue;
                ++blocks;
                EXPECT_EQ(blk->feature(), c.each);
                EXPECT_EQ(blk->isBubbled(), c.bubbled);
            }
        EXPECT_GT(blocks, 20);
        EXPECT_EQ(stripe->feature(), F::StripeEW) << "a block with a kind gets nothing";
        EXPECT_FALSE(stripe->isBubbled());
    }
    // With the event open, about one plain block in five becomes an event block.
    Load(kDiagonal);
    board->SetMissionType(gp::MissionType::None);
    board->bubbleRatio = 0;
    gp::PuzzleHooks::cakeCollectOpen = true;
    int events = 0, blocks = 0;
    for (gp::BoardTile* t : board->GetBreakableBoardTiles())
        if (gp::Block* blk = t->block()) {
            blk->SetRandomComponent();
            ++blocks;
            events += blk->feature() == F::Event ? 1 : 0;
        }
    gp::PuzzleHooks::cakeCollectOpen = false;
    EXPECT_GT(events, 0);
    EXPECT_LT(events, blocks);
}

// A fake block shows its face held on the first frame; its reminder plays the face through,
// and the next redraw holds it again.
TEST_F(BurstTest, AFakeBlockHoldsItsFaceUntilItSweats) {
    gp::Block* b = BlockAt({1, 1});
    b->SetCategory(gp::Category::Brown);
    ASSERT_TRUE(b->MakeFeatureFake());
    gp::BlockSpriteControl* sprite = b->spriteControl();
    EXPECT_EQ(sprite->clip(), "block_fake_gimble");
    EXPECT_TRUE(sprite->clipHeldOnFirstFrame());
    b->ShowFakeSweat();
    EXPECT_TRUE(sprite->clipPlaying());
    EXPECT_FALSE(sprite->clipHeldOnFirstFrame());
    b->UpdateBlockSprite();
    EXPECT_TRUE(sprite->clipHeldOnFirstFrame());
}

}  // namespace
