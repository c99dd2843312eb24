#pragma once
// One run of same-coloured blocks found by the board's match search.
// TODO(puzzle): the cell and block developer's match list replaces this one when it lands.

#include <list>

#include "engine/core/object.h"
#include "game/puzzle/board_types.h"

namespace game::puzzle {

class Block;

struct MatchList {
    Category _categoy = Category::None;  // spelt as the rules spell it
    FeatureCategory _feature = FeatureCategory::None;
    VXDirection _direction = VXDirection::None;
    std::list<engine::Ref<Block>> _lstBlock;
    engine::Ref<Block> _swapBlock;

    int matchCount() const { return static_cast<int>(_lstBlock.size()); }
    bool Contains(const engine::Ref<Block>& block) const;
    // East for a run in one column, North for a run in one row, else None.
    VXDirection verticalDirection() const;
};

}  // namespace game::puzzle
