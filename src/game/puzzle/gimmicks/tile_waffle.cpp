/*
 * Takes waffle plates from empty through batter to baked and fits the pictures of touching plates
 * together. UpdateWaffleState compares the state with the one last shown, decides which layers are
 * visible, starts the sound and clip that belong to the change and refreshes the corner pictures.
 * SetState alone changes nothing on screen; a later UpdateWaffleState, for example from PlayMix,
 * makes it visible. Corners picks each quarter picture from the plates around it, so
 * InitWaffleConnect gives the right shape only once the neighbouring plates are in place.
 */
#include "game/puzzle/gimmicks/tile_waffle.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/sound.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/gimmicks/tile_art.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {
// The four corners of a plate, each a quarter of the cell: top-left, top-right,
// bottom-left, bottom-right.
constexpr float kQuarter = 67.0f / 4;
// Each corner sits 67 / 4 = 16.75 from the centre on both axes. The index order is shared with
// kCornerName, the sides table in Corners and the frame number i + 1, so all of them must change
// together.
constexpr engine::Vec3 kCorner[4] = {
    {-kQuarter, kQuarter, 0}, {kQuarter, kQuarter, 0}, {-kQuarter, -kQuarter, 0}, {kQuarter, -kQuarter, 0}};
constexpr const char* kCornerName[4] = {"TL", "TR", "BL", "BR"};

const bool kRegistered = [] {
    BoardPool::Register("Waffle", [](engine::Node& root) {
        engine::Node* plate = root.AddChild("Plate");
        // The batter corners have a parent of their own, so the pouring clip can play on the
        // batter while the plate keeps still.
        engine::Node* mix = root.AddChild("Mix");
        mix->SetLocalPosition(engine::Vec3(0, 0, -0.2f));
        for (int i = 0; i < 4; ++i) {
            AddGimmickSprite(*plate, kCornerName[i], kCorner[i]);
            AddGimmickSprite(*mix, kCornerName[i], kCorner[i]);
        }
        AddGimmickSprite(root, "Baked", engine::Vec3(0, 0, -0.4f));
        root.AddComponent<Waffle>();
    });
    return true;
}();

using S = Waffle::WaffleState;
}  // namespace

void Waffle::Initialize() {
    _tileType = TileType::UnBreakable;
    // A previous state of None differs from Empty, which makes the update below see a change and
    // set the visible layers afresh.
    _prevState = S::None;
    _state = S::Empty;
    _flyType = "Waffle";
    _plate.fill({});
    _mix.fill({});
    // A plate back from the pool may have been baked while its batter still swelled.
    if (engine::Node* mix = node().Find("Mix")) {
        StopGimmickClip(mix);
        mix->SetLocalScale(1.0f);
    }
    // With an empty plate and false, no neighbour is looked up, so this works before SetBaseTile
    // has been called.
    UpdateWaffleState(false);
    _step = 0;
    _dirMix = VXDirection::None;
}

std::string Waffle::tileName() const { return _tile ? _tile->node().Name() : std::string(); }

bool Waffle::PlayMix(int spreadStep) {
    if (_state != S::Mix) return false;
    // With _step at 2, spread steps 0 and 1 return true, step 2 shows the batter, and later steps
    // return false. Clearing _step on arrival keeps those later steps from counting as still
    // ahead.
    if (spreadStep != _step) return spreadStep < _step;
    _step = 0;
    UpdateWaffleState(true);
    return false;
}

void Waffle::Draw() {
    for (int i = 0; i < 4; ++i) {
        engine::SpriteRenderer* plate = GimmickSprite(node(), std::string("Plate/") + kCornerName[i]);
        engine::SpriteRenderer* mix = GimmickSprite(node(), std::string("Mix/") + kCornerName[i]);
        // Until InitWaffleConnect has run, the plate uses the "a" corners, the same frames Corners
        // gives a plate without neighbours.
        const std::string plateFrame = _plate[i].empty() ? fmt::format("block_farm_bottom_a_{:02}", i + 1) : _plate[i];
        if (_plateShown)
            ShowGimmickFrame(plate, plateFrame);
        else
            HideGimmickSprite(plate);
        if (_mixShown && !_mix[i].empty())
            ShowGimmickFrame(mix, _mix[i]);
        else
            HideGimmickSprite(mix);
    }
    if (_waffleShown)
        ShowGimmickFrame(GimmickSprite(node(), "Baked"), "block_farm_waffle");
    else
        HideGimmickSprite(GimmickSprite(node(), "Baked"));
}

