/*
 * Builds a rail piece for the pool, chains neighbouring pieces into a track and picks the pictures
 * that show it. A piece stores the side it leads to and the side it is fed from; UpdateDirection
 * works the second out from the neighbours, may correct the next piece along, and then redraws.
 * The switch state is read from the block on the cell at each query, so a piece itself keeps just
 * the reversed flag. RailInfo handles a list of pieces as one track: the first piece with a switch
 * decides the state, and SetState pushes it to the rest. A new piece needs Initialize and SetTile
 * before its direction is set, because chaining looks neighbours up through the tile.
 */
#include "game/puzzle/gimmicks/tile_rail.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_art.h"

namespace game::puzzle {

namespace {
using D = VXDirection;

// Runs during static initialization, which puts the builder in the pool without an explicit call.
// The three pictures get different depths, and UpdateArrow writes the same -0.1 again whenever it
// moves the arrow.
const bool kRegistered = [] {
    BoardPool::Register("Rail", [](engine::Node& root) {
        AddGimmickSprite(root, "Body", engine::Vec3(0, 0, 0));
        AddGimmickSprite(root, "Hole", engine::Vec3(0, 0, -0.05f));
        AddGimmickSprite(root, "Arrow", engine::Vec3(0, 0, -0.1f));
        root.AddComponent<Rail>();
    });
    return true;
}();

struct BodyLook {
    const char* sprite;
    engine::Vec2 scale;
};

// The body by (next, prev): straight, bent or a track end, turned toward `next`.
BodyLook BodyOf(D next, D prev, float& rotation) {
    constexpr const char* kStraight = "block_rail_01";
    constexpr const char* kBend = "block_rail_03";
    constexpr const char* kEnd = "block_rail_04";
    // Scaling both axes by -1 equals a half turn, while -1 on x alone is a true mirror image. One
    // bend picture therefore serves left and right curves.
    const engine::Vec2 plain{1, 1}, flipped{-1, -1}, mirrored{-1, 1};
    // The four sides are one set of looks turned in quarter turns. East fed from South is the
    // mirrored bend at 0; a quarter turn further, North fed from East is the same mirrored bend at
    // 90. A change to one case has to be carried round to the other three.
    switch (next) {
        case D::South:
            rotation = 270;
            if (prev == D::North) return {kStraight, plain};
            if (prev == D::East) return {kBend, flipped};
            if (prev == D::West) return {kBend, mirrored};
            return {kEnd, mirrored};
        case D::East:
            rotation = 0;
            if (prev == D::West) return {kStraight, plain};
            if (prev == D::South) return {kBend, mirrored};
            if (prev == D::North) return {kBend, flipped};
            return {kEnd, mirrored};
        case D::North:
            rotation = 90;
            if (prev == D::South) return {kStraight, plain};
            if (prev == D::East) return {kBend, mirrored};
            if (prev == D::West) return {kBend, flipped};
            return {kEnd, mirrored};
        case D::West:
            rotation = 180;
            if (prev == D::East) return {kStraight, plain};
            if (prev == D::South) return {kBend, flipped};
            if (prev == D::North) return {kBend, mirrored};
            return {kEnd, mirrored};
        default:
            // Without a next side the piece faces away from prev: fed from South it gets 90, the
            // same turn as a piece leading North. The plain scale, against the mirrored one above,
            // tells this end from a beginning.
            rotation = prev == D::South ? 90 : prev == D::East ? 180 : prev == D::North ? -90 : 0;
            return {kEnd, plain};
    }
}

bool IsSide(D d) { return d == D::South || d == D::East || d == D::North || d == D::West; }
}  // namespace

// ---- Rail -----------------------------------------------------------------------------------------

engine::SpriteRenderer* Rail::Part(const char* name) const { return GimmickSprite(node(), name); }

// Clears what an earlier use of a pooled piece left behind. The tile is not touched here, so
// EquipRailTile sets it right afterwards.
void Rail::Initialize() {
    _tileType = TileType::None;
    _flyType = "Rail";
    _nextDirection = D::None;
    _prevDirection = D::None;
    _isReversed = false;
    _holeIndex = 0;
    _body.clear();
    _hole.clear();
    _arrowShown = false;
    // The pictures are hidden directly because UpdateSprite returns early while both directions
    // are None and would leave an old body showing.
    for (const char* part : {"Body", "Hole", "Arrow"}) HideGimmickSprite(Part(part));
}

Block* Rail::block() const { return _tile ? _tile->block() : nullptr; }

// Has no check for an unchanged value, so setting the same direction again still rechains the
// piece with its neighbours.
void Rail::SetNextDirection(D d) {
    _nextDirection = d;
    UpdateDirection();
}

void Rail::SetPrevDirection(D d) {
    if (d == _prevDirection) return;
    _prevDirection = d;
    UpdateDirection();
}

// The body and the chain depend on next and prev, not on the running direction, so reversing needs
// new arrow and hole pictures and nothing else.
void Rail::SetIsReversed(bool reversed) {
    if (reversed == _isReversed) return;
    _isReversed = reversed;
    UpdateArrow();
}

// A piece with next East and prev None is the start while running forward and the end while
// reversed. A piece with both sides None is neither.
bool Rail::isStart() const {
    return _isReversed ? (_prevDirection != D::None && _nextDirection == D::None)
                       : (_prevDirection == D::None && _nextDirection != D::None);
}

bool Rail::isEnd() const {
    return _isReversed ? (_prevDirection == D::None && _nextDirection != D::None)
                       : (_prevDirection != D::None && _nextDirection == D::None);
}

bool Rail::isJammed() const { return _tile && _tile->featureControl() && _tile->featureControl()->IsJammed(); }

bool Rail::hasSwitch() const {
    const Block* b = block();
    return b && b->feature() == FeatureCategory::Switch;
}

// No tile, no block, a block of another feature and a null switch all give NORMAL, which lets
// UpdateArrow treat a plain piece as a running one.
SwitchState Rail::switchState() const {
    const Block* b = block();
    const SwitchBlock* s = b && b->feature() == FeatureCategory::Switch ? b->GetSwitch() : nullptr;
    return s ? s->state() : SwitchState::NORMAL;
}

bool Rail::isTriggered() const {
    const Block* b = block();
    const SwitchBlock* s = b && b->feature() == FeatureCategory::Switch ? b->GetSwitch() : nullptr;
    return s && s->isTriggered();
}

void Rail::SetIsTriggered(bool triggered) {
    if (Block* b = block(); b && b->feature() == FeatureCategory::Switch)
        if (SwitchBlock* s = b->GetSwitch()) s->SetIsTriggered(triggered);
}

void Rail::ToggleState() {
    Block* b = block();
    SwitchBlock* s = b && b->feature() == FeatureCategory::Switch ? b->GetSwitch() : nullptr;
    if (s && !s->isTriggered()) s->ToggleState();
}

Rail* Rail::RailAt(D d) const {
    if (!_tile || !IsSide(d)) return nullptr;
    BoardTile* n = _tile->GetBoardTile(d);
    // A lookup that returns the piece's own tile counts as no neighbour, so a piece cannot be
    // chained to itself.
    if (!n || n == _tile || !n->featureControl()) return nullptr;
    return n->featureControl()->GetTileFeature<Rail>("Rail");
}

// At the running end curDirection is None, which RailAt turns into null; a walk along the track
// stops there.
Rail* Rail::GetNextRail() const { return RailAt(curDirection()); }

// The previous piece is the first neighbour (South, East, North, West) that points here; a
// pair pointing at each other is mended by taking the next direction of the other piece.
void Rail::UpdateDirection() {
    _prevDirection = D::None;
    if (_tile) {
        for (D d : {D::South, D::East, D::North, D::West}) {
            // The side this piece leads to cannot also feed it. A neighbour there that points back
            // is handled below.
            if (d == _nextDirection) continue;
            // A neighbour to the West feeds this piece when its own next is East, the reverse of
            // West.
            if (Rail* n = RailAt(d); n && n->_nextDirection == Reverse(d)) {
                _prevDirection = d;
                break;
            }
        }
        if (Rail* n = RailAt(_nextDirection)) {
            const D back = Reverse(_nextDirection);
            if (n->_nextDirection == back) {
                // The neighbour's next is cleared before its update, so that its own search sees
                // this piece as a feeder and the call goes no further along the track.
                n->_nextDirection = D::None;
                n->UpdateDirection();
            }
            // The update is passed on only where the stored side differs, which ends the walk as
            // soon as a piece already agrees.
            if (n->_prevDirection != back) {
                n->_prevDirection = back;
                n->UpdateDirection();
            }
        }
    }
    UpdateSprite();
    UpdateArrow();
}

void Rail::UpdateSprite() {
    if (_nextDirection == D::None && _prevDirection == D::None) return;
    float rotation = 0;
    const BodyLook look = BodyOf(_nextDirection, _prevDirection, rotation);
    _body = look.sprite;
    _bodyScale = look.scale;
    _bodyRotation = rotation;
    engine::SpriteRenderer* body = Part("Body");
    // The name, scale and turn are stored before the picture is touched, so the getters answer
    // even when the node has no Body sprite.
    ShowGimmickFrame(body, _body);
    if (body) {
        body->GetNode()->SetLocalScale(engine::Vec3(look.scale.x, look.scale.y, 1));
        body->GetNode()->SetLocalRotation(rotation);
    }
}

void Rail::UpdateArrow() {
    const SwitchState s = switchState();
    const D d = curDirection();
    // The arrow is off at the running end, where there is no direction to show, and while this
    // cell's switch is in any state besides NORMAL and REVERSED.
    _arrowShown = (s == SwitchState::NORMAL || s == SwitchState::REVERSED) && d != D::None;
    engine::SpriteRenderer* arrow = Part("Arrow");
    if (_arrowShown) {
        ShowGimmickFrame(arrow, "block_rail_arrow");
        if (arrow) {
            // The picture points East unturned. For North the turn is 90 and the offset (0, 33);
            // the last branch of both chains stands for West.
            const float turn = d == D::South ? -90 : d == D::East ? 0 : d == D::North ? 90 : 180;
            const engine::Vec2 at = d == D::South   ? engine::Vec2(0, -kArrowOffset)
                                    : d == D::East  ? engine::Vec2(kArrowOffset, 0)
                                    : d == D::North ? engine::Vec2(0, kArrowOffset)
                                                    : engine::Vec2(-kArrowOffset, 0);
            arrow->GetNode()->SetLocalPosition(engine::Vec3(at.x, at.y, -0.1f));
            arrow->GetNode()->SetLocalRotation(turn);
        }
    } else {
        HideGimmickSprite(arrow);
    }
    // isStart and isEnd follow the running direction, so reversing swaps the holes: a piece with
    // only a next side shows hole_02 forward and hole_01 reversed.
    _hole = isStart() ? "block_rail_hole_02" : isEnd() ? "block_rail_hole_01" : "";
    ShowGimmickFrame(Part("Hole"), _hole);
}

// ---- RailInfo ---------------------------------------------------------------------------------------

bool RailInfo::AddInfo(Rail* rail) {
    if (!rail) return false;
    engine::Ref<Rail> ref(rail);
    // Both a null piece and a repeated one return false, but only the repeat marks the track
    // closed. The caller tells a loop from a track that simply ends through isClosed.
    if (std::find(lstRail.begin(), lstRail.end(), ref) != lstRail.end()) {
        _isClosed = true;
        return false;
    }
    lstRail.push_back(ref);
    return true;
}

bool RailInfo::hasSwitch() const {
    return std::any_of(lstRail.begin(), lstRail.end(), [](const engine::Ref<Rail>& r) { return r && r->hasSwitch(); });
}

// The first piece can answer for the track because SetState gives the pieces one common state.
bool RailInfo::isReversed() const { return !lstRail.empty() && lstRail.front() && lstRail.front()->isReversed(); }

bool RailInfo::isTriggered() const {
    return std::any_of(lstRail.begin(), lstRail.end(),
                       [](const engine::Ref<Rail>& r) { return r && r->isTriggered(); });
}

void RailInfo::SetIsTriggered(bool triggered) {
    for (auto& r : lstRail)
        if (r && r->hasSwitch()) r->SetIsTriggered(triggered);
}

bool RailInfo::isJammed() const {
    // isMovable is true for an empty track, so this check is the one that keeps such a track from
    // counting as ready to run.
    if (lstRail.empty()) return true;
    return std::any_of(lstRail.begin(), lstRail.end(), [](const engine::Ref<Rail>& r) { return r && r->isJammed(); });
}

// Searches in list order whatever the running direction, so reversing the track does not change
// which switch decides.
Rail* RailInfo::FirstSwitch() const {
    for (auto& r : lstRail)
        if (r && r->hasSwitch()) return r.Get();
    return nullptr;
}

bool RailInfo::isMovable() const {
    const Rail* first = FirstSwitch();
    if (!first) return true;
    const SwitchState s = first->switchState();
    return s == SwitchState::NORMAL || s == SwitchState::REVERSED;
}

void RailInfo::SetState(SwitchState state) {
    // The arrows also follow the switch into and out of its neutral states.
    for (auto& r : lstRail)
        if (r) {
            r->SetSwitchState(state);
            // SetSwitchState redraws only when the reversed flag flips. Going from NORMAL to a
            // standing state leaves the flag false, so the arrow needs its own update.
            r->UpdateArrow();
        }
}

void RailInfo::InitState() {
    const Rail* first = FirstSwitch();
    SetState(first ? first->switchState() : SwitchState::NORMAL);
}

void RailInfo::ToggleState() {
    if (!FirstSwitch()) {
        SetState(SwitchState::NORMAL);
        return;
    }
    // Switches that were already triggered skip their toggle. InitState then reads the first
    // switch again and brings the whole track in line with it.
    for (auto& r : lstRail)
        if (r && r->hasSwitch()) r->ToggleState();
    InitState();
}

}  // namespace game::puzzle

namespace game::puzzle {

// Only on a Normal cell; the block stays on the rail.
Rail* BoardTileFeatureControl::EquipRailTile() {
    if (!tile() || tile()->state() != TileState::Normal) return nullptr;
    engine::Node* obj = BoardPool::Take("Rail", GetNode());
    Rail* r = obj ? obj->GetComponent<Rail>() : nullptr;
    if (!r) {
        // Covers a node that came without its Rail component, which goes back to the pool instead
        // of being lost.
        BoardPool::Give("Rail", obj);
        return nullptr;
    }
    obj->SetLocalPosition(engine::Vec3(0, 0, -3));
    // The reset comes before activation, so the node does not become active with its old pictures.
    // The piece stays blank until a direction is set.
    r->Initialize();
    r->SetTile(tile());
    obj->SetActive(true);
    // RailAt asks the neighbour's control for a feature under this same name; with another name
    // here the pieces would not find each other.
    AddChild("Rail", obj);
    return r;
}

MABREL_COMPONENT(Rail)

}  // namespace game::puzzle
