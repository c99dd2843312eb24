/*
 * Keeps a block's colour, kind, cell link and fall offset in plain fields, with no picture or
 * sound. SetCategory passes the kind through SetFeature again, so one colour rule guards both
 * setters, while Initialize, Remove and MakeFeatureSpecial write the fields directly. Block and
 * cell point at each other, and SwapBlock and Remove update both sides of that link. StartFallFrom
 * sets the node's offset from the cell centre, and repeated StepMove calls then bring it back to
 * zero.
 */
#include "game/puzzle/block.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/engine.h"

#include "game/puzzle/cell.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/k_random.h"

namespace game::puzzle {

BoardTile* Block::tile() const { return _tile.Get(); }
void Block::SetTile(BoardTile* tile) { _tile = engine::Ref<BoardTile>(tile); }

void Block::SetCategory(Category c) {
    _category = c;
    // The kind already held may not suit the new colour, so it is checked again.
    SetFeature(_feature);
}

void Block::SetFeature(FeatureCategory f) {
    _feature = f;
    // The colour rule.
    if (_category == Category::Popcorn && !HasBits(_feature, FeatureCategory::Popcorn))
        _feature = FeatureCategory::Popcorn;
    if (_category == Category::Happiness) {
        const bool keeps = HasBits(_feature, FeatureCategory::Stripe) || _feature == FeatureCategory::Ribbon ||
                           _feature == FeatureCategory::Special || _feature == FeatureCategory::Sushi ||
                           _feature == FeatureCategory::Foot || _feature == FeatureCategory::Dice;
        if (!keeps) _feature = FeatureCategory::None;
    }
}

void Block::Initialize(BoardTile* parent) {
    SetTile(parent);
    _state = BlockState::None;
    _feature = FeatureCategory::None;
    _category = Category::None;
    _moving = false;
    _speed = 0;
    _prevDirection = _moveDirection = VXDirection::None;
    if (auto* board = GameUIControl::instance) board->RemoveEffect(this);
}

void Block::Remove() {
    _state = BlockState::None;
    _feature = FeatureCategory::None;
    _category = Category::None;
    _moving = false;
    // The cell may hold another block by now, so its pointer is cleared only while it still points
    // here.
    if (BoardTile* t = _tile.Get())
        if (t->block() == this) t->SetBlock(nullptr);
    _tile.Reset();
    if (auto* board = GameUIControl::instance) board->RemoveEffect(this);
    // TODO(puzzle): back to the pool under "Block"; destroyed until the pool exists.
    engine::Destroy(GetNode());
}

// Both blocks must already sit on a cell.
void Block::SwapBlock(Block* target) {
    BoardTile* mine = tile();
    BoardTile* theirs = target->tile();
    node().SetParent(&theirs->node(), true);
    target->node().SetParent(&mine->node(), true);
    mine->SetBlock(target);
    theirs->SetBlock(this);
    SetTile(theirs);
    target->SetTile(mine);
    std::swap(_x, target->_x);
    std::swap(_y, target->_y);
}

bool Block::MakeFeatureStripe(VXDirection direction, bool) {
    if (direction == VXDirection::Random) direction = static_cast<VXDirection>(KRandom::Range(0, 4));
    if (direction == VXDirection::East || direction == VXDirection::West)
        SetFeature(FeatureCategory::StripeEW);
    else if (direction == VXDirection::South || direction == VXDirection::North)
        SetFeature(FeatureCategory::StripeNS);
    else
        return false;
    // On a Popcorn block the colour rule puts the Popcorn kind back, so the stored kind is read
    // rather than success assumed.
    return HasBits(_feature, FeatureCategory::Stripe);
}

bool Block::MakeFeatureRibbon(bool) {
    SetFeature(FeatureCategory::Ribbon);
    return true;
}

bool Block::MakeFeatureSpecial(bool) {
    // SetFeature would give a Popcorn block its Popcorn kind again, so both fields are written
    // directly.
    _feature = FeatureCategory::Special;
    _category = Category::None;
    return true;
}

void Block::UpdateMission(bool) {
    // TODO(puzzle): the goal counts the block (MissionControl).
}

void Block::UpdateBrokenCategory() {
    if (VaildCategory()) ++GameUIControl::_arrBreakBlockCount[static_cast<int>(_category)];
}

void Block::SetBlockData(const nlohmann::ordered_json& record) {
    const std::string cat = record.at("Category").get<std::string>();
    auto c = cat == "Matchable" ? std::optional<Category>(Category::Popcorn) : ParseCategory(cat);
    if (!c) throw std::invalid_argument("unknown Category " + cat);
    // The colour goes in before the kind, so the rule judges the kind against the record's own
    // colour.
    SetCategory(*c);
    if (auto it = record.find("Feature"); it != record.end()) {
        auto f = ParseFeatureCategory(it->get<std::string>());
        if (!f) throw std::invalid_argument("unknown FeatureCategory");
        if (*f == FeatureCategory::Special)
            MakeFeatureSpecial(false);
        else
            SetFeature(*f);
    }
}

nlohmann::ordered_json Block::GetBlockData() const {
    nlohmann::ordered_json r;
    r["Category"] = std::string(Name(_category));
    if (_feature != FeatureCategory::None) r["Feature"] = std::string(Name(_feature));
    r["Bubbled"] = false;
    return r;
}

void Block::StartFallFrom(VXDirection from, float distance) {
    int dx = 0, dy = 0;
    GameUIControl::GetCoordinate(dx, dy, from);
    engine::Vec3 p = node().LocalPosition();
    // A zero distance keeps the offset the node already has; otherwise a step of (0, 1) with
    // distance 80 starts the block at (0, 80).
    if (distance > 0) p = engine::Vec3(dx * distance, dy * distance, 0);
    node().SetLocalPosition(p);
    _moving = p.x != 0 || p.y != 0;
    _state = _moving ? BlockState::Move : BlockState::None;
}

// Returns true for every step that moves the block, the landing one included, and false only once
// it rests at the centre. From rest at (0, 100) with 0.1 s steps, speed 400 moves it 40 to (0,
// 60), then speed 800 would cover 80, so it lands; the third call returns false and clears the
// speed.
bool Block::StepMove(float deltaTime) {
    engine::Vec3 p = node().LocalPosition();
    const float dist = std::sqrt(p.x * p.x + p.y * p.y);
    if (dist <= 0) {
        _moving = false;
        _speed = 0;
        _state = BlockState::None;
        return false;
    }
    _speed = std::min(kFallSpeed, _speed + kAcceleration * deltaTime);
    const float step = _speed * deltaTime;
    if (step >= dist) {
        node().SetLocalPosition(engine::Vec3(0, 0, p.z));
        _moving = false;
        _state = BlockState::None;
        return true;
    }
    node().SetLocalPosition(engine::Vec3(p.x - p.x / dist * step, p.y - p.y / dist * step, p.z));
    _moving = true;
    return true;
}

}  // namespace game::puzzle
