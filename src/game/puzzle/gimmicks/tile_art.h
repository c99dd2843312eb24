#pragma once
// Pictures of tile and block gimmicks: each gimmick's pooled object carries named child
// sprites (a rail's body, arrow and hole; a pinwheel's wings) that its class fills with
// frames of the board atlases by sprite name. Gimmick art is drawn 128 atlas pixels to a
// 67-unit cell, like the cell pictures.

#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Node;
class SpriteRenderer;
}  // namespace engine

namespace game::puzzle {

constexpr float kGimmickPixelsPerUnit = 128.0f / 67.0f;

// A child sprite `name` under `parent` at `position`, in the board's sorting order, hidden
// until a frame is shown on it.
engine::SpriteRenderer* AddGimmickSprite(engine::Node& parent, const std::string& name, engine::Vec3 position);
// The sprite at `path` under `root`, or null.
engine::SpriteRenderer* GimmickSprite(const engine::Node& root, std::string_view path);
// Shows `frame` on the sprite, or hides it for an empty name or a frame no atlas has; the
// sprite may be null (a template without that part).
void ShowGimmickFrame(engine::SpriteRenderer* sprite, std::string_view frame);
void HideGimmickSprite(engine::SpriteRenderer* sprite);

}  // namespace game::puzzle
