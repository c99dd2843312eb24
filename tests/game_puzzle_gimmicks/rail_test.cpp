#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_burst_control.h"
#include "game/puzzle/gimmicks/tile_rail.h"
#include "game_ui/sound_log.h"
#include "gimmick_fixture.h"

using P = gp::TileProperty;
using D = gp::VXDirection;
using Json = nlohmann::ordered_json;

namespace {
Json Rail(const char* direction, int index = 0) {
    return {{"Property", "Rail"}, {"Direction", direction}, {"Index", index}};
}
}  // namespace

class RailTest : public GimmickTest {
protected:
    // The colours of the bottom row, left to right ('s' for the switch).
    std::string BottomRow() const {
        std::string row;
        for (int x = 0; x < board->BOARD_WIDTH; ++x) {
            const gp::Block* b = BlockAt({x, 0});
            row += !b                                            ? '.'
                   : b->feature() == gp::FeatureCategory::Switch ? 's'
                                                                 : "hpbnywr"[static_cast<int>(b->category())];
        }
        return row;
    }
    // A five-piece track along the bottom row running east, its last piece a dead end; the
    // stage draws only the first four colours, so the rail's yellows, whites and reds never
    // match what falls in.
    void LoadTrack(const std::vector<std::string>& rows, std::function<void(Json&)> edit = nullptr) {
        Json stage = WithFeatures(Stage(rows, 20, 4), {{{0, 0}, Rail("East")},
                                                       {{1, 0}, Rail("East")},
                                                       {{2, 0}, Rail("East")},
                                                       {{3, 0}, Rail("East")},
                                                       {{4, 0}, Rail("None")}});
        stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 500}}}}};
        if (edit) edit(stage);
        LoadStage(stage);
    }
};

// Every block of the open track steps one piece east at the turn's end; the last one sinks
// through the exit hole and comes up, as a copy, on the first piece.
TEST_F(RailTest, AnOpenTrackStepsEveryBlockAndWrapsTheLastThroughItsHoles) {
    LoadTrack({"n h n h n", "h b p n h", "p n b h p", "h p b n h", "y w r y w"});
    ASSERT_EQ(board->_lstRail.size(), 1u);
    const gp::RailInfo& track = *board->_lstRail[0];
    ASSERT_EQ(track.lstRail.size(), 5u);
    EXPECT_TRUE(track.lstRail[0]->isStart());
    EXPECT_TRUE(track.lstRail[4]->isEnd());
    EXPECT_FALSE(track.isClosed());
    EXPECT_EQ(track.lstRail[0]->holeSprite(), "block_rail_hole_02");
    EXPECT_EQ(track.lstRail[4]->holeSprite(), "block_rail_hole_01");
    EXPECT_EQ(track.lstRail[2]->bodySprite(), "block_rail_01");
    EXPECT_EQ(track.lstRail[4]->bodySprite(), "block_rail_04");
    gp::Block* last = BlockAt({4, 0});
    Swap({1, 3}, {2, 3});
    EXPECT_EQ(BottomRow(), "wywry");
    EXPECT_NE(BlockAt({0, 0}), last) << "a copy comes up through the entry hole";
    EXPECT_EQ(BlockAt({1, 0})->trans()->LocalPosition().x, 0) << "the slide ends on the cell's centre";
    // A second turn steps again: rails move once per turn, not once per cascade.
    EXPECT_TRUE(PlayHintedMove());
    EXPECT_EQ(BottomRow(), "ywywr");
}

