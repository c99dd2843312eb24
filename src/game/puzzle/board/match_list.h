#pragma once
// Records of a found match.
//
// MatchList is one run of same-coloured blocks from the board's match search: its colour,
// the special it earns (None for three, Stripe for four, Special for five in a row,
// Ribbon for two merged runs), the stripe direction, its blocks in search order and the
// block where merged runs cross. MatchedBlockInfo holds the board positions of the two
// blocks of a swap that matched (the tutorials compare them with the swap they wait for).

#include <list>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/puzzle/board/board_types.h"

namespace game::puzzle {

class Block;

struct MatchList {
    Category _categoy = Category::None;  // the run's colour (spelt as the rules spell it)
    FeatureCategory _feature = FeatureCategory::None;
    VXDirection _direction = VXDirection::None;
    std::list<engine::Ref<Block>> _lstBlock;
    engine::Ref<Block> _swapBlock;

    Category category() const { return _categoy; }
    // The block where merged runs cross, or null.
    Block* swapBlock() const;
    int matchCount() const { return static_cast<int>(_lstBlock.size()); }
    bool Contains(const engine::Ref<Block>& block) const;
    // East for a run in one column, North for a run in one row, else None (also below three).
    VXDirection verticalDirection() const;
};

// A swap by the board cells of its two blocks (column x, row y).
struct MatchedBlockInfo {
    engine::Vec2 firstBlockPos{0, 0};
    engine::Vec2 secondBlockPos{0, 0};
};

}  // namespace game::puzzle
