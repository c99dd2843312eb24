// Runs of happiness blocks make no special block: a four sweeps the lines across its run,
// a five bursts the whole board.
#include <map>
#include <numeric>

#include "gimmick_fixture.h"

namespace {

using P = gp::TileProperty;

// The coloured blocks the stage broke so far (happiness is counted apart).
int BrokenColours(const gp::GameUIControl& board) {
    std::map<std::string, int> map;
    board.SaveBreakBlockInfo(map);
    int n = 0;
    for (const char* key : {"PINK", "BLUE", "GREEN", "ORANGE", "WHITE", "RED"}) n += map[key];
    return n;
}

bool HasDust(gp::GameUIControl* board, Cell c) {
    gp::BoardTile* t = board->GetBoardTile(c.x, c.y);
    return t && t->HasTileFeature(P::Dust);
}

}  // namespace

TEST_F(GimmickTest, AHappinessFourInARowSweepsItsColumnsAndTheDustBesideThem) {
    // The swap brings a fourth happiness block into the bottom row, columns 1 to 4.
    Load({"w y p w b y p",  //
          ". p w n b . .",  //
          "p n y h n w b",  //
          "y h h p h n y"},
         {{{0, 2}, Dust()}, {{5, 2}, Dust()}, {{6, 2}, Dust()}});
    ASSERT_TRUE(HasDust(board, {0, 2}) && HasDust(board, {5, 2}) && HasDust(board, {6, 2}));
    Swap({3, 1}, {3, 0});
    // Every coloured block of columns 1 to 4 went (a plain run of four breaks no coloured one).
    EXPECT_GE(BrokenColours(*board), 12);
    // The dust of the columns next to the sweep is hit; the column beyond keeps its dust.
    EXPECT_FALSE(HasDust(board, {0, 2}));
    EXPECT_FALSE(HasDust(board, {5, 2}));
    EXPECT_TRUE(HasDust(board, {6, 2}));
}

TEST_F(GimmickTest, AHappinessFiveInARowBurstsTheWholeBoardAndMakesNoSpecial) {
    Load({"w y p w b y p",  //
          "b p w n y r n",  //
          "p n y h n w b",  //
          "y h h p h h n"},
         {});
    Swap({3, 1}, {3, 0});
    // All 23 coloured blocks of the board burst at once.
    EXPECT_GE(BrokenColours(*board), 23);
    EXPECT_TRUE(board->_lstBurstMaterial.empty());
}