// A match beside the switch turns it on at once (NORMAL -> NEUTRAL_REVERSED): the track
// stands still and shows no arrow; the next hit reverses it, and it runs back west.
TEST_F(RailTest, ASwitchHitByAMatchStopsThenReversesItsTrack) {
    LoadTrack({"n h n h n", "h b p n h", "p n b h p", "h p b n h", "y w . y w"}, [](Json& stage) {
        stage["MapData"][2 * 6]["Block"] = {{"Category", "None"}, {"Feature", "Switch"}, {"SwitchState", "NORMAL"}};
    });
    ASSERT_EQ(BottomRow(), "ywsyw");
    gp::SwitchBlock* lever = BlockAt({2, 0})->GetSwitch();
    ASSERT_NE(lever, nullptr);
    EXPECT_EQ(lever->leverSprite(), "block_rail_lever_blue");
    EXPECT_TRUE(board->_lstRail[0]->lstRail[2]->arrowShown());
    Swap({1, 3}, {2, 3});  // blue down column 2, onto the switch
    EXPECT_EQ(lever->state(), gp::SwitchState::NEUTRAL_REVERSED);
    EXPECT_EQ(lever->leverSprite(), "block_rail_lever_green");
    EXPECT_FALSE(lever->isTriggered());
    EXPECT_EQ(BottomRow(), "ywsyw") << "a neutral switch holds the track";
    EXPECT_FALSE(board->_lstRail[0]->lstRail[2]->arrowShown()) << "the switch's own piece";
    // The next hit: REVERSED, and the track runs west, the first piece's block sinking.
    TileAt({2, 0})->Burst(nullptr, false, false);
    EXPECT_EQ(lever->state(), gp::SwitchState::REVERSED);
    EXPECT_TRUE(PlayHintedMove());
    EXPECT_EQ(BottomRow(), "wsywy");
    EXPECT_TRUE(board->_lstRail[0]->isReversed());
    EXPECT_EQ(board->_lstRail[0]->lstRail[4]->holeSprite(), "block_rail_hole_02") << "the holes swap ends";
}

// A chain on one piece of a closed loop holds the whole loop; once a hit frees it the loop
// turns, the last piece's block onto the first piece with no hole.
TEST_F(RailTest, AChainJamsAClosedLoopUntilItBreaks) {
    Json stage = WithFeatures(Stage({"n h n h n", "h b p n h", "p n b h p", "y w p n h", "w y h b p"}, 20, 4),
                              {{{0, 0}, Rail("North")},
                               {{0, 1}, Rail("East")},
                               {{1, 1}, Rail("South")},
                               {{1, 0}, Rail("West")},
                               {{1, 0}, Chain()}});
    stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 500}}}}};
    LoadStage(stage);
    ASSERT_EQ(board->_lstRail.size(), 1u);
    EXPECT_EQ(board->_lstRail[0]->lstRail.size(), 4u);
    EXPECT_TRUE(board->_lstRail[0]->isClosed()) << "the loop comes back to its first piece";
    EXPECT_TRUE(board->_lstRail[0]->isJammed());
    auto loop = [&] {
        return std::string{"hpbnywr"[static_cast<int>(BlockAt({0, 0})->category())],
                           "hpbnywr"[static_cast<int>(BlockAt({0, 1})->category())],
                           "hpbnywr"[static_cast<int>(BlockAt({1, 1})->category())],
                           "hpbnywr"[static_cast<int>(BlockAt({1, 0})->category())]};
    };
    ASSERT_EQ(loop(), "wywy");
    Swap({3, 3}, {3, 4});
    EXPECT_EQ(loop(), "wywy") << "jammed";
    FC({1, 0})->RemoveChain();
    EXPECT_FALSE(board->_lstRail[0]->isJammed());
    EXPECT_TRUE(PlayHintedMove());
    EXPECT_EQ(loop(), "ywyw");
}

