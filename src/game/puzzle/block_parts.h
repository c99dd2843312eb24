#pragma once
// The block gimmick parts (number, bomb timer, foot, dice, cooler, bubble, star, sushi,
// switch, popcorn pot), as far as the block calls them.
//
// TODO(puzzle): the sushi and switch parts replace their idle stand-ins here.

#include <string>
#include <vector>

#include "game/puzzle/block_part.h"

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
class SwitchBlock : public BlockPart {
public:
    SwitchState state = SwitchState::NORMAL;
    bool doNotMakeNeutral = false;
    bool isTriggered = false;
    void Init() {}
};

}  // namespace game::puzzle

#include "game/puzzle/block_bomb.h"
#include "game/puzzle/block_dice.h"
#include "game/puzzle/block_number.h"
