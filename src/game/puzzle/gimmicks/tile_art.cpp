/*
 * Creates and finds the named child sprites of gimmicks and switches them between a board frame
 * and hidden. A missing sprite comes back as null, which the show and hide calls accept, so
 * callers can chain them without a test.
 */
#include "game/puzzle/gimmicks/tile_art.h"

#include "engine/core/node.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/board/board_draw.h"

namespace game::puzzle {

engine::SpriteRenderer* AddGimmickSprite(engine::Node& parent, const std::string& name, engine::Vec3 position) {
    engine::Node* node = parent.AddChild(name);
    node->SetLocalPosition(position);
    auto* sprite = node->AddComponent<engine::SpriteRenderer>();
    sprite->SetPixelsPerUnit(kGimmickPixelsPerUnit);
    sprite->SetSortingOrder(kBoardSortingOrder);
    sprite->SetEnabled(false);
    return sprite;
}

engine::SpriteRenderer* GimmickSprite(const engine::Node& root, std::string_view path) {
    engine::Node* node = root.Find(path);
    return node ? node->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void ShowGimmickFrame(engine::SpriteRenderer* sprite, std::string_view frame) {
    if (!sprite) return;
    // The enabled state is written on each call, so a frame that cannot be shown also takes down
    // the picture that was there before.
    sprite->SetEnabled(!frame.empty() && ShowBoardFrame(*sprite, frame));
}

void HideGimmickSprite(engine::SpriteRenderer* sprite) {
    if (sprite) sprite->SetEnabled(false);
}

}  // namespace game::puzzle
