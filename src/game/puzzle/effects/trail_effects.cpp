// The gift-box and popcorn trails: their pool templates and flights.
#include "game/puzzle/effects/trail_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"

namespace game::puzzle {

using engine::Vec3;

namespace {

// The gift and popcorn trails take their own place on the cell, in front of the block they
// lift to -55: the line, the halo and the popcorn show over the block as it changes.
constexpr Vec3 kOnCell{0, 0, -60};
constexpr float kLineLength = 100;  // board units of the drawn line when its picture is missing

engine::SpriteRenderer* Picture(engine::Node& node, const char* frame) {
    auto* sprite = node.AddComponent<engine::SpriteRenderer>();
    sprite->SetSortingOrder(kBoardSortingOrder);
    ShowBoardFrame(*sprite, frame);
    return sprite;
}

const bool kRegistered = [] {
    // Gift box: a pivot on the target turned towards the box, whose line head slides in,
    // and a halo that flashes as the block changes.
    BoardPool::Register(GiftBoxTrailEff::kPool, [](engine::Node& root) {
        engine::Node* line = root.AddChild("Anchor_Line");
        engine::Node* head = line->AddChild("Sprite_Line");
        Picture(*head, "fx_trail");
        engine::Node* halo = root.AddChild("Halo");
        Picture(*halo, "fx_glow");
        halo->AddComponent<engine::ClipPlayer>();
        root.AddComponent<GiftBoxTrailEff>();
    });
    // Popcorn: the flying kernel under "Anchor", which the bounce clip hops and spins.
    BoardPool::Register(PopcornTrailEff::kPool, [](engine::Node& root) {
        root.AddComponent<engine::ClipPlayer>();
        engine::Node* anchor = root.AddChild("Anchor");
        Picture(*anchor->AddChild("Sprite"), "blk_popcorn");
        root.AddComponent<PopcornTrailEff>();
    });
    return true;
}();

// Slides a node's local position to the origin in a straight line.
engine::Routine SlideHome(engine::Ref<engine::Node> obj, float seconds) {
    const Vec3 from = obj ? obj->LocalPosition() : Vec3(0, 0, 0);
    for (float t = 0; t < seconds && obj; t += engine::Time::Delta()) {
        obj->SetLocalPosition(from * (1 - t / seconds));
        co_await engine::NextFrame();
    }
    if (obj) obj->SetLocalPosition(Vec3(0, 0, 0));
}

// Parents a trail to the cell of its target, at the given depth.
void PlaceOnCell(engine::Node& trail, Block* target, Vec3 place = kOnCell) {
    BoardTile* cell = target ? target->tile() : nullptr;
    if (cell && cell->anchor()) trail.SetParent(cell->anchor(), false);
    trail.SetLocalPosition(place);
    trail.SetLocalScale(1.0f);
}

void Leave(engine::Object* trail) {
    if (auto* board = GameUIControl::instance) board->RemoveEffect(trail);
}

}  // namespace

// ---- gift box --------------------------------------------------------------------------------------

void GiftBoxTrailEff::Awake() {
    _anchorLine = engine::Ref<engine::Node>(node().Find("Anchor_Line"));
    if (_anchorLine) _spriteLine = engine::Ref<engine::Node>(_anchorLine->Find("Sprite_Line"));
    if (engine::Node* halo = node().Find("Halo"))
        _animHalo = engine::Ref<engine::ClipPlayer>(halo->GetComponent<engine::ClipPlayer>());
}

void GiftBoxTrailEff::OnDisable() { Leave(this); }

float GiftBoxTrailEff::Duration(float distance) { return std::min(std::max(distance * 0.0033f + 0.1f, 0.1f), 0.4f); }

engine::Routine GiftBoxTrailEff::SetEquipEff(Block* target, Vec3 start, float distance, float angle) {
    _target = engine::Ref<Block>(target);
    _angle = angle;
    _duration = Duration(distance);
    if (engine::Node* halo = node().Find("Halo")) halo->SetActive(false);
    PlaceOnCell(node(), target);
    if (_anchorLine) {
        _anchorLine->SetActive(true);
        _anchorLine->SetLocalRotation(angle + 90);
    }
    if (_spriteLine) {
        _spriteLine->SetPosition(start);
        // Nothing is drawn yet: the line runs out of the box behind its head.
        _spriteLine->SetLocalScale(Vec3(0, 1, 1));
    }
    return _fly(_target);
}

// The head slides onto the block in a straight line; the line behind it reaches back to where
// it started (the picture stands on its head and runs back along its own x axis).
engine::Routine GiftBoxTrailEff::_slideHead() {
    engine::Ref<engine::Node> head = _spriteLine;
    if (!head) co_return;
    const Vec3 from = head->LocalPosition();
    const float distance = std::hypot(from.x, from.y);
    auto* picture = head->GetComponent<engine::SpriteRenderer>();
    const float drawn = picture && picture->LocalSize().x > 0 ? picture->LocalSize().x : kLineLength;
    for (float t = 0; t < _duration && head; t += engine::Time::Delta()) {
        const float k = t / _duration;
        head->SetLocalPosition(from * (1 - k));
        head->SetLocalScale(Vec3(distance * k / drawn, 1, 1));
        co_await engine::NextFrame();
    }
    if (!head) co_return;
    head->SetLocalPosition(Vec3(0, 0, 0));
    head->SetLocalScale(Vec3(distance / drawn, 1, 1));
}

engine::Routine GiftBoxTrailEff::_fly(engine::Ref<Block> target) {
    GameUIControl* board = GameUIControl::instance;
    if (board) board->AddEffect(this);
    co_await _slideHead();
    if (_anchorLine) _anchorLine->SetActive(false);
    if (engine::Node* halo = node().Find("Halo")) {
        halo->SetActive(true);
        if (_animHalo) {
            _animHalo->Play(kHaloClip);
            // The halo hides itself when its clip ends.
            StartRoutine([](engine::Ref<engine::Node> h, float seconds) -> engine::Routine {
                co_await engine::Seconds(seconds);
                if (h) h->SetActive(false);
            }(engine::Ref<engine::Node>(halo), _animHalo->Length(kHaloClip)));
        }
    }
    if (Block* b = target.Get(); b && b->tile() && GameUIControl::instance) GameUIControl::instance->SetGiftBoxType(b);
    co_await engine::Seconds(kHold);
    Leave(this);
}

// ---- popcorn -----------------------------------------------------------------------------------------

void PopcornTrailEff::Awake() {
    _anim = engine::Ref<engine::ClipPlayer>(node().GetComponent<engine::ClipPlayer>());
    _anchor = engine::Ref<engine::Node>(node().Find("Anchor"));
}

void PopcornTrailEff::OnDisable() { Leave(this); }

engine::Routine PopcornTrailEff::SetEquipEff(Block* target, float start_x, float start_y) {
    _target = engine::Ref<Block>(target);
    _duration = _anim ? _anim->Length(kBounceClip) : 0;
    PlaceOnCell(node(), target);
    if (_anchor) {
        _anchor->SetActive(true);
        _anchor->SetLocalPosition(Vec3(start_x, start_y, 0));
        engine::Log::Debug("PopcornTrailEff anchor = ({}, {}, 0)", start_x, start_y);
    }
    return _fly(_target);
}

engine::Routine PopcornTrailEff::_fly(engine::Ref<Block> target) {
    if (GameUIControl* board = GameUIControl::instance) board->AddEffect(this);
    if (_anim) _anim->Play(kBounceClip);
    co_await SlideHome(_anchor, _duration);
    if (_anchor) _anchor->SetActive(false);
    // The colour rule makes the block popcorn whatever its kind; a bubble stays around it.
    if (Block* b = target.Get(); b && b->tile()) {
        b->MakeFeaturePopcorn();
        if (b->spriteControl()) b->spriteControl()->ShowEquipItemAni();
    }
    Leave(this);
}

MABREL_COMPONENT(GiftBoxTrailEff)
MABREL_COMPONENT(PopcornTrailEff)

}  // namespace game::puzzle
