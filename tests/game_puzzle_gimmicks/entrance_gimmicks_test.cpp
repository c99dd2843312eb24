#include "gimmick_fixture.h"

using P = gp::TileProperty;
using Json = nlohmann::ordered_json;

// Column 0 ends in the Out hole at (0,0); column 1's entrance is the In hole of the pair,
// so what column 0 drops comes out at the head of column 1.
TEST_F(GimmickTest, ABlockFallsIntoTheOutHoleAndComesOutOfTheInHole) {
    gp::KRandom::InitState(4);  // refills that make no second run in columns 0 and 1
    Json stage = Stage({"b w y", "p y w", "b y p", ". n b"});
    const int h = stage["BoardHeight"].get<int>();
    Json& out = stage["MapData"][0 * h + 0];
    out["State"] = "Exit";
    out.erase("Block");
    out["TileFeature"] = Json::parse(R"([{"Property": "Wormhole", "Type": "Out", "Index": 1}])");
    Json& in = stage["MapData"][1 * h + (h - 1)];
    in["TileFeature"] = Json::parse(R"([{"Property": "Wormhole", "Type": "In", "Index": 1}])");
    stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 500}}}}};
    LoadStage(stage);
    ASSERT_TRUE(Has({0, 0}, P::Wormhole));
    ASSERT_EQ(board->dicWormhole.Count(), 1u);
    EXPECT_TRUE(board->dicWormhole.Find(1)->_exit.SameAs(TileAt({0, 0})));
    EXPECT_EQ(TileAt({1, 4})->state(), gp::TileState::Enterance);
    // Three Yellows run down column 1 once (1,3) swaps with (2,3); column 0's three blocks
    // drop through the pair and refill column 1 in their order (the hand-over makes a new
    // block of the same colour), and column 0 refills from its own entrance.
    std::vector<gp::Category> columnZero;
    for (int y = 1; y < 4; ++y) columnZero.push_back(BlockAt({0, y})->category());
    Swap({1, 3}, {2, 3});
    ASSERT_EQ(board->turnCount(), 19);
    for (int y = 1; y < 4; ++y) {
        ASSERT_NE(BlockAt({1, y}), nullptr);
        EXPECT_EQ(BlockAt({1, y})->category(), columnZero[y - 1]) << y;
    }
    EXPECT_EQ(BlockAt({0, 0}), nullptr) << "the Out hole keeps no block";
}

TEST_F(GimmickTest, ACreatorOfMaterialMakesHappinessBlocks) {
    Json stage = Stage({"w y p y", "p p y w", "b n w n"});
    const int h = stage["BoardHeight"].get<int>();
    for (int x = 0; x < 4; ++x)
        stage["MapData"][x * h + (h - 1)]["TileFeature"] =
            Json::parse(R"([{"Property": "BlockCreator", "Type": "Block", "Material": 10000}])");
    stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 500}}}}};
    LoadStage(stage);
    auto* creator = Feature<gp::BlockCreator>({2, 3}, "BlockCreator");
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(creator->materialRatio(), 10000);
    EXPECT_TRUE(gp::HasState(TileAt({2, 3})->state(), gp::TileState::Enterance));
    // Every block that comes in is a happiness block. They keep matching each other, so the
    // board never comes to rest: look while they arrive, then again once the refills have run
    // for a while (each run of four sweeping its columns).
    Drag({2, 1}, {2, 2});
    auto happiness = [&] {
        int n = 0;
        for (int y = 0; y < 3; ++y) n += BlockAt({2, y}) && BlockAt({2, y})->category() == gp::Category::Happiness;
        return n;
    };
    EXPECT_TRUE(RunUntil([&] { return happiness() >= 2; }, 600));
    RunUntil([&] { return Settled(); });
    int inCreated = 0, other = 0;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y)
            if (gp::Block* b = BlockAt({x, y})) ++(b->category() == gp::Category::Happiness ? inCreated : other);
    EXPECT_GE(inCreated, 2);
    EXPECT_EQ(other, 0);
}

// A bubble creator's blocks are bubbled blocks, not blocks under a bubble picture: the first
// hit only pops the bubble.
TEST_F(GimmickTest, ABubbleCreatorsBlocksAreBubbledAndAHitOnlyPopsTheBubble) {
    Json stage = Stage({"w y p y", "p p y w", "b n w n"});
    const int h = stage["BoardHeight"].get<int>();
    stage["MapData"][2 * h + (h - 1)]["TileFeature"] =
        Json::parse(R"([{"Property": "BlockCreator", "Type": "Bubble", "Bubble": 10000}])");
    stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 500}}}}};
    LoadStage(stage);
    Swap({2, 1}, {2, 2});
    std::vector<gp::Block*> wrapped;
    for (int y = 0; y < 3; ++y)
        if (gp::Block* b = BlockAt({2, y}); b && b->HasChild("Bubble")) {
            EXPECT_TRUE(b->isBubbled()) << y;
            wrapped.push_back(b);
        }
    ASSERT_FALSE(wrapped.empty());
    gp::Block* b = wrapped.front();
    const Cell at{b->x(), b->y()};
    TileAt(at)->Burst(nullptr, false, false);
    EXPECT_EQ(BlockAt(at), b) << "the block stays";
    EXPECT_FALSE(b->isBubbled());
    EXPECT_FALSE(b->HasChild("Bubble"));
}

