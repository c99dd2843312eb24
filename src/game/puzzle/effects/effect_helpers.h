#pragma once
// The helpers the board's effect objects are built from: a picture child in the board's
// sorting order, a clip played on a node (its clip player added on first use) with the
// clip's length, and a routine that waits while a clip plays. The clips are the effect
// clips of the art (effects.clips.json and the other clip files); without them (tests load
// none) a clip has length 0 and nothing moves, so every effect still ends on time.

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/puzzle/board/board_types.h"

namespace engine {
class Node;
class ClipPlayer;
class SpriteRenderer;
}  // namespace engine

namespace game::puzzle {

// Pixels of an effect drawing per board unit: a 96-pixel drawing covers one cell (67 units).
constexpr float kEffectPixelsPerUnit = 96.0f / 67.0f;

// Adds a child `name` at `position` showing `frame` (nothing when no atlas has it).
engine::SpriteRenderer* AddEffectPicture(engine::Node& parent, const std::string& name, std::string_view frame,
                                         engine::Vec3 position = {0, 0, 0}, float ppu = kEffectPixelsPerUnit);
// The clip player of a node, added when missing.
engine::ClipPlayer* EffectPlayer(engine::Node* node);
// Stops and plays `clip` on the node's player; the clip's length in seconds.
float PlayEffectClip(engine::Node* node, std::string_view clip);
// Draws every sprite of an effect at the board's sorting order plus `sortingOrder`.
void SetEffectSortingOrder(engine::Node* effect, int sortingOrder);
// Resumes once `player` no longer plays `clip` (at once when it is gone).
engine::Routine WhileClipPlays(engine::Ref<engine::ClipPlayer> player, std::string clip);
// A skeletal effect of the pool: takes `pool` under `parent` at `position`, plays the
// skeleton's `clip` once at `sortingOrder`, hides it at the end and gives it back under
// `pool`. Nothing happens for a template the pool does not know; a clip the rig lacks gives
// the object back at once. The effect draws unclipped; it is returned while it plays (null
// when it does not).
engine::Node* PlaySkeletalEffect(const std::string& pool, const std::string& clip, engine::Node* parent,
                                 engine::Vec3 position, int sortingOrder = 2);
// Registers the template of a skeletal effect: a node with the rig's skeleton and renderer.
void RegisterSkeletalEffect(const std::string& pool, const std::string& rig);
// Shows or hides a node (null is ignored).
void ShowNode(engine::Node* node, bool show);
// The colour word of the clips and pictures that go by colour ("Pink", "Blue", ...).
std::string_view ClipColorWord(Category category);
// The picture of `frame` in the player's language: the pictures that carry words are drawn once
// per language and named with the game's own language code ("imgTxt_ingame_stagefail_kr").
std::string WordFrame(std::string_view frame);

}  // namespace game::puzzle
