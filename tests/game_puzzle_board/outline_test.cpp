// The board's outline on drawn shapes: which of the twelve pieces each cell shows, and how
// the edges are placed and stretched by the kinds of their ends.
#include "board_fixture.h"
#include "engine/ui/ui_root.h"
#include "game/puzzle/cell/cell_outline.h"

namespace {

using O = gp::BoardTileOutLine;

std::vector<int> Shown(gp::BoardTile* t) {
    std::vector<int> shown;
    for (int p = 0; p < O::kPieces; ++p)
        if (t->outline()->IsPieceShown(p)) shown.push_back(p);
    return shown;
}

// Rows top first; the entrances above them are out of the area.
class OutlineTest : public BoardTest {};

TEST_F(OutlineTest, PiecesFollowTheShapeOfTheArea) {
    Load({"# # # # #", "# b # y #", "# # # p #", "p b y w #", "y w r b #"});
    // An isolated cell: four outer corners and four edges, the east one shorter.
    gp::BoardTile* alone = board->GetBoardTile(1, 3);
    EXPECT_EQ(Shown(alone),
              (std::vector<int>{O::LBOut, O::RBOut, O::LTOut, O::RTOut, O::TOut, O::BOut, O::ROut, O::LOut}));
    for (int edge : {O::TOut, O::BOut, O::LOut}) EXPECT_FLOAT_EQ(alone->outline()->EdgeLength(edge), 1.53f);
    EXPECT_FLOAT_EQ(alone->outline()->EdgeLength(O::ROut), 1.335f);
    // A cell inside the area on all eight sides would show nothing; (1, 1) has its north open.
    gp::BoardTile* inner = board->GetBoardTile(1, 1);
    EXPECT_EQ(Shown(inner), std::vector<int>{O::TOut});
    EXPECT_FLOAT_EQ(inner->outline()->EdgeLength(O::TOut), 2.83f);  // open at both ends
    // A hole with area to its south and east (the notch under (3, 3)): only its inner corner.
    EXPECT_EQ(Shown(board->GetBoardTile(2, 2)), std::vector<int>{O::RBIn});
    // The top edge of (2, 1) runs west open and meets that inner corner diagonally in the east.
    gp::BoardTile* below = board->GetBoardTile(2, 1);
    EXPECT_FLOAT_EQ(below->outline()->EdgeOffset(O::TOut), -11);
    EXPECT_FLOAT_EQ(below->outline()->EdgeLength(O::TOut), 1.85f);
    // The west edge of (3, 2) runs on north into (3, 3)'s and stops short in the south,
    // where the area's diagonal (2, 1) takes over.
    gp::BoardTile* neck = board->GetBoardTile(3, 2);
    EXPECT_FALSE(neck->outline()->IsPieceShown(O::LTOut));
    EXPECT_FLOAT_EQ(neck->outline()->EdgeOffset(O::LOut), 11);
    EXPECT_FLOAT_EQ(neck->outline()->EdgeLength(O::LOut), 1.85f);
    // (3, 3) on top of it: a corner in the north-west, open towards the south.
    gp::BoardTile* head = board->GetBoardTile(3, 3);
    EXPECT_TRUE(head->outline()->IsPieceShown(O::LTOut));
    EXPECT_FLOAT_EQ(head->outline()->EdgeOffset(O::LOut), -7.8f);
    EXPECT_FLOAT_EQ(head->outline()->EdgeLength(O::LOut), 2.17f);
    // A bottom corner cell: outer corner south-west, edges corner-open.
    gp::BoardTile* foot = board->GetBoardTile(0, 0);
    EXPECT_TRUE(foot->outline()->IsPieceShown(O::LBOut));
    EXPECT_FLOAT_EQ(foot->outline()->EdgeOffset(O::BOut), 7.7f);
    EXPECT_FLOAT_EQ(foot->outline()->EdgeLength(O::BOut), 2.17f);
}

// Where an edge's drawn strip starts and ends along its side (x for the top and bottom edges,
// y for the side ones), from its piece's place and drawn length.
std::pair<float, float> Span(gp::BoardTile* t, int edge, const char* name) {
    const engine::Node* piece = t->GetNode()->Find(std::string("BoardTileOutline/") + name);
    const float centre = edge == O::TOut || edge == O::BOut ? piece->LocalPosition().x : piece->LocalPosition().y;
    const float half = t->outline()->DrawnLength(edge) / 2;
    return {centre - half, centre + half};
}

// No seam shows where an edge meets a corner piece or runs on into its neighbour's edge,
// whatever the table's lengths (the east edge between two corners is the shortest); an end
// at a diagonal neighbour stays where the table puts it, at that neighbour's inner corner.
TEST_F(OutlineTest, EdgesCloseOnTheirNeighbours) {
    Load({"# # # # #", "# b # y #", "# # # p #", "p b y w #", "y w r b #"});
    constexpr float kCornerArm = 17.5f, kSide = 33.5f;  // a corner's straight arm, the cell's side
    gp::BoardTile* alone = board->GetBoardTile(1, 3);
    for (auto [edge, name] : {std::pair{O::TOut, "TOut"}, {O::BOut, "BOut"}, {O::LOut, "LOut"}, {O::ROut, "ROut"}}) {
        const auto [low, high] = Span(alone, edge, name);
        EXPECT_LT(low, -kCornerArm) << name;
        EXPECT_GT(high, kCornerArm) << name;
    }
    // (2, 1)'s top edge: open in the west, diagonal in the east.
    auto [low, high] = Span(board->GetBoardTile(2, 1), O::TOut, "TOut");
    EXPECT_LT(low, -kSide);
    EXPECT_NEAR(high, -11 + 1.85f * O::kEdgeUnit / 2, 1e-4);
    // (3, 2)'s west edge: open in the north, diagonal in the south; (3, 3)'s: corner, open.
    std::tie(low, high) = Span(board->GetBoardTile(3, 2), O::LOut, "LOut");
    EXPECT_GT(high, kSide);
    EXPECT_NEAR(low, 11 - 1.85f * O::kEdgeUnit / 2, 1e-4);
    std::tie(low, high) = Span(board->GetBoardTile(3, 3), O::LOut, "LOut");
    EXPECT_GT(high, kCornerArm);
    EXPECT_LT(low, -kSide);
    // Open at both ends, the edges of two neighbours overlap.
    std::tie(low, high) = Span(board->GetBoardTile(1, 1), O::TOut, "TOut");
    EXPECT_LT(low, -kSide);
    EXPECT_GT(high, kSide);
}

// The board shrinks to stay above the screen's bottom safe-area inset, which comes from the
// engine's safe-area rectangle (its y, in pixels), with 60 pixels of margin once there is one.
TEST_F(OutlineTest, BoardFitsAboveTheBottomInset) {
    Load({"p b y", "y w r"});
    struct Case {
        float inset, scale;
    };
    for (const Case& c : {Case{0, 1}, Case{40, (603 - 50) / 603.0f}, Case{0, 1}}) {
        engine::UIRoot::SetSafeArea({0, c.inset, 1136, 640 - c.inset});
        board->UpdateBoundary();
        const engine::Vec3 scale = board->anchor()->Parent()->LocalScale();
        EXPECT_NEAR(scale.x, c.scale, 1e-5) << "inset " << c.inset;
        EXPECT_NEAR(scale.y, c.scale, 1e-5) << "inset " << c.inset;
        EXPECT_EQ(scale.z, 1);
    }
}

}  // namespace
