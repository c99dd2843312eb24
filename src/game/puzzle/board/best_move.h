#pragma once
// The swap a goal-seeking player would make now, for the playtest bot and the hint tools.
//
//   if (auto move = FindBestMove(*GameUIControl::instance, GameControl::instance))
//       driver.Drag(move->from, move->to);   // cells (x, y), x from the left, y from the bottom
//
// Every legal swap of two neighbouring blocks is tried on the board and undone (nothing is
// drawn or spent): a swap that makes runs scores each block of them, a block of a colour the
// goal still wants far more, a special more; two specials swapped score above any run.
// None when no swap matches (the board is about to shuffle).
//
// `Weakest` is the careless player instead: the matching swap that brings the goal least
// (a plain run of three of a colour nobody wants, beside no gimmick, high on the board; a
// special made, set off or swapped only when nothing else matches), so a stage can be lost
// on purpose.

#include <optional>

namespace game::puzzle {

class GameUIControl;
class GameControl;

struct BestMove {
    struct Cell {
        int x, y;
    };
    Cell from, to;
    int score = 0;
};

enum class MoveChoice { Best, Weakest };

std::optional<BestMove> FindBestMove(GameUIControl& board, const GameControl* control,
                                     MoveChoice choice = MoveChoice::Best);

}  // namespace game::puzzle
