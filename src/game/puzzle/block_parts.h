#pragma once
// The block gimmick parts (number, bomb timer, foot, dice, cooler, bubble, star, sushi,
// switch, popcorn pot), as far as the block calls them.
//
// TODO(puzzle): the sushi part replaces its idle stand-in here.

#include <string>
#include <vector>

#include "game/puzzle/block_part.h"
#include "game/puzzle/block_switch.h"

namespace game::puzzle {

class SushiBlock : public BlockPart {
public:
    Category category = Category::None;
    int count = 0;
    int state = 0;
    void Init() {}
    bool BreakSushi() { return false; }
    bool isShowingEff() const { return false; }
};

}  // namespace game::puzzle

#include "game/puzzle/block_bomb.h"
#include "game/puzzle/block_dice.h"
#include "game/puzzle/block_number.h"
