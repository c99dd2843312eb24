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
    // Decodes the stage's backdrop (a sheet of kBackdrops) on the reading threads, once the
    // stage is known and while it is laid out, so that the board's first frame only uploads it.
    // Asked as the board's scene starts, not in the town: what the town has in the context is
    // let go by then, and the two are never held together.
    static void Prepare(const std::string& backdrop);
    // Forgets everything (tests that load other content).
    static void Clear();
};

}  // namespace game::puzzle_scene