// Pieces chain by their next directions whatever the load order; two pieces pointing at one
// give it the lower direction as its previous one, and a pair pointing at each other is
// mended. The record keeps the direction and, on a track's ends, the hole index.
TEST_F(RailTest, PiecesChainAndTheirRecordsReadBack) {
    Load({". . .", ". . .", ". . ."}, {{{1, 1}, Rail("None", 3)},
                                       {{1, 0}, Rail("North")},
                                       {{0, 1}, Rail("East")},
                                       {{1, 2}, Rail("South")},
                                       {{2, 2}, Rail("West")},
                                       {{2, 1}, Rail("West", 5)}});
    auto* centre = Feature<gp::Rail>({1, 1}, "Rail");
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->prevDirection(), D::South) << "South beats West and North";
    // (2,1) points West at (1,1) too, but so does (0,1) East: still South, and (1,1) stays an end.
    EXPECT_TRUE(centre->isEnd());
    EXPECT_EQ(centre->bodySprite(), "block_rail_04");
    EXPECT_EQ(centre->bodyRotation(), 90);
    auto* corner = Feature<gp::Rail>({1, 2}, "Rail");
    EXPECT_EQ(corner->prevDirection(), D::East);
    EXPECT_EQ(corner->bodySprite(), "block_rail_03");
    const Json written = FC({1, 1})->GetFeatureData();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], (Json{{"Property", "Rail"}, {"Direction", "None"}, {"Index", 3}}));
    EXPECT_EQ(FC({1, 0})->GetFeatureData()[0]["Index"], 0);
    // {"Property": "Rail"} alone points South with hole index 0.
    gp::BoardTileFeatureControl* fc = FC({0, 0});
    fc->SetFeatureData(Json::array({{{"Property", "Rail"}}}));
    EXPECT_EQ(fc->GetTileFeature<gp::Rail>("Rail")->nextDirection(), D::South);
    EXPECT_EQ(fc->GetTileFeature<gp::Rail>("Rail")->holeIndex(), 0);
}

// A track whose last piece drops into another hole than the one its first piece came up from
// goes on at the first piece of that hole: the two make one chain. Without such a piece it
// ends there, and the other track is a chain of its own.
TEST_F(RailTest, ATrackGoesOnThroughItsExitHoleToTheStartOfTheSameHole) {
    for (const int secondHole : {2, 3}) {
        Load({". . .", ". . .", ". . .", ". . ."}, {{{0, 0}, Rail("East", 1)},
                                                    {{1, 0}, Rail("East")},
                                                    {{2, 0}, Rail("None", 2)},
                                                    {{0, 2}, Rail("East", secondHole)},
                                                    {{1, 2}, Rail("East")},
                                                    {{2, 2}, Rail("None", 1)}});
        std::vector<std::pair<int, int>> chains;
        for (const auto& info : board->_lstRail)
            for (const auto& rail : info->lstRail) chains.emplace_back(rail->tile()->x(), rail->tile()->y());
        const std::vector<std::pair<int, int>> all{{0, 0}, {1, 0}, {2, 0}, {0, 2}, {1, 2}, {2, 2}};
        EXPECT_EQ(chains, all) << secondHole;
        EXPECT_EQ(board->_lstRail.size(), secondHole == 2 ? 1u : 2u) << secondHole;
    }
}

// The turn-end step on a moving track and a chained one: each track is heard as it is
// stepped, then the slide sound, and the turn goes on only once the slides are done. A board
// without rails goes on at once, and a second call in the same turn moves nothing.
TEST_F(RailTest, TheRailStepSoundsEachTrackAndWaitsForTheSlides) {
    LoadTrack({"n h n h n", "h b p n h", "p n b h p", "h p b n h", "y w r y w"}, [](Json& stage) {
        stage = WithFeatures(stage, {{{0, 4}, Rail("East", 1)}, {{1, 4}, Rail("None", 1)}, {{1, 4}, Chain()}});
    });
    ASSERT_EQ(board->_lstRail.size(), 2u);
    ASSERT_TRUE(board->_lstRail[1]->isJammed());
    board->SetSkipRailProcess(false);
    board->SetSkipSwitchProcess(false);
    SoundLog sounds;
    std::vector<bool> reports;
    board->CheckMoveRail([&](bool moved) { reports.push_back(moved); });
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"sfx_gimmick_18", "sfx_gimmick_19", "sfx_019"}));
    Frames(33);  // 0.55 s: the slides are still running
    EXPECT_TRUE(reports.empty());
    Frames(6);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(BottomRow(), "wywry");

    board->CheckMoveRail([&](bool moved) { reports.push_back(moved); });
    EXPECT_EQ(reports, (std::vector<bool>{true, false})) << "once per turn";

    Load({"n h n", "h b p", "p n b"}, {});
    board->SetSkipRailProcess(false);
    board->CheckMoveRail([&](bool moved) { reports.push_back(moved); });
    EXPECT_EQ(reports, (std::vector<bool>{true, false, false})) << "no rails: in the same frame";
}
