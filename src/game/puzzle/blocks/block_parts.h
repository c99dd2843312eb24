#pragma once
// The block gimmick parts (number, bomb timer, foot, dice, cooler, bubble, star, sushi,
// switch, popcorn pot), as far as the block calls them.

#include <string>
#include <vector>

#include "game/puzzle/blocks/block_part.h"
#include "game/puzzle/blocks/block_sushi.h"
#include "game/puzzle/blocks/block_switch.h"

#include "game/puzzle/blocks/block_bomb.h"
#include "game/puzzle/blocks/block_dice.h"
#include "game/puzzle/blocks/block_number.h"
