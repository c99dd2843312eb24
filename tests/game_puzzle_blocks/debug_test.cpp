/*
 * Plays hinted moves on a 7 by 6 board until the stage ends; if the turn machine is found outside
 * Waiting_Swap, it prints the whole board, bursts one cell by hand and stops.
 */
#include "game_puzzle_board/board_fixture.h"
#include <iostream>
TEST_F(BoardTest, Debug) {
    auto stage = Stage({". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . ."}, 30);
    stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 6}}}}};
    LoadStage(stage);
    for (int move = 0; move < 40 && control->result == gp::StageResult::Playing; ++move) {
        // PlayHintedMove runs until the board settles or 6000 frames pass, so after a move any
        // other state here means the board did not settle within that limit.
        if (control->CurrentState() != gp::TurnState::Waiting_Swap) {
            std::cout << "move " << move << " state " << (int)control->CurrentState() << " burst " << gp::GameUIControl::burstCount()
                      << " eff " << gp::GameUIControl::effCount() << " effects " << board->hasEffect() << "\n";
            // Starts at y = 6, the entrance row above the six drawn ones, so the print reads top
            // first like the input.
            for (int y = board->BOARD_HEIGHT - 1; y >= 0; --y) {
                for (int x = 0; x < board->BOARD_WIDTH; ++x) {
                    auto* t = board->GetBoardTile(x, y);
                    auto* b = t ? t->block() : nullptr;
                    // A cell prints colour, feature, L if locked, state plus one, M if moving, T
                    // if CheckMoveBlock holds; an empty unlocked cell starts ".0 9".
                    std::cout << (b ? (char)('0' + (int)b->category()) : '.') << (b ? (int)b->feature() : 0) << (t && t->isLocked() ? "L" : " ") << (b ? (int)b->state()+1 : 9) << (b && b->isMoving() ? "M" : " ") << (t && t->CheckMoveBlock(0.016f) ? "T " : "  ");
                }
                std::cout << "\n";
            }
            auto* t = board->GetBoardTile(4, 3);
            std::cout << "breakable " << board->CheckBreakable(false) << " hashBurst " << board->_hashBurst.Count() << " justmade " << board->_hashBlockJustMade.Count() << " bc " << (t->burstControl()!=nullptr) << " blkbc " << (t->block()->burstControl()!=nullptr) << " breakable " << t->IsBreakable() << " cant " << t->CantBurst() << "\n";
            t->Burst(nullptr, true, false);
            std::cout << "after " << (t->block() != nullptr) << "\n";
            break;
        }
        ASSERT_TRUE(PlayHintedMove());
    }
}
