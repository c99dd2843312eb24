#pragma once
// The art of the puzzle scene, from the content bundles: the block, title and gadget atlases
// (added to the shared draw atlases and to the UI toolkit) and the board's frame clips (its
// sounds are the sound manager's). Loaded once per process on the first stage; what is missing
// is logged and drawn as nothing, so a stage still plays without art.

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/atlas.h"

namespace game::puzzle_scene {

class PuzzleContent {
public:
    // Loads what is not loaded yet; true when the block atlas is there.
    static bool Load();
    // Forgets everything (tests that load other content).
    static void Clear();
};

}  // namespace game::puzzle_scene
