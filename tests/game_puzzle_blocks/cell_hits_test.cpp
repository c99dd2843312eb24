// What bursts do to the cells around them: dust beside a sweep, the batter's spread, the
// light under a cell and a highlighted cell's gimmick.
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/cell/cell_parts.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/gimmicks/tile_waffle.h"
#include "game/ui/spine_effect.h"
#include "game_puzzle_gimmicks/gimmick_fixture.h"

namespace {

using F = gp::FeatureCategory;
using P = gp::TileProperty;
using gp::VXDirection;

// No run of three anywhere: each row is the one below shifted by one colour.
const std::vector<std::string> kDiagonal = {"b y w r p", "p b y w r", "r p b y w",
                                            "w r p b y", "y w r p b", "b y w r p"};

class CellHitTest : public GimmickTest {
protected:
    // The diagonal board with a gimmick on each listed cell; those cells hold no block.
    // Four more columns leave a move to play once a sweep has emptied its line.
    void LoadWith(const std::vector<Cell>& cells, const Json& feature, bool wide = false) {
        std::vector<std::string> rows = kDiagonal;
        if (wide)
            for (std::string& row : rows) row += " " + row.substr(0, 7);
        Features features;
        for (const Cell& c : cells) {
            rows[rows.size() - 1 - c.y][2 * c.x] = '.';
            features.push_back({c, feature});
        }
        Load(rows, features);
    }
    void Settle() {
        ASSERT_TRUE(RunUntil([this] {
            for (int x = 0; x < board->BOARD_WIDTH; ++x)
                for (int y = 0; y < board->BOARD_HEIGHT; ++y)
                    if (gp::BoardTile* t = board->GetBoardTile(x, y);
                        t && t->impactMover() && t->impactMover()->isImpacted())
                        return false;
            return gp::GameUIControl::burstCount() == 0 && !gp::GameUIControl::instance->hasEffect();
        }));
        Frames(2);
    }
};

// A stripe hits the dust of the two lines beside its own, a ribbon the ring two cells out
// (corners left out); dust farther away is not reached. The sweep only queues that dust: the
// next burst step of a turn deals the hits.
TEST_F(CellHitTest, LineBurstsHitTheDustBesideThem) {
    struct Case {
        const char* name;
        F feature;
        std::vector<Cell> hit, spared;
    };
    const std::vector<Case> cases = {
        {"column stripe", F::StripeNS, {{1, 4}, {3, 0}}, {{0, 4}}},
        {"row stripe", F::StripeEW, {{0, 3}, {4, 1}}, {{0, 4}}},
        {"ribbon", F::Ribbon, {{0, 2}, {2, 4}}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        if (&c != &cases.front()) {
            TearDown();
            SetUp();
        }
        std::vector<Cell> dust = c.hit;
        dust.insert(dust.end(), c.spared.begin(), c.spared.end());
        LoadWith(dust, Dust(), true);
        for (const Cell& d : dust) ASSERT_TRUE(Has(d, P::Dust)) << c.name;
        gp::Block* b = TileAt({2, 2})->block();
        ASSERT_NE(b, nullptr);
        b->SetFeature(c.feature);
        TileAt({2, 2})->Burst(nullptr, false, false);
        Settle();
        for (const Cell& d : c.hit) {
            EXPECT_TRUE(Has(d, P::Dust)) << c.name << " waits at " << d.x << "," << d.y;
            EXPECT_TRUE(board->_hashAdjacentTileFeature.Contains(gp::GameUIControl::TileRef(TileAt(d)))) << c.name;
        }
        for (const Cell& d : c.spared)
            EXPECT_FALSE(board->_hashAdjacentTileFeature.Contains(gp::GameUIControl::TileRef(TileAt(d))))
                << c.name << " at " << d.x << "," << d.y;
        ASSERT_TRUE(PlayHintedMove()) << c.name;
        for (const Cell& d : c.hit) EXPECT_FALSE(Has(d, P::Dust)) << c.name << " at " << d.x << "," << d.y;
    }
}

// The dust check queues each unlocked dust cell for the burst step and nothing else, and
// leaves the dust itself to that step, which spares a cell this step must not damage.
TEST_F(CellHitTest, DustBesideASweepWaitsForTheBurstStep) {
    LoadWith({{0, 0}, {0, 5}, {4, 5}}, Dust());
    const gp::GameUIControl::TileRef queued(TileAt({0, 0})), locked(TileAt({0, 5})), spared(TileAt({4, 5})),
        plain(TileAt({2, 2}));
    locked->SetLocked(true);
    for (const auto& t : {queued, locked, spared, plain}) board->_hashAdjacentDust.Add(t);
    board->CheckAdjacentDust();
    locked->SetLocked(false);
    EXPECT_TRUE(board->_hashAdjacentDust.Empty());
    EXPECT_TRUE(board->_hashAdjacentTileFeature.Contains(queued));
    EXPECT_TRUE(board->_hashAdjacentTileFeature.Contains(spared));
    EXPECT_FALSE(board->_hashAdjacentTileFeature.Contains(locked));
    EXPECT_FALSE(board->_hashAdjacentTileFeature.Contains(plain));
    EXPECT_TRUE(Has({0, 0}, P::Dust)) << "the check itself hits nothing";

    board->_hashIgoreTileFeature.Add(spared);
    ASSERT_TRUE(PlayHintedMove());
    EXPECT_FALSE(Has({0, 0}, P::Dust));
    EXPECT_TRUE(Has({0, 5}, P::Dust));
    EXPECT_TRUE(Has({4, 5}, P::Dust));
    EXPECT_TRUE(board->_hashAdjacentTileFeature.Empty());
}

// A plate keeps the way the batter comes from its nearest source: along the longer of the
// two distances, East or West on a tie; a farther source changes neither.
TEST_F(CellHitTest, BatterComesFromTheNearestSourceAlongTheLongerAxis) {
    LoadWith({{2, 2}}, {{"Property", "Waffle"}, {"State", "Empty"}});
    gp::Waffle* plate = Feature<gp::Waffle>({2, 2}, "Waffle");
    ASSERT_NE(plate, nullptr);
    struct Case {
        Cell source;
        VXDirection dir;
    };
    const std::vector<Case> cases = {{{2, 4}, VXDirection::South}, {{2, 0}, VXDirection::North},
                                     {{4, 2}, VXDirection::West},  {{0, 2}, VXDirection::East},
                                     {{3, 3}, VXDirection::West},  {{1, 1}, VXDirection::East}};
    for (const Case& c : cases) {
        plate->SetStep(0);
        TileAt(c.source)->SpreadWaffle({plate});
        EXPECT_EQ(plate->state(), gp::Waffle::WaffleState::Mix);
        EXPECT_EQ(plate->step(), std::abs(c.source.x - 2) + std::abs(c.source.y - 2));
        EXPECT_EQ(plate->_dirMix, c.dir) << c.source.x << "," << c.source.y;
    }
    plate->SetStep(0);
    TileAt({2, 3})->SpreadWaffle({plate});
    TileAt({4, 2})->SpreadWaffle({plate});
    EXPECT_EQ(plate->step(), 1);
    EXPECT_EQ(plate->_dirMix, VXDirection::South) << "the farther source leaves the plate as it was";

    // A highlighted cell lifts its plate over the raised block, and puts it back.
    TileAt({2, 2})->SetHighlight(true);
    EXPECT_FLOAT_EQ(plate->node().LocalPosition().z, -61);
    TileAt({2, 2})->SetHighlight(false);
    EXPECT_FLOAT_EQ(plate->node().LocalPosition().z, -1);
}

// The light under a cell comes one frame after it is asked for; the later of two calls in a
// frame wins, and a hide with no light held removes nothing.
TEST_F(CellHitTest, TheBurstLightFollowsTheLastCallOfAFrame) {
    LoadWith({}, Json::object());
    gp::BoardTile* cell = TileAt({1, 1});
    cell->SetBurstLight(true);
    cell->SetBurstLight(true);
    EXPECT_FALSE(cell->HasTileBurst("BurstLight"));
    Frames(1);
    EXPECT_TRUE(cell->HasTileBurst("BurstLight"));
    cell->SetBurstLight(false);
    Frames(3);
    EXPECT_FALSE(cell->HasTileBurst("BurstLight"));

    cell->SetBurstLight(true);
    cell->SetBurstLight(false);
    Frames(3);
    EXPECT_FALSE(cell->HasTileBurst("BurstLight")) << "the hide won: nothing was shown";
}

// A push from one cell away with a reach of two cells: (2 x 67 - 67) x 0.3 = 20.1 units out
// and back, landing at 20.1 / 0.2 s; a second push while the first moves lands at once, at 0.
// The landing is reported while the push still holds the cell (a cell about to burst reports
// it out at the push's far end, others back at rest); the mover is idle afterwards.
TEST_F(CellHitTest, AKnockBackReportsHowFastItLanded) {
    LoadWith({}, Json::object());
    for (const bool bursting : {false, true}) {
        gp::ImpactMover* mover = TileAt({2, 2})->impactMover();
        ASSERT_NE(mover, nullptr);
        const engine::Vec3 from = TileAt({1, 2})->node().Position();
        float landed = -1, second = -1, anchorAtLanding = -1, destAtLanding = -1;
        bool busyAtLanding = false;
        mover->AddImpact(
            from, 2, nullptr,
            [&](float speed) {
                landed = speed;
                busyAtLanding = mover->isImpacted();
                destAtLanding = mover->dest().x;
                anchorAtLanding = TileAt({2, 2})->anchor()->LocalPosition().x;
            },
            bursting, 0);
        EXPECT_TRUE(mover->isImpacted());
        EXPECT_NEAR(mover->dest().x, 20.1f, 1e-3f);
        mover->AddImpact(from, 2, nullptr, [&](float speed) { second = speed; }, false, 0);
        EXPECT_FLOAT_EQ(second, 0) << "the busy mover lands the second push at once";
        ASSERT_TRUE(RunUntil([&] { return !mover->isImpacted(); }, 120));
        EXPECT_NEAR(landed, 20.1f / 0.2f, 1e-2f) << bursting;
        EXPECT_TRUE(busyAtLanding) << bursting;
        EXPECT_GT(destAtLanding, 20) << "the push is still kept when its landing is reported";
        EXPECT_NEAR(anchorAtLanding, bursting ? destAtLanding : 0, 1e-3f) << bursting;
        EXPECT_FLOAT_EQ(TileAt({2, 2})->anchor()->LocalPosition().x, 0);
        EXPECT_FLOAT_EQ(mover->dest().x, 0);
    }
}

std::shared_ptr<const engine::SkeletonData> LoadRig(const std::string& name) {
    std::ifstream in(std::string(MABREL_RIGS_DIR) + "/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    auto data = engine::SkeletonData::Parse(text.str());
    engine::AnimationLibrary::AddSkeleton(name, data);
    return data;
}

// Every clip the sweeps, the ribbons and the Specials ask of their cut-out effects is in its
// rig, and one played on a cell shows for its length, then goes back to the pool.
TEST_F(CellHitTest, TheCutOutEffectsHaveTheirClipsAndGoBackWhenPlayed) {
    auto sunglass = LoadRig("fx_sunglass"), cap = LoadRig("fx_cap"), vix = LoadRig("fx_vix");
    for (int c = -1; c <= 9; ++c)
        for (const char* axis : {"x", "y"}) {
            const std::string clip =
                std::string(gp::BoardTileBurstControl::StripeClipPrefix(static_cast<gp::Category>(c))) + axis;
            EXPECT_NE(sunglass->FindClip(clip), nullptr) << clip;
        }
    for (const char* clip : {"sunglass_cap_x", "sunglass_cap_y"}) EXPECT_NE(sunglass->FindClip(clip), nullptr) << clip;
    for (const char* clip : {"cap_effect", "cap_cap_effect", "cap_sun_effect", "rainbow_effect"})
        EXPECT_NE(cap->FindClip(clip), nullptr) << clip;
    for (const char* clip : {"vix_effect", "vix_block_effect_1", "vix_block_effect_2", "vix_block_effect_3"})
        EXPECT_NE(vix->FindClip(clip), nullptr) << clip;

    LoadWith({}, Json::object());
    gp::BoardTile* cell = TileAt({2, 2});
    cell->ShowBreakSpecialEff();
    const size_t ready = gp::BoardPool::ReadyCount("cap_effect");
    auto* effect = cell->anchor()->GetComponentInChildren<engine::SkeletonAnimation>();
    ASSERT_NE(effect, nullptr);
    engine::Node* shown = effect->GetNode();
    EXPECT_TRUE(shown->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(shown->LocalPosition().z, -82);
    // The board plays it through the skeleton effect component, at its sorting order 2.
    auto* player = shown->GetComponent<SpineEffect>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->SortingOrder(), gp::kBoardSortingOrder + 2);
    const float length = cap->FindClip("rainbow_effect")->duration;
    Frames(static_cast<int>(length * 60) - 3);
    EXPECT_EQ(gp::BoardPool::ReadyCount("cap_effect"), ready) << "still playing";
    Frames(6);
    EXPECT_EQ(gp::BoardPool::ReadyCount("cap_effect"), ready + 1) << "back in the pool";
    engine::AnimationLibrary::Clear();
}

// A cell's cut-out effect (a sweep's beams reach far past the board) draws only over the
// box of the cells the board shows, in the board's own frame: a rim of holes is left out.
TEST_F(CellHitTest, TheCutOutEffectsDrawInsideTheBoardsCells) {
    LoadRig("fx_cap");
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        engine::Rect box;
    };
    const std::vector<Case> cases = {
        {"full", kDiagonal, {-33.5f, -33.5f, 5 * 67.0f, 6 * 67.0f}},
        {"holes on the left and top",
         {"# # # # #", "# b y w r", "# r p b y", "# w r p b", "# y w r p", "# b y w r"},
         {67 - 33.5f, -33.5f, 4 * 67.0f, 5 * 67.0f}},
    };
    // The Special's flash on its cell, and the flash of two ribbons swapped together.
    const std::vector<std::pair<const char*, std::function<void()>>> flashes = {
        {"special", [this] { TileAt({2, 2})->ShowBreakSpecialEff(); }},
        {"ribbon pair",
         [this] {
             gp::Block* ribbon = BlockAt({2, 2});
             ribbon->SetFeature(gp::FeatureCategory::CombiRR);
             BlockAt({3, 2})->SetFeature(gp::FeatureCategory::Combi);
             board->SetBurstCombiRR(ribbon, nullptr, true);
         }},
    };
    for (const Case& c : cases)
        for (const auto& [flash, play] : flashes) {
            Load(c.rows, {});
            play();
            auto* effect = TileAt({2, 2})->anchor()->GetComponentInChildren<engine::SkeletonRenderer>();
            ASSERT_NE(effect, nullptr) << c.name << ", " << flash;
            EXPECT_EQ(effect->ClipFrame(), board->anchor()) << c.name << ", " << flash;
            const engine::Rect r = effect->ClipRect();
            EXPECT_FLOAT_EQ(r.x, c.box.x) << c.name << ", " << flash;
            EXPECT_FLOAT_EQ(r.y, c.box.y) << c.name << ", " << flash;
            EXPECT_FLOAT_EQ(r.width, c.box.width) << c.name << ", " << flash;
            EXPECT_FLOAT_EQ(r.height, c.box.height) << c.name << ", " << flash;
            Frames(120);
        }
    // The same pooled effect played by the board itself draws unclipped again.
    Frames(120);
    engine::Node* again = gp::PlaySkeletalEffect("cap_effect", "rainbow_effect", TileAt({2, 2})->anchor(), {0, 0, 0});
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->GetComponent<engine::SkeletonRenderer>()->HasClip());
    engine::AnimationLibrary::Clear();
}

}  // namespace
