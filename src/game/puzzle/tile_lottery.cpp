/*
 * Builds the lottery ticket pieces and their covers, and registers both with the board pool by
 * name. A piece's picture follows from its background type and colour, so each setter of such a
 * value ends by working the sprite out again. The cover is a separate feature of the same tile:
 * the piece finds it through the tile and reads its durability.
 */
#include "game/puzzle/tile_lottery.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/puzzle/board_pool.h"
#include "game/puzzle/cell.h"

namespace game::puzzle {

namespace {
// The constant exists for its initializer, which registers the names during static initialization.
const bool kRegistered = [] {
    BoardPool::Register("Lottery", [](engine::Node& root) { root.AddComponent<Lottery>(); });
    BoardPool::Register("LotteryCover", [](engine::Node& root) { root.AddComponent<LotteryCover>(); });
    BoardPool::Register("Burst_Lottery", [](engine::Node&) {});
    return true;
}();

// One drawing serves several directions by turning: Vertical, index 5, is piece 2 turned by -90.
// Rows must keep the order of LotteryBG, whose value is the index.
struct Piece {
    int number;  // of "block_loterry_back_{0:00}"
    float plateTurn, glowTurn, glowX;
    int glow;  // of "effect_block_loterry_back_{0:00}"
};
// East, West, South, North, Horizon, Vertical.
constexpr Piece kPieces[6] = {{1, 0, 0, -6, 1},    {3, 0, 180, 6, 1}, {1, -90, 0, -6, 1},
                              {3, -90, 180, 6, 1}, {2, 0, 0, 0, 2},   {2, -90, 0, 0, 2}};
}  // namespace

void Lottery::Initialize() {
    _tileType = TileType::UnBreakable;
    _flyType = "Lottery";
    _shapeType = LotteryShape::Heart;
    _color = LotteryColor::White;
    _isEnabled = true;
    UpdateLotterySprite();
}

int Lottery::x() const { return _tile ? _tile->x() : 0; }
int Lottery::y() const { return _tile ? _tile->y() : 0; }

void Lottery::SetBgType(LotteryBG v) {
    _bgType = v;
    UpdateLotterySprite();
}
void Lottery::SetShapeType(LotteryShape v) {
    _shapeType = v;
    UpdateLotterySprite();
}
void Lottery::SetColor(LotteryColor v) {
    _color = v;
    UpdateLotterySprite();
}

// Writes the fields directly so the sprite is built once, after all are set.
void Lottery::SetLotteryInfo(int group, LotteryBG bgType, LotteryColor color) {
    lotteryGroup = group;
    _bgType = bgType;
    _color = color;
    if (color == LotteryColor::White) _shapeType = LotteryShape::Club;
    if (color == LotteryColor::Yellow) _shapeType = LotteryShape::Heart;
    UpdateLotterySprite();
}

void Lottery::UpdateLotterySprite() {
    const int i = static_cast<int>(_bgType);
    // An out-of-range type keeps the previous sprite and turns.
    if (i < 0 || i > 5) return;
    const Piece& p = kPieces[i];
    _sprite = _color == LotteryColor::Yellow ? fmt::format("block_loterry_back_yellow_{:02}", p.number)
                                             : fmt::format("block_loterry_back_{:02}", p.number);
    _plateTurn = p.plateTurn;
    _glowTurn = p.glowTurn;
    _glowX = p.glowX;
    _glowSprite = fmt::format("effect_block_loterry_back_{:02}", p.glow);
}

// A cover worn to 0 no longer counts, though the hit that wore it is still leaving the cell
// (the goal recounts inside that hit).
bool Lottery::HasCover() const {
    const TileFeature* c = _tile ? _tile->GetTileFeature(TileProperty::LotteryCover) : nullptr;
    return c && c->durability >= 1;
}

void Lottery::ReturnObject() {
    if (_tile && _tile->featureControl()) _tile->featureControl()->RemoveLottery();
}

void LotteryCover::Initialize() {
    _tileType = TileType::Breakable;
    _flyType = "LotteryCover";
    SetDurability(1);
}

void LotteryCover::SetDurability(int v) {
    durability = v;
    // Durability 3 is stored as 3 but drawn as lv_02; at 0 the last picture stays.
    if (v >= 1) _sprite = fmt::format("block_loterry_lv_{:02}", std::clamp(v, 1, 2));
}

}  // namespace game::puzzle
