#pragma once
// How the board draws: one sorting order for every board sprite (cells, outlines, blocks,
// bursts), ordered within it by depth (world z, nearer is more negative): outline behind
// the cell picture, the block picture in front of both, burst effects in front of blocks.
// Frames are found by sprite name in the shared atlases that the puzzle scene loads.

#include <string_view>

namespace engine {
class SpriteRenderer;
}

namespace game::puzzle {

constexpr int kBoardSortingOrder = 0;

// Shows a frame of the shared atlases on a sprite; false (drawing nothing) when no atlas has it.
bool ShowBoardFrame(engine::SpriteRenderer& sprite, std::string_view frame);

}  // namespace game::puzzle
