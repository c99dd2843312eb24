#pragma once
// The art and sounds of the puzzle scene, from the content bundles: the block, title and
// gadget atlases (added to the shared draw atlases and to the UI toolkit), the board's frame
// clips and the effect sounds. Loaded once per process on the first stage; what is missing
// is logged and drawn as nothing, so a stage still plays without art.

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/atlas.h"

namespace engine {
class AudioClip;
}

namespace game::puzzle_scene {

class PuzzleContent {
public:
    // Loads what is not loaded yet; true when the block atlas is there.
    static bool Load();
    // An effect sound by the board's name; each has a recipe of its own, a few old spellings
    // play the sound they stand for. Null when there is none.
    static std::shared_ptr<engine::AudioClip> Sound(std::string_view name);
    // The file a board sound name is played from ("wenah_7" -> "wenna_7").
    static std::string SoundFile(std::string_view name);
    // Forgets everything (tests that load other content).
    static void Clear();
};

}  // namespace game::puzzle_scene
