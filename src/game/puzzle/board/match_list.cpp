/*
 * Answers questions about one found run from its list of blocks: whether a given block belongs to
 * it, and which way it lies, judged by comparing the cells of neighbouring list entries.
 */
#include "game/puzzle/board/match_list.h"

#include "game/puzzle/blocks/block.h"

namespace game::puzzle {

Block* MatchList::swapBlock() const { return _swapBlock.Get(); }

bool MatchList::Contains(const engine::Ref<Block>& block) const {
    for (auto& b : _lstBlock)
        if (b == block) return true;
    return false;
}

VXDirection MatchList::verticalDirection() const {
    if (_lstBlock.size() < 3) return VXDirection::None;
    bool xVaries = false, yVaries = false;
    int px = 0, py = 0;
    bool first = true;
    for (auto& b : _lstBlock) {
        if (!b) continue;
        if (!first) {
            xVaries = xVaries || b->x() != px;
            yVaries = yVaries || b->y() != py;
        }
        px = b->x();
        py = b->y();
        first = false;
    }
    // Cells (2,1), (2,2), (2,3) differ in y alone and give East; a run bent across both axes gives
    // None.
    if (!xVaries && yVaries) return VXDirection::East;
    if (!yVaries && xVaries) return VXDirection::North;
    return VXDirection::None;
}

}  // namespace game::puzzle