// The baked waffle's depth follows its diagonal (row - column): waffles that touch overlap in
// one fixed order, the first baked of a group behind the rest.
void Waffle::SetBaseTile(BoardTile* tile) {
    _tile = tile;
    if (engine::Node* baked = node().Find("Baked"); baked && tile) {
        const engine::Vec3 at = baked->LocalPosition();
        // A tile with y 2 and x 5 gets 0.1 * -3 - 1.8 = -2.1, and one with equal x and y gets
        // -1.8. The depth is computed afresh rather than added to, so setting a tile again does
        // not drift.
        baked->SetLocalPosition(engine::Vec3(at.x, at.y, 0.1f * static_cast<float>(tile->y() - tile->x()) - 1.8f));
    }
}
int Waffle::x() const { return _tile ? _tile->x() : 0; }
int Waffle::y() const { return _tile ? _tile->y() : 0; }
// A plate without a tile counts as fixed.
bool Waffle::isFixed() const { return !_tile || _tile->IsFixedProperty(); }

void Waffle::SetWaffleInfo(WaffleState s, bool updateNeighbor) {
    _state = s;
    UpdateWaffleState(updateNeighbor);
}

void Waffle::UpdateWaffleState(bool updateNeighbor) {
    if (_state != _prevState) {
        switch (_state) {
            case S::Empty: _plateShown = true, _mixShown = false, _waffleShown = false; break;
            case S::Mix:
                _plateShown = _mixShown = true, _waffleShown = false;
                // Batter poured on an empty plate swells out from the plate's middle ("WaffleMix",
                // started over each time).
                if (_prevState == S::Empty) {
                    Sound::Play("sfx_mission_17_01", true);
                    PlayGimmickClip(node().Find("Mix"), "WaffleMix");
                }
                break;
            case S::Waffle:
                _plateShown = _mixShown = false, _waffleShown = true;
                // Baked from batter, it pops up on the plate with its sound ("BurstFarmField");
                // a waffle the stage starts with simply lies there.
                if (_prevState == S::Mix) {
                    Sound::Play("sfx_mission_17_02", true);
                    if (CanHostRoutines()) StartRoutine(_bake());
                }
                break;
            case S::None: _plateShown = _mixShown = _waffleShown = false; break;
        }
    }
    // Runs even when the state is unchanged, since the corners depend on the neighbours, which may
    // have changed meanwhile.
    UpdateMixSprites(updateNeighbor);
    // Written after the switch, which needs the state shown before. If SetState goes from Empty
    // through Mix to Waffle with no update between, this sees Empty to Waffle, and neither the
    // pouring nor the baking effect plays.
    _prevState = _state;
    Draw();
}

engine::Routine Waffle::_bake() {
    engine::Ref<engine::Node> baked(node().Find("Baked"));
    if (!baked) co_return;
    const float length = PlayGimmickClip(baked.Get(), "BurstFarmField");
    // kBakeSeconds stands in when the clip reports no length. The node is checked again after the
    // wait, and its scale is put back to 1 whatever the clip left.
    co_await engine::Seconds(length > 0 ? length : kBakeSeconds);
    if (baked) baked->SetLocalScale(1.0f);
}

Waffle* Waffle::GetNeighborWaffle(VXDirection direction) const {
    if (!_tile) return nullptr;
    BoardTile* n = _tile->GetBoardTile(direction);
    if (!n || n == _tile || !n->featureControl()) return nullptr;
    return n->featureControl()->GetTileFeature<Waffle>("Waffle");
}

