#pragma once
// The base of the block gimmick parts and their shared enumerations.
//
// A part is a pooled object hung under its block (most under the sprite anchor) and kept
// in the block's part container under its template name. While the block crosses the
// board's top edge the block clips its parts: `Clip(isShowing, ypos, scale)` with the
// block's height above its cell, `UnClip()` once it is inside.

#include <algorithm>
#include <cstdint>

#include "engine/core/component.h"
#include "game/puzzle/board/board_types.h"

namespace game::puzzle {

class Block;
class BoardTile;

enum class SwitchState : int32_t { NONE = 0, NEUTRAL = 1, NORMAL = 2, NEUTRAL_REVERSED = 3, REVERSED = 4, MAX = 5 };
enum class E_FOOT_STATE : int32_t { EMPTY = 0, FOOT = 1, COVERED = 2, RIBBON = 3, MAX = 4 };
enum class E_FOOT_SET : int32_t { NONE = 0, EMPTY = 1, FOOT = 2 };
enum class E_POPCORNPOT_STAT : int32_t { EMPTY = 0, FILLED = 1, COVERED = 2, POP = 3 };

class BlockPart : public engine::Component {
public:
    // Half a cell: the height over which a part fades in as its block enters the board.
    static constexpr float kClipHeight = 33.5f;
    // The shown share of a part at `ypos` above its cell: 1 inside, 0 half a cell out.
    static float ClipAlpha(bool isShowing, float ypos) {
        const float a = std::clamp((kClipHeight - ypos) / kClipHeight, 0.0f, 1.0f);
        return isShowing ? a : 1 - a;
    }

    void Clip(bool, float, float) {}
    void UnClip() {}
    void Remove() {}
};

}  // namespace game::puzzle