// What a creator makes and how many seeded draws it takes for it: the order of the draws
// fixes the rest of the stage's seeded sequence.
TEST_F(GimmickTest, ACreatorsDrawsFollowItsKindInOrder) {
    using C = gp::CreatorType;
    using F = gp::FeatureCategory;
    Json stage = Stage({"w y p y", "p p y w", "b n w n"});
    const int h = stage["BoardHeight"].get<int>();
    stage["MapData"][0 * h + (h - 1)]["TileFeature"] = Json::parse(R"([{"Property": "BlockCreator", "Type": "None"}])");
    stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 500}}}}};
    LoadStage(stage);
    auto* creator = Feature<gp::BlockCreator>({0, h - 1}, "BlockCreator");
    ASSERT_NE(creator, nullptr);
    const gp::MissionType colours = board->missionType();
    ASSERT_EQ(colours, gp::MissionType::CollectBlock);  // neither fakes nor dice
    board->SetStripeNSRatio(10000);
    board->SetSpecialRatio(10000);
    struct Case {
        const char* name;
        C type;
        int material, fake, bubble, stripes;
        gp::MissionType goal;
        int draws;
        F feature;
        bool happiness, bubbled;
    };
    const Case cases[] = {
        {"none changes nothing", C::None, 0, 0, 10000, 10000, colours, 0, F::None, false, false},
        {"material, then the bubble draw", C::Block, 10000, 0, 10000, 10000, colours, 2, F::None, true, true},
        {"bubble: own draw, material, fake; no last bubble draw", C::Bubble, 0, 0, 0, 10000, colours, 3, F::None, false,
         false},
        {"bubble on the happiness path draws no fake", C::Bubble, 10000, 10000, 10000, 10000, colours, 2, F::None, true,
         true},
        {"a stripe made skips material and fake", C::StripeNS, 10000, 10000, 0, 10000, colours, 2, F::StripeNS, false,
         false},
        {"a stripe missed: material, happiness, bubble", C::StripeNS, 10000, 10000, 0, 0, colours, 3, F::None, true,
         false},
        {"a stripe missed: material, colour, fake, bubble", C::StripeNS, 0, 0, 0, 0, colours, 4, F::None, false, false},
        {"a special goes straight to the bubble draw", C::Special, 0, 0, 10000, 10000, colours, 2, F::Special, false,
         true},
        {"dice goal: a happiness block rolls its fake draw and its number", C::Bubble, 10000, 10000, 10000, 10000,
         gp::MissionType::RemoveDice, 4, F::Dice, true, true},
        {"fake goal: a missed stripe turns fake", C::StripeNS, 0, 10000, 0, 0, gp::MissionType::FindFake, 4, F::Fake,
         false, false},
    };
    std::vector<gp::Block*> blocks;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y)
            if (gp::Block* b = BlockAt({x, y}); b && b->feature() == F::None) blocks.push_back(b);
    ASSERT_GE(blocks.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        gp::Block* block = blocks[i];
        ASSERT_EQ(block->feature(), F::None) << c.name;
        block->SetCategory(gp::Category::Yellow);
        board->SetStripeNSRatio(c.stripes);
        if (board->missionType() != c.goal) board->SetMissionType(c.goal);
        creator->SetCreateType(c.type);
        creator->SetMaterialRatio(c.material);
        creator->SetFakeRatio(c.fake);
        creator->SetBubbleRatio(c.bubble);
        const int before = gp::KRandom::CallCount();
        creator->SetBlockFeature(block);
        EXPECT_EQ(gp::KRandom::CallCount() - before, c.draws) << c.name;
        EXPECT_EQ(block->feature(), c.feature) << c.name;
        EXPECT_EQ(block->category() == gp::Category::Happiness, c.happiness) << c.name;
        EXPECT_EQ(block->isBubbled(), c.bubbled) << c.name;
        if (c.type == C::None) EXPECT_EQ(block->category(), gp::Category::Yellow);
    }
    // The look by kind; a kind the table does not know leaves the look as it was.
    struct Look {
        C type;
        const char* icon;
        bool blink;
        const char* base;
    };
    const Look looks[] = {{C::Block, "", false, "block_creator"},
                          {C::Ribbon, "icon_blockMaker", true, "block_creator"},
                          {C::Bomb, "icon_blockMaker_bomb", false, "block_creator"},
                          {C::Foot, "icon_blockMaker_egg", false, "block_creator"},
                          {C::Bubble, "icon_bubbleMaker", false, "block_creator"},
                          {C::Star, "", false, ""},
                          {static_cast<C>(42), "", false, ""}};
    for (const Look& l : looks) {
        creator->SetCreateType(l.type);
        EXPECT_EQ(creator->icon(), l.icon) << static_cast<int>(l.type);
        EXPECT_EQ(creator->blinking(), l.blink) << static_cast<int>(l.type);
        EXPECT_EQ(creator->sprite(), l.base) << static_cast<int>(l.type);
    }
}