template <class Counts>
void Waffle::Corners(std::array<std::string, 4>& out, const char* word, Counts counts) const {
    using D = VXDirection;
    Waffle* n = GetNeighborWaffle(D::North);
    Waffle* w = GetNeighborWaffle(D::West);
    Waffle* e = GetNeighborWaffle(D::East);
    Waffle* s = GetNeighborWaffle(D::South);
    // The diagonal plate is reached through a side neighbour, trying the second side only when the
    // first has no plate. With neither side present it stays null, which does no harm as the
    // letter below needs both sides before the diagonal matters.
    auto diagonal = [](Waffle* first, D a, Waffle* second, D b) {
        return first ? first->GetNeighborWaffle(a) : second ? second->GetNeighborWaffle(b) : nullptr;
    };
    Waffle* nw = diagonal(n, D::West, w, D::North);
    Waffle* ne = diagonal(n, D::East, e, D::North);
    Waffle* sw = diagonal(s, D::West, w, D::South);
    Waffle* se = diagonal(s, D::East, e, D::South);
    // Each row holds the horizontal neighbour, the vertical one and the diagonal, in the order the
    // letter choice reads them.
    const std::array<std::array<Waffle*, 3>, 4> sides{{{w, n, nw}, {e, n, ne}, {w, s, sw}, {e, s, se}}};
    for (int i = 0; i < 4; ++i) {
        const bool a = counts(sides[i][0]), b = counts(sides[i][1]), d = counts(sides[i][2]);
        // For the top-left corner, batter to the west and north but not on the diagonal gives "e",
        // hence "block_farm_base_e_01". A diagonal that counts alone still gives "a".
        const char letter = a && b && d ? 'b' : a && b ? 'e' : a ? 'c' : b ? 'd' : 'a';
        out[i] = fmt::format("block_farm_{}_{}_{:02}", word, letter, i + 1);
    }
}

void Waffle::UpdateMixSprites(bool updateNeighbor) {
    auto mixed = [](Waffle* w) { return w && w->_state == S::Mix; };
    if (_state == S::Mix) Corners(_mix, "base", mixed);
    Draw();
    if (!updateNeighbor) return;
    using D = VXDirection;
    Waffle* n = GetNeighborWaffle(D::North);
    Waffle* w = GetNeighborWaffle(D::West);
    Waffle* e = GetNeighborWaffle(D::East);
    Waffle* s = GetNeighborWaffle(D::South);
    Waffle* nw = n ? n->GetNeighborWaffle(D::West) : w ? w->GetNeighborWaffle(D::North) : nullptr;
    Waffle* ne = n ? n->GetNeighborWaffle(D::East) : e ? e->GetNeighborWaffle(D::North) : nullptr;
    Waffle* sw = s ? s->GetNeighborWaffle(D::West) : w ? w->GetNeighborWaffle(D::South) : nullptr;
    Waffle* se = s ? s->GetNeighborWaffle(D::East) : e ? e->GetNeighborWaffle(D::South) : nullptr;
    // A corner also depends on the diagonal plate, so all eight surrounding plates are refreshed.
    // They are called with false, which keeps the refresh to one ring and prevents endless calls
    // back and forth.
    for (Waffle* o : {n, w, s, e, nw, ne, sw, se})
        if (mixed(o)) o->UpdateMixSprites(false);
}

void Waffle::InitWaffleConnect() {
    // Counts a neighbour in any state, so the plate's outline does not change as plates fill or
    // bake. Only this plate is updated; each plate of a group needs its own call.
    Corners(_plate, "bottom", [](Waffle* w) { return w != nullptr; });
    Draw();
}

void Waffle::GetAllWaffles(std::vector<Waffle*>& lstWaffle) {
    // The output list doubles as the record of visited plates, which ends the recursion on loops.
    // Pass an empty list to get the whole group.
    if (std::find(lstWaffle.begin(), lstWaffle.end(), this) != lstWaffle.end()) return;
    lstWaffle.push_back(this);
    for (VXDirection d : {VXDirection::North, VXDirection::West, VXDirection::East, VXDirection::South})
        if (Waffle* n = GetNeighborWaffle(d)) n->GetAllWaffles(lstWaffle);
}

bool Waffle::CheckWaffleMixed(const std::vector<Waffle*>& lstWaffles) {
    // Only Empty fails the test: batter and baked plates both pass, and so does an empty list. The
    // entries must not be null.
    return std::none_of(lstWaffles.begin(), lstWaffles.end(), [](Waffle* w) { return w->state() == S::Empty; });
}

MABREL_COMPONENT(Waffle)

}  // namespace game::puzzle
