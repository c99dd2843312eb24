/*
 * Implements a board cell and the mover that pushes its contents away from a nearby impact. A cell
 * comes from a pooled template, looks up its child nodes and controls in Awake, then gets its
 * index, state and block from the set-up methods or from a JSON record. The state decides the
 * picture and, together with the state of the feeding neighbour, the clip state that SetBlockClip
 * applies to the block. Neighbours are found through the shared board instance, and gimmick
 * questions are forwarded to the feature control. Impacts add up in one shared target, which a
 * single routine plays out and back.
 */
#include "game/puzzle/cell/cell.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/time.h"

#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_parts.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell_burst_control.h"
#include "game/puzzle/cell/cell_outline.h"
#include "game/puzzle/cell/cell_parts.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_mole.h"

namespace game::puzzle {

namespace {

// A 128-pixel cell picture covers its 67-unit cell exactly.
constexpr float kTilePixelsPerUnit = 128.0f / 67.0f;

// The cell template: a picture, an anchor for blocks and gimmicks, the three controls.
const bool kRegistered = [] {
    // Registration runs while the program's static objects are initialised, as a side effect of
    // setting kRegistered. BoardTile is added last, after the nodes and controls that its Awake
    // looks up.
    BoardPool::Register("BoardTile", [](engine::Node& root) {
        engine::Node* sprite = root.AddChild("Sprite");
        auto* picture = sprite->AddComponent<engine::SpriteRenderer>();
        picture->SetPixelsPerUnit(kTilePixelsPerUnit);
        picture->SetSortingOrder(kBoardSortingOrder);
        BoardTileOutLine::Build(root);
        engine::Node* anchor = root.AddChild("Anchor");
        // SetHighlight(false) writes the same depth of -5 back, so the two values have to change
        // together.
        anchor->SetLocalPosition(engine::Vec3(0, 0, -5));
        root.AddComponent<BoardTileBurstControl>();
        root.AddComponent<BoardTileFeatureControl>();
        root.AddComponent<ImpactMover>();
        root.AddComponent<BoardTile>();
    });
    return true;
}();

// A missing key gives the fallback, but a key that is present with an unknown name throws, so a
// misspelt record is not quietly read as the default.
template <class E>
E ParseOr(const nlohmann::ordered_json& r, const char* key, E fallback, std::optional<E> (*parse)(std::string_view)) {
    auto it = r.find(key);
    if (it == r.end()) return fallback;
    auto v = parse(it->get<std::string>());
    if (!v) throw std::invalid_argument(std::string("unknown ") + key);
    return *v;
}

}  // namespace

void BoardTile::Awake() {
    _sprite = node().Find("Sprite");
    _anchor = node().Find("Anchor");
    // Without an anchor node the cell itself becomes the parent of its blocks. SetHighlight tests
    // for this case so that it does not shift the whole cell.
    if (!_anchor) _anchor = GetNode();
    _burstControl = node().GetComponent<BoardTileBurstControl>();
    _featureControl = node().GetComponent<BoardTileFeatureControl>();
    _impactMover = node().GetComponent<ImpactMover>();
    _trans = GetNode();
    if (engine::Node* n = node().Find("BoardTileOutline")) _outline = n->GetComponent<BoardTileOutLine>();
}

// Clearing the control pointers turns later forwarding calls into no-ops, because those methods
// test for null. The block reference is dropped without calling Remove on the block.
void BoardTile::OnDestroy() {
    _block.Reset();
    _burstControl = nullptr;
    _featureControl = nullptr;
    _impactMover = nullptr;
    _outline = nullptr;
    _trans = nullptr;
}

Block* BoardTile::block() const { return _block.Get(); }
// The previous block is not removed, only no longer referenced; null empties the cell.
void BoardTile::SetBlock(Block* block) { _block = engine::Ref<Block>(block); }

// The clip state is worked out from the feeding neighbour as it is at this moment. A later change
// of that neighbour or of the reverse direction needs another SetClipInfo call.
void BoardTile::SetState(TileState s) {
    _state = s;
    UpdateStateUI();
    SetClipInfo();
}

// ---- set-up and reset ------------------------------------------------------------------------

void BoardTile::Initialize() {
    // The index, both directions and the speed are not reset here and carry over until they are
    // set again.
    RemoveBlock();
    if (_burstControl) _burstControl->Initialize();
    if (_featureControl) _featureControl->Initialize();
    _state = TileState::None;
    _clipState = ClipState::None;
    _startState = StartState::None;
    _isLocked = false;
    _isMoleOut = false;
    _skipBlockEff = false;
    _isFrozen = false;
    _spriteShown = false;
    if (_sprite) _sprite->SetActive(false);
}

// Leaves the state at None without refreshing the picture; the Equip methods that call this set a
// new state straight after. The start state, the lock and the mole flag are kept.
void BoardTile::RemoveAll() {
    RemoveBlock();
    if (_burstControl) _burstControl->RemoveAllChild();
    if (_featureControl) _featureControl->RemoveAllChild();
    _isFrozen = false;
    _state = TileState::None;
    _clipState = ClipState::None;
}

void BoardTile::RemoveBlock() {
    // The block is removed while the reference still points to it; on an empty cell this does
    // nothing.
    if (Block* b = block()) b->Remove();
    _block.Reset();
}

// An occupied cell keeps its block and the category is ignored. If the pool yields no block, the
// cell stays empty, so callers have to test block() afterwards.
void BoardTile::AddBlock(Category category) {
    if (block()) return;
    engine::Node* obj = BoardPool::Take("Block", _anchor);
    Block* b = obj ? obj->GetComponent<Block>() : nullptr;
    if (!b) return;
    // Stored before Initialize runs, so block() already answers the new block if anything asks the
    // cell during its set-up.
    _block = engine::Ref<Block>(b);
    b->Initialize(this);
    b->SetIndex(_x, _y);
    b->SetCategory(category);
}

// Index (2, 3) gives the local position (134, 201).
void BoardTile::SetPosition() { node().SetLocalPosition(engine::Vec3(BASE_POS_X * _x, BASE_POS_Y * _y, 0)); }

// ---- state ---------------------------------------------------------------------------------------

void BoardTile::UpdateStateUI() {
    // The picture shows for exactly Normal, not for combined states. Its shade follows the parity
    // of x + y: (3, 4) sums to 7 and is light, (4, 4) sums to 8 and is dark.
    _spriteShown = _state == TileState::Normal;
    if (!_sprite) return;
    _sprite->SetActive(_spriteShown);
    // A checker of light and dark cells.
    if (auto* picture = _sprite->GetComponent<engine::SpriteRenderer>())
        ShowBoardFrame(*picture, (_x + _y) % 2 == 0 ? "board_tile_dark" : "board_tile_light");
}

void BoardTile::SetClipInfo() {
    // These are exact comparisons, so an entrance that also carries the Exit flag is not hidden
    // here but falls through to the Clip branch.
    if (_state == TileState::Empty || _state == TileState::Enterance) {
        _clipState = ClipState::Hide;
    } else if (_state == TileState::Passage || HasState(_state, TileState::Exit)) {
        _clipState = ClipState::Clip;
    } else if (_state == TileState::Normal) {
        // With no reverse direction set, GetBoardTile answers this cell itself, which is Normal,
        // so the result is ClipState::None. A cell fed by an entrance or a passage clips the block
        // coming in.
        const BoardTile* feeder = GetBoardTile(_reverseDirection);
        _clipState =
            feeder && (HasState(feeder->state(), TileState::Enterance) || feeder->state() == TileState::Passage)
                ? ClipState::Clip
                : ClipState::None;
    } else {
        _clipState = ClipState::None;
    }
}

// On a board 9 high, row 0 becomes Empty, row 8 an entrance and rows 1 to 7 Normal; without a
// board the top row is taken as 10. The state is written directly, so the clip state is not
// recomputed here.
void BoardTile::InitTileState() {
    auto* board = GameUIControl::instance;
    const int top = board ? board->BOARD_HEIGHT - 1 : 10;
    _state = _y == 0 ? TileState::Empty : (_y == top ? TileState::Enterance : TileState::Normal);
    UpdateStateUI();
}

// In the bottom row the even columns become Empty and the odd ones stay Normal; there is no
// entrance row.
void BoardTile::InitTutorialTileState() {
    _state = _y == 0 && _x % 2 == 0 ? TileState::Empty : TileState::Normal;
    UpdateStateUI();
}

void BoardTile::EquipEntrance() {
    // An exit keeps its contents and its flag, so it ends up as both exit and entrance. Other
    // cells are emptied first, which sets the state to None and keeps old flags out of the OR
    // below.
    if (!HasState(_state, TileState::Exit)) RemoveAll();
    _state = static_cast<TileState>(static_cast<int>(_state) | static_cast<int>(TileState::Enterance));
    UpdateStateUI();
    SetClipInfo();
}

void BoardTile::EquipPassage() {
    // RemoveAll has to come first: it resets the state to None and would wipe the one set below.
    RemoveAll();
    SetState(TileState::Passage);
}
void BoardTile::EquipEmpty() {
    RemoveAll();
    SetState(TileState::Empty);
}
void BoardTile::EquipNormal() {
    RemoveAll();
    SetState(TileState::Normal);
}

void BoardTile::EquipBlock(Category category) {
    if (_state != TileState::Normal) return;
    Block* b = block();
    if (!b) {
        AddBlock(category);
        return;
    }
    // The present block is reused instead of swapped for a pooled one, so its feature, children
    // and hidden flag are cleared before it takes the new category.
    b->SetFeature(FeatureCategory::None);
    b->RemoveAllChild();
    b->SetIsBlockHidden(false);
    b->SetCategory(category);
}

// ---- record ----------------------------------------------------------------------------------------

void BoardTile::SetTileData(const Json& record) {
    // State, X and Y are required, and at() throws when one is missing. StartState and Direction
    // fall back to defaults, and a record without TileFeature or Block leaves that part of the
    // cell untouched.
    auto state = ParseTileState(record.at("State").get<std::string>());
    if (!state) throw std::invalid_argument("unknown State");
    SetState(*state);
    _x = record.at("X").get<int>();
    _y = record.at("Y").get<int>();
    _startState = ParseOr(record, "StartState", StartState::None, &ParseStartState);
    _moveDirection = ParseOr(record, "Direction", VXDirection::South, &ParseDirection);
    if (auto it = record.find("TileFeature"); it != record.end() && _featureControl) _featureControl->SetTileData(*it);
    if (auto it = record.find("Block"); it != record.end()) {
        // Random is a placeholder until SetBlockData applies the record. If the cell already holds
        // a block, AddBlock does nothing and the data goes into that block.
        AddBlock(Category::Random);
        if (Block* b = block()) b->SetBlockData(*it);
    }
}

BoardTile::Json BoardTile::GetTileData() const {
    Json r = Json::object();
    r["X"] = _x;
    r["Y"] = _y;
    r["State"] = std::string(Name(_state));
    r["StartState"] = std::string(Name(_startState));
    r["Direction"] = std::string(Name(_moveDirection));
    r["TileFeature"] = _featureControl ? _featureControl->GetTileData() : Json::array();
    // An empty cell writes no Block key, which SetTileData reads as nothing to place.
    if (Block* b = block()) r["Block"] = b->GetBlockData();
    return r;
}

// ---- neighbours --------------------------------------------------------------------------------------

BoardTile* BoardTile::GetBoardTile(VXDirection direction) const {
    const int d = static_cast<int>(direction);
    // Callers that need a real neighbour have to compare the result with this cell, as
    // GetAdjacentList does. Null means that there is no board or that the board has no cell to
    // give.
    if (d < 0 || d > 3) return const_cast<BoardTile*>(this);
    auto* board = GameUIControl::instance;
    return board ? board->GetBoardTile(_x, _y, direction) : nullptr;
}

std::vector<BoardTile*> BoardTile::GetAdjacentList() const {
    std::vector<BoardTile*> out;
    for (int d = 0; d < 4; ++d)
        if (BoardTile* t = GetBoardTile(static_cast<VXDirection>(d)); t && t != this) out.push_back(t);
    return out;
}

std::vector<BoardTile*> BoardTile::GetDirectionTileList(VXDirection direction, bool doNotCheckNormal) const {
    std::vector<BoardTile*> out;
    // This guard keeps the walk finite: outside 0 to 3 GetBoardTile answers the cell itself, so
    // the loop below would never reach null.
    if (static_cast<int>(direction) < 0 || static_cast<int>(direction) > 3) return out;
    // A cell that is not Normal is left out of the list but does not stop the walk, so the result
    // can have gaps.
    for (BoardTile* t = GetBoardTile(direction); t; t = t->GetBoardTile(direction))
        if (doNotCheckNormal || t->state() == TileState::Normal) out.push_back(t);
    return out;
}

VXDirection BoardTile::GetAdjacentDirection(const BoardTile* tile) const {
    if (!tile) return VXDirection::None;
    for (int d = 0; d < 4; ++d) {
        // Fresh copies for each direction, because GetCoordinate steps them in place. A tile that
        // matches none of the four steps, such as this cell itself, gives None.
        int x = _x, y = _y;
        GameUIControl::GetCoordinate(x, y, static_cast<VXDirection>(d));
        if (x == tile->x() && y == tile->y()) return static_cast<VXDirection>(d);
    }
    return VXDirection::None;
}

bool BoardTile::HasWall(VXDirection direction) const {
    // The gimmick control also asks the neighbour for the reverse side.
    return _featureControl && _featureControl->HasWall(direction);
}

Wall* BoardTile::GetWall() const { return _featureControl ? _featureControl->GetWall() : nullptr; }

// ---- queries ------------------------------------------------------------------------------------------

bool BoardTile::IsEmptyBlock() const {
    // Having no block is not enough: a cell that is locked, being pushed or marked as mole-out
    // also refuses a new block.
    return _state == TileState::Normal && !IsFixedProperty() && !block() && !_isLocked &&
           !(_impactMover && _impactMover->isImpacted()) && !_isMoleOut;
}

bool BoardTile::IsNotExist() const {
    return _state == TileState::Empty || _state == TileState::None || _state == TileState::Exit;
}

bool BoardTile::IsFixedProperty() const { return _featureControl && _featureControl->IsFixedProperty(); }

bool BoardTile::IsMatchable() const {
    if (_state != TileState::Normal) return false;
    // A cell without a block can still be matchable, since the feature control has the last word;
    // without that control the answer is false.
    if (const Block* b = block()) {
        if (b->category() == Category::None || b->category() == Category::Max || b->IsBlockHidden()) return false;
    }
    return _featureControl && _featureControl->IsMatchable();
}

// Differs from IsMatchable in its block rules: a bubbled block is refused here, while a hidden one
// is not.
bool BoardTile::IsBreakable() const {
    if (_state != TileState::Normal) return false;
    if (const Block* b = block()) {
        if (b->isBubbled() || b->category() == Category::None || b->category() == Category::Max) return false;
        if (HasBits(b->feature(), FeatureCategory::PopcornPot) || HasBits(b->feature(), FeatureCategory::Switch))
            return false;
        // Compared as a whole value, unlike the flag tests above, so a block with further feature
        // bits besides Sushi goes to the number check instead.
        if (b->feature() == FeatureCategory::Sushi) {
            const SushiBlock* s = b->GetSushi();
            if (!s || s->isEffShowing()) return false;
        } else if (b->IsNumberBlockDisable()) {
            return false;
        }
    }
    return _featureControl && _featureControl->IsMatchable();
}

bool BoardTile::CantBurst() const {
    if (_state != TileState::Normal || _isLocked) return true;
    auto* board = GameUIControl::instance;
    return board && board->CheckCantBurst(block());
}

bool BoardTile::isExit() const { return HasState(_state, TileState::Exit) || _state == TileState::Passage; }

bool BoardTile::IsReservedByMoleOnFirstTurn() const {
    const Mole* mole = _featureControl ? _featureControl->GetTileFeature<Mole>("Mole") : nullptr;
    // An index of -1 marks a mole that has not reserved the cell.
    return mole && mole->index() != -1;
}

bool BoardTile::IsBubbled() const {
    const Block* b = block();
    return b && b->isBubbled();
}

bool BoardTile::IsPrison() const { return _featureControl && _featureControl->IsPrison(); }
bool BoardTile::IsMissionBlock() const {
    const Block* b = block();
    if (!b) return false;
    // The whole feature value is compared, so a combination of several feature bits falls to the
    // default.
    switch (b->feature()) {
        case FeatureCategory::Sushi:
        case FeatureCategory::Number:
        case FeatureCategory::Foot:
        case FeatureCategory::Dice:
        case FeatureCategory::Fake:
        case FeatureCategory::Popcorn: return true;
        default: return false;
    }
}
bool BoardTile::isColoeStone() const {
    return HasTileFeature(TileProperty::ColorStone) || HasTileFeature(TileProperty::SquareColorStone);
}
bool BoardTile::isPinwheel() const {
    return HasTileFeature(TileProperty::Pinwheel) || HasTileFeature(TileProperty::SubPinwheel);
}
bool BoardTile::isJewelBox() const {
    return HasTileFeature(TileProperty::JewelBox) || HasTileFeature(TileProperty::SubJewelBox);
}
bool BoardTile::IsBreakableFixture(const std::vector<Category>& categories) const {
    // Without a feature control this answers true, whereas the other gimmick queries answer false.
    return !_featureControl || _featureControl->IsBreakableFixture(categories);
}
bool BoardTile::HasTileFeature(TileProperty property) const {
    return _featureControl && _featureControl->HasTileFeature(property);
}
TileFeature* BoardTile::GetTileFeature(TileProperty property) const {
    return _featureControl ? _featureControl->GetTileFeature(property) : nullptr;
}
void BoardTile::EquipDust() {
    if (_featureControl) _featureControl->EquipDust();
}
void BoardTile::EquipStone(int durability) {
    if (_featureControl) _featureControl->EquipStone(durability);
}

// ---- display ----------------------------------------------------------------------------------------------

void BoardTile::SetHighlight(bool on) {
    // Highlighting lifts by 60 units at each level: blocks from -5 to -65, a mole from -16 to -76,
    // a cover or waffle from -1 to -61. The equal shift keeps their order in depth.
    if (_anchor && _anchor != GetNode()) {
        engine::Vec3 p = _anchor->LocalPosition();
        p.z = on ? -65.0f : -5.0f;
        _anchor->SetLocalPosition(p);
    }
    // The gimmick drawn over the block rises with it: a mole, else a lottery cover or a waffle.
    auto lift = [on](TileFeature* f, float up, float down) {
        if (!f) return false;
        engine::Vec3 p = f->node().LocalPosition();
        p.z = on ? up : down;
        f->node().SetLocalPosition(p);
        return true;
    };
    if (lift(GetTileFeature(TileProperty::Mole), -76.0f, -16.0f)) return;
    if (lift(GetTileFeature(TileProperty::LotteryCover), -61.0f, -1.0f)) return;
    lift(GetTileFeature(TileProperty::Waffle), -61.0f, -1.0f);
}

void BoardTile::SetBlockClip(bool isShowing) {
    Block* b = block();
    if (!b) return;
    // Each case sets both hiding and clipping, so nothing is left over from the block's previous
    // clip state.
    switch (_clipState) {
        case ClipState::Hide:
            b->SetIsBlockHidden(true);
            b->UnClip();
            break;
        case ClipState::None:
            b->SetIsBlockHidden(false);
            b->UnClip();
            break;
        case ClipState::Clip:
            if (b->state() == BlockState::Move) {
                b->SetIsBlockHidden(false);
                b->Clip(isShowing);
            } else {
                b->SetIsBlockHidden(true);
                b->UnClip();
            }
            break;
    }
}

void BoardTile::AddImpact(engine::Vec3 center, int max, std::function<void()> burster,
                          std::function<void(float)> completer, bool bursting, float length) {
    if (!_impactMover) return;
    _impactMover->AddImpact(center, max, std::move(burster), std::move(completer), bursting, length);
}
void BoardTile::StopImpact() {
    if (_impactMover) _impactMover->StopImpact();
}

void ImpactMover::Awake() { _dest = engine::Vec3(0, 0, 0); }

// Moving the anchor shifts the block and gimmicks while the cell's own node stays on its grid
// place, so distances in AddImpact are not affected by a push under way.
engine::Node* ImpactMover::Moved() const { return node().Find("Anchor"); }

void ImpactMover::AddImpact(engine::Vec3 impactPos, int power, std::function<void()> burster,
                            std::function<void(float)> completer, bool bursting, float length) {
    // The offset in the board's units: the cell's place and the impact, both under the board.
    engine::Vec2 offset(0, 0);
    if (engine::Node* board = node().Parent()) {
        const engine::Vec2 at(node().LocalPosition().x, node().LocalPosition().y);
        // The offset points from the impact to the cell, so the push leads away from the impact.
        offset = at - board->WorldToLocal(engine::Vec2(impactPos.x, impactPos.y));
    }
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // A non-zero length sets the delay alone: 4 gives 0.2 seconds. Otherwise it grows with
    // distance beyond 201 units, so 301 also gives 0.2 seconds and anything nearer than 201 starts
    // at once.
    const float delay = length != 0 ? length * 0.05f : std::max(distance - 201, 0.0f) * 0.002f;
    // The strength falls off linearly and reaches zero at power times kCell; farther cells do not
    // move and get their callbacks at once.
    float magnitude = std::max(static_cast<float>(power) * kCell - distance, 0.0f);
    if (magnitude != 0 && Moved() && CanHostRoutines()) {
        magnitude *= IMPACT_RATIO;
        // At distance zero there is no direction to push in, and the division would fail. The cap
        // limits the displacement only; the speed reported later uses the uncapped magnitude.
        if (distance > 0) {
            const float push = std::min(magnitude, kMaxPush);
            _dest += engine::Vec3(offset.x / distance * push, offset.y / distance * push, 0);
        }
        // One routine serves all overlapping impacts. A later one only adds its push to _dest,
        // which the outward move reads anew in each frame, and then falls through to its own
        // callbacks.
        if (!_delayedStart && !_moving) {
            // Set before the routine starts, because the routine itself clears it.
            _delayedStart = true;
            _routine = StartRoutine(_impact(delay, magnitude, std::move(burster), std::move(completer), bursting));
            return;
        }
    }
    // Reached when no new move starts; the callbacks still run, with speed 0, so a caller waiting
    // for them is not left hanging.
    if (burster) burster();
    if (completer) completer(0);
}

engine::Routine ImpactMover::_impact(float delay, float magnitude, std::function<void()> burster,
                                     std::function<void(float)> completer, bool bursting) {
    if (delay > 0) co_await engine::Seconds(delay);
    _delayedStart = false;
    _moving = true;
    engine::Node* moved = Moved();
    const engine::Vec3 from = moved ? moved->LocalPosition() : kRest;
    for (float t = 0; t < kMoveSeconds && moved; t += engine::Time::Delta()) {
        // Starts fast and slows down: at half time k is about 0.71.
        const float k = std::sin(t / kMoveSeconds * 1.5707963f);  // out-sine
        moved->SetLocalPosition(from + (_dest - from) * k);
        co_await engine::NextFrame();
    }
    // The loop ends before k reaches 1, so the exact target is set here.
    if (moved) moved->SetLocalPosition(_dest);
    if (burster) burster();
    // The landing is reported while the push still holds the cell; only then does the cell
    // come to rest and the mover go idle.
    if (bursting) {
        co_await engine::Seconds(kMoveSeconds * 0.5f);
        if (completer) {
            const engine::Ref<ImpactMover> self(this);
            completer(magnitude / kMoveSeconds);
            if (!self) co_return;  // the landing took the board down with it
            // Looked up again because the completer may have changed the nodes under this cell.
            moved = Moved();
        }
        if (moved) moved->SetLocalPosition(kRest);
    } else {
        const engine::Vec3 out = moved ? moved->LocalPosition() : kRest;
        for (float t = 0; t < kMoveSeconds && moved; t += engine::Time::Delta()) {
            // Starts slowly and speeds up: at half time k is about 0.29.
            const float k = 1 - std::cos(t / kMoveSeconds * 1.5707963f);  // in-sine
            moved->SetLocalPosition(out + (kRest - out) * k);
            co_await engine::NextFrame();
        }
        if (moved) moved->SetLocalPosition(kRest);
        if (completer) {
            // Here the cell is back at rest before the completer runs. The completer may destroy
            // this mover, so the reference is tested before any member is touched again.
            const engine::Ref<ImpactMover> self(this);
            completer(magnitude / kMoveSeconds);
            if (!self) co_return;
        }
    }
    // Cleared after the completer, so the next impact builds its target from zero.
    _dest = engine::Vec3(0, 0, 0);
    _moving = false;
    _routine = {};
}

// The stopped routine does not get to run its remaining callbacks, so neither burster nor
// completer should be counted on after this.
void ImpactMover::StopImpact() {
    _dest = engine::Vec3(0, 0, 0);
    if (_routine) StopRoutine(_routine);
    _routine = {};
    // The flags are tested before they are cleared, so the anchor is put back only when a push was
    // waiting or running.
    if ((_delayedStart || _moving) && Moved()) Moved()->SetLocalPosition(kRest);
    _delayedStart = _moving = false;
}

MABREL_COMPONENT(BoardTile)
MABREL_COMPONENT(ImpactMover)

}  // namespace game::puzzle
