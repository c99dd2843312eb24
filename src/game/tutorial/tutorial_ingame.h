#pragma once
// The frame of every in-game lesson: the lessons that run on the board the first time the
// player enters certain normal or star stages. The manager starts the script for its stage
// (TutorialManager::OnEnterGame), and the whole lesson runs in its OnEnterGame hook:
//
//   1. the base hook, then the wait for the board (the turn controller exists);
//   2. board input off;
//   3. the lesson's steps: speeches of the guide with a portrait, guide pages, holes in the
//      darkening, copies of cells above it, block hints, forced swaps, pauses;
//   4. the closing sequence (overlay cleared, dialog closed, board input on, completion,
//      item buttons back), with or without the ready wait for the board.
//
// Most lessons are rows of steps (tutorial_ingame_lessons.cpp); the bonus-item lessons add
// their own item button and fly effect (tutorial_bonus_items.cpp).

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/tutorial/tutorial_task.h"

namespace game::puzzle {
class Block;
class BoardTile;
}  // namespace game::puzzle

// One step of a lesson. What a kind reads of the record is told beside it.
struct LessonStep {
    enum Kind {
        Speech,       // portrait, image, key, dim, button, depth: waits for the confirmation
        SpeechNow,    // the same shown at once, without waiting
        Hint,         // number: the colour whose blocks play their hint once
        ClearUI,      // the overlay's created objects go
        CloseDialog,  // the dialog window starts its close
        Guide,        // key: the page template; number, pages: page n of m
        Hole,         // at, key: a shaped hole of that texture at that offset
        HideHole,     // the hole and the darkening go
        Swap,         // cells[0], cells[1]: waits for that swap, in either order
        Pause,        // seconds
        Tiles,        // cells (and sweat): copies of those cells above the darkening
        Fish,         // number: the fish of every fishing hole jump that often
        Close,        // ready, hideHole, logReady: the closing sequence
    };
    Kind kind;
    std::string portrait, key, button;
    int image = 0, number = 0, pages = 1, depth = 1000;
    bool dim = false, sweat = false, ready = false, hideHole = false, logReady = false;
    engine::Vec2 at{0, 0};
    float seconds = 0;
    std::vector<engine::Vec2> cells;
};

class TutorialTaskInGame : public TutorialTask {
public:
    static void Describe(engine::Type<TutorialTaskInGame>& type);

    static constexpr int kLabelWidth = 500;  // passed by every lesson; the window uses 472
    static constexpr int kTileOrder = 1001;
    static constexpr double kBoardPoll = 0.1;
    // How long a lesson waits for the stage to lay out the cells it copies.
    static constexpr double kCellsWaitSeconds = 10;
    static constexpr float kSweatSeconds = 2.0f;

    engine::Routine DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) override;
    engine::Routine OnEnterWorld() override;
    engine::Routine OnEnterWorldComplete() override;
    engine::Routine OnEnterGame() override;

    // The lesson's steps after the frame's first two; empty for lessons written in code.
    virtual std::vector<LessonStep> Steps() const { return {}; }
    // A lesson written in code runs here instead of Steps().
    virtual engine::Routine Lesson();

    // Copies cells (column, row) above the darkening; with sweat their blocks sweat every
    // 2 s while the copies live. Cells outside the board are skipped.
    void CreateBoardTile(const std::vector<engine::Vec2>& cells, bool sweat = false);
    // Whether the board has laid out those cells with their blocks or the gimmicks that take
    // a block's place.
    static bool CellsLaidOut(const std::vector<engine::Vec2>& cells);

    // The overlay position of a world point seen by the board camera.
    static engine::Vec3 OverlayPosition(engine::Vec3 world);
    // Where a lesson's hole offset (written for a centred board) falls over our board, and
    // how large a board unit is there.
    static engine::Vec2 BoardHoleOffset(engine::Vec2 offset, float& scale);
    static inline const engine::Vec2 kReferenceCell{10, -6};
    // Whether swapping the blocks of two cells lines up three of a colour.
    static bool SwapMatches(engine::Vec2 a, engine::Vec2 b);

protected:
    engine::Routine RunSteps(std::vector<LessonStep> steps);
    engine::Routine RunStep(LessonStep step);
    engine::Routine Speech(int image, std::string key, std::string portrait, bool dim, std::string button = {},
                           int depth = 1000);
    void SpeechNow(int image, const std::string& key, const std::string& portrait, bool dim, const std::string& button);
    static void Portrait(const std::string& name);
    static void BlockHint(int category);
    static void CloseDialog();
    engine::Routine Closing(bool ready, bool hideHole, bool logReady);
    engine::Routine showBlockAni();
    static void BoardInput(bool on);
    static void UpdateButtonState(bool bDisable);

    std::vector<engine::Ref<game::puzzle::Block>> lstBlock;
    engine::RoutineHandle _sweatLoop;  // the copies' sweat, stopped when a lesson moves on
};

// ---- the lessons ----------------------------------------------------------------------------
// Each names its tutorial by its class; Steps() or Lesson() holds what differs.
#define MABREL_LESSON(NAME)                                                                 \
    class NAME : public TutorialTaskInGame {                                                \
    public:                                                                                 \
        static void Describe(engine::Type<NAME>& type) { type.Base<TutorialTaskInGame>(); } \
        std::vector<LessonStep> Steps() const override;                                     \
    };

class TutorialTaskInGame_Stage_1 : public TutorialTaskInGame {
public:
    static void Describe(engine::Type<TutorialTaskInGame_Stage_1>& type) { type.Base<TutorialTaskInGame>(); }
    engine::Routine Lesson() override;
};
MABREL_LESSON(TutorialTaskInGame_Stage_2)
MABREL_LESSON(TutorialTaskInGame_Stage_3)
MABREL_LESSON(TutorialTaskInGame_Stage_4)
MABREL_LESSON(TutorialTaskInGame_Stage_5)
MABREL_LESSON(TutorialTaskInGame_Stage_6)
MABREL_LESSON(TutorialTaskInGame_Stage_7)
MABREL_LESSON(TutorialTaskInGame_Stage_8)
MABREL_LESSON(TutorialTaskInGame_Stage_9)
MABREL_LESSON(TutorialTaskInGame_Stage_11)
MABREL_LESSON(TutorialTaskInGame_Stage_21)
MABREL_LESSON(TutorialTaskInGame_Stage_41)
MABREL_LESSON(TutorialTaskInGame_Stage_101)
MABREL_LESSON(TutorialTaskInGame_Stage_151)
MABREL_LESSON(TutorialTaskInGame_Stage_201)
MABREL_LESSON(TutorialTaskInGame_Stage_261)
MABREL_LESSON(TutorialTaskInGame_Stage_1121)
MABREL_LESSON(TutorialTaskInGame_Stage_1661)
MABREL_LESSON(TutorialTaskInGame_Stage_Foot)
MABREL_LESSON(TutorialTaskInGame_Stage_Dice)
MABREL_LESSON(TutorialTaskInGame_Stage_JewelBox)
// The twin of the stage-151 lesson that no trigger starts.
MABREL_LESSON(TutorialTaskInGame_Stage_61)
#undef MABREL_LESSON
