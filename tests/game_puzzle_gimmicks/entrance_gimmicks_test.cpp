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
