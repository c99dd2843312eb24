#pragma once
// The block gimmick parts (number, bomb timer, foot, dice, cooler, bubble, star, sushi,
// switch, popcorn pot), as far as the block calls them, and their enumerations.
//
// TODO(puzzle): the block gimmicks replace these idle parts; until then their templates
// are not in the pool, so no block carries a part and every make operation keeps only the
// kind.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/puzzle/block_sushi.h"
#include "game/puzzle/block_switch.h"
#include "game/puzzle/board_types.h"

namespace game::puzzle {

class Block;
class BoardTile;

enum class E_FOOT_STATE : int32_t { EMPTY = 0, FOOT = 1, COVERED = 2, RIBBON = 3 };
enum class E_FOOT_SET : int32_t { NONE = 0, EMPTY = 1, FOOT = 2 };
enum class E_POPCORNPOT_STAT : int32_t { EMPTY = 0, FILLED = 1, COVERED = 2, POP = 3 };

class BlockPart : public engine::Component {
public:
    void Clip(float, float, bool) {}
    void UnClip() {}
    void Remove() {}
};

class StarBlock : public BlockPart {
public:
    Category category = Category::None;
    Category preCategory = Category::None;
    void Init() {}
    void Play() {}
    Category ToogleCategory(BoardTile*) { return category; }
    void ShowBlink() {}
};
class BombTimer : public BlockPart {
public:
    int timer = 10;
    Category category = Category::None;
    Category prevCategory = Category::None;
    void Init() {}
    void ShowFeature(bool) {}
    Category ToogleCategory(BoardTile*) { return category; }
};
class DiceBlock : public BlockPart {
public:
    int durability = 6;
    void Init() {}
    void UpdateSprite() {}
    bool Burst() { return --durability < 1; }
};
class PopcornPot : public BlockPart {
public:
    E_POPCORNPOT_STAT stat = E_POPCORNPOT_STAT::EMPTY;
    void Init(E_POPCORNPOT_STAT s) { stat = s; }
    bool BurstPopcornPot() { return false; }
};
class Foot : public BlockPart {
public:
    E_FOOT_STATE state = E_FOOT_STATE::RIBBON;
    E_FOOT_SET setState = E_FOOT_SET::NONE;
    bool hasFoot = false;
    void Init(Block*) {}
    void UpdateHasFoot() {}
    bool Burst() { return true; }
};
class Cooler : public BlockPart {
public:
    VXDirection direction = VXDirection::South;
    int initTurn = 5;
    int remainTurn = 5;
    void Init(Block*) {}
    void ShowFeature(bool) {}
};
class NumberBlock : public BlockPart {
public:
    int state = 1;  // 0: disabled
    int number = 0;
    bool hideNumber = false;
    void SetNumber(Category, int n) { number = n; }
    void SetNumberData(const std::string&) {}
    std::string GetNumberData() const { return std::to_string(number); }
    bool HasNumber(int n) const { return number == n; }
    void RemoveNumber(int) {}
    int GetNumberCount() const { return 1; }
    bool CheckNumberLimit(int, std::vector<int>&) const { return true; }
    void ShowEnableNumberBlock() {}
    void ShowFeature(bool) {}
};
class Bubble : public BlockPart {
public:
    void Init() {}
};

}  // namespace game::puzzle
