#pragma once
// Fills the board's item and character slots from the player state, the stage session and
// the server for the life of the puzzle scene, and sets up the character panels of a stage.

namespace engine {
class Node;
}
namespace game::puzzle {
class GameUIControl;
}

namespace game::puzzle_scene {

struct StageItemHooks {
    static void Install();
    static void Uninstall();
    // The puzzle and mini characters of the stage about to start (`stageType` a ZELT_StageType).
    static void InitCharacters(int stageType);
    // Binds the bottom board's character panels: slots 1-5 and the used-count goals of the
    // successive-victories challenge, slot 6 otherwise.
    static void InitCharacterPanels(engine::Node* puzzlePanel, engine::Node* miniPanel, int stageType);
    // Copies the open flags the start popup set for the events that ride on play into the
    // board's slots, before the board's set-up chooses its event panel, and hands the
    // new-year lottery's flag and point, which the board read from its push, back to the
    // event's state for the pause and continue notes.
    static void SyncEventFlags();
    // A tower floor takes the tower's extra moves a floor, as the tower screen last heard them.
    static void SyncTowerMoves(puzzle::GameUIControl* board);
};

}  // namespace game::puzzle_scene
