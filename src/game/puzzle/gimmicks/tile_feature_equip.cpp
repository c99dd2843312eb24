// Equipping and removing a cell's tile gimmicks.
#include <algorithm>

#include "engine/core/log.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/gimmick_effect.h"
#include "game/puzzle/gimmicks/tile_color_stone.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/gimmicks/tile_gift_box.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"
#include "game/puzzle/gimmicks/tile_lottery.h"
#include "game/puzzle/gimmicks/tile_waffle.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {
// Local offsets, set after the gimmick is parented to its cell. A more negative z is drawn nearer
// the viewer, so the wall at -15 lies over a stone at -11, and the jelly at -45 lies over both.
// Changing one z can put a gimmick on the wrong side of the block or of another gimmick.
constexpr engine::Vec3 kStonePlace{0, 0, -11};
constexpr engine::Vec3 kChainPlace{0, -3, -9};
constexpr engine::Vec3 kWallPlace{0, 0, -15};
constexpr engine::Vec3 kCreatorPlace{0, -26.2f, -10};
constexpr engine::Vec3 kJellyPlace{0, 0, -45};
// The fishing hole and the heart path lie under the cell's block; the signal that starts the
// path is drawn over its block, and a lonely friend waits as a small heart in the corner of
// its cell, where no block hides it.
constexpr engine::Vec3 kFishingPlace{0, 0, -4};
constexpr engine::Vec3 kHeartPathPlace{0, 0, -4};
constexpr engine::Vec3 kSignalPlace{0, 0, -44};
constexpr engine::Vec3 kFriendPlace{19, -19, -46};
constexpr float kFriendScale = 0.6f;
}  // namespace

// An exact comparison, not a bit test: a state that carries a further bit beside Normal, such as
// Enterance or Exit, does not count. Most equip methods ask this first and give null on such
// cells.
bool BoardTileFeatureControl::IsNormal() const { return state() == TileState::Normal; }

// The name is the pool's key, and the callers use the same name as the key in the cell's child
// list. This only takes and places the object; the caller still initialises it and registers it
// with AddChild. The node's scale is left as it is, so callers that need a certain scale set it
// themselves.
template <class T>
T* BoardTileFeatureControl::Take(const char* name, engine::Node* parent, engine::Vec3 position) {
    engine::Node* obj = BoardPool::Take(name, parent);
    if (!obj) return nullptr;
    T* gimmick = obj->GetComponent<T>();
    if (!gimmick) {
        // Nobody else holds the node at this point, so it has to go back under the name it was
        // taken by; returning null alone would lose it to the pool.
        BoardPool::Give(name, obj);
        return nullptr;
    }
    obj->SetLocalPosition(position);
    return gimmick;
}

// An effect with a picture plays and gives itself back when it ends; one without (its art is
// still to come) goes back at once.
engine::Node* BoardTileFeatureControl::PlayEffect(const char* name, engine::Vec3 position) {
    engine::Node* obj = BoardPool::Take(name, anchor());
    if (!obj) return nullptr;
    obj->SetLocalPosition(position);
    auto* effect = obj->GetComponent<GimmickEffect>();
    // A node without the GimmickEffect component takes the same way back as one that does not
    // play, so a non-null result means an effect that is running now.
    if (effect && effect->playing()) return obj;
    BoardPool::Give(name, obj);
    return nullptr;
}

// Cells without gimmicks skip the lookup by name. HasWall asks this of a cell and again of its
// neighbour.
Wall* BoardTileFeatureControl::GetWall() const { return HasChildren() ? GetTileFeature<Wall>("Wall") : nullptr; }

// ---- equip ---------------------------------------------------------------------------------------

Stone* BoardTileFeatureControl::EquipStone(bool bRemove) {
    // The order used by most equip methods: check the state, take from the pool, initialise,
    // activate, then AddChild. Because registration comes last, a refused or failed equip leaves
    // no entry in the child list.
    if (!IsNormal()) return nullptr;
    if (bRemove) tile()->RemoveBlock();
    Stone* s = Take<Stone>("Stone", anchor(), kStonePlace);
    if (!s) return nullptr;
    s->Initialize();
    s->node().SetActive(true);
    AddChild("Stone", s->GetNode());
    return s;
}

// The argument's type picks the overload. EquipStone(true) removes the cell's block and leaves the
// durability to the caller, while EquipStone(1) keeps the block and sets a durability of 1.
void BoardTileFeatureControl::EquipStone(int durability) {
    if (Stone* s = EquipStone(false)) s->SetDurability(durability);
}

// Chimney and jelly are kept apart from both sides: the jelly step below runs before the chimney
// is taken, and EquipJelly refuses a cell that already has a "Chimney" entry.
Chimney* BoardTileFeatureControl::EquipChimney(bool bRemove) {
    if (!IsNormal()) return nullptr;
    if (bRemove) tile()->RemoveBlock();
    RemoveJellyOnly();
    Chimney* c = Take<Chimney>("Chimney", anchor(), kStonePlace);
    if (!c) return nullptr;
    c->Initialize();
    c->node().SetActive(true);
    AddChild("Chimney", c->GetNode());
    return c;
}

Dust* BoardTileFeatureControl::EquipDust(bool bSpread, bool bRemove) {
    if (!IsNormal()) return nullptr;
    // The depth depends on the cell, so neighbours in a row or column never share a z and
    // overlapping dust keeps a fixed order. At x 3, y 5 it is -12 - 0.3 + 0.5 = -11.8. RemoveDust
    // uses the same slope for its burst.
    const float z = -12 - 0.1f * static_cast<float>(x()) + 0.1f * static_cast<float>(y());
    Dust* d = Take<Dust>("Dust", anchor(), {0, 0, z});
    if (!d) return nullptr;  // the block stays where no dust came
    if (bRemove) tile()->RemoveBlock();
    // The dust starts at full size whatever scale the pooled node carries.
    d->node().SetLocalScale(1.0f);
    d->Initialize();
    d->Appear(bSpread);
    d->node().SetActive(true);
    AddChild("Dust", d->GetNode());
    return d;
}

// Unlike the other equips, this one also asks which gimmicks and which block the cell holds.
// "FishingHole" is not among the refusing names, so a jelly may lie over a hole; IsMatchable has a
// test for that pair.
Jelly* BoardTileFeatureControl::EquipJelly() {
    engine::Log::Debug("EquipJelly");
    static const char* const kRefusing[] = {"Stone",    "ColorStone", "SquareColorStone", "Dust",     "Chimney",
                                            "Paper",    "Chain",      "GiftBox",          "Pinwheel", "SubPinwheel",
                                            "JewelBox", "SubJewelBox"};
    for (const char* name : kRefusing)
        if (Has(name)) return nullptr;
    // These depend on the block or the cell rather than on the child list, so the name loop above
    // cannot catch them.
    if (IsCooler() || IsPopcornPotBlock() || IsBubbled() || !tile() || isMoleOut() || !IsNormal()) return nullptr;
    // The same steps as Take, written out so that each of the two failures logs its own line.
    // "Sand" in the second message is also accepted as a property name for jelly by
    // SetFeatureData.
    engine::Node* obj = BoardPool::Take("Jelly", anchor());
    if (!obj) {
        engine::Log::Warning("obj is null");
        return nullptr;
    }
    Jelly* j = obj->GetComponent<Jelly>();
    if (!j) {
        engine::Log::Warning("Sand is null");
        BoardPool::Give("Jelly", obj);
        return nullptr;
    }
    obj->SetLocalPosition(kJellyPlace);
    obj->SetLocalScale(1.0f);
    j->SetInfo(tile());
    j->Initialize();
    obj->SetActive(true);
    AddChild("Jelly", obj);
    return j;
}

void BoardTileFeatureControl::EquipChain() {
    if (!IsNormal()) return;
    // A chain has no class of its own: it is a plain TileFeature, so its type and fly name are set
    // here instead of in an Initialize. The block stays under it, and IsMatchable does not list
    // "Chain", so a chain alone does not stop a match.
    TileFeature* c = Take<TileFeature>("Chain", anchor(), kChainPlace);
    if (!c) return;
    c->SetTileType(TileType::Breakable);
    c->SetFlyType("Chain");
    c->node().SetActive(true);
    AddChild("Chain", c->GetNode());
}

Wall* BoardTileFeatureControl::EquipWall(VXDirection direction) {
    // There is no state check, so a cell that is not Normal can carry walls too. The stage loader
    // passes None here and then adds the listed sides one by one.
    Wall* w = Take<Wall>("Wall", anchor(), kWallPlace);
    if (!w) return nullptr;
    w->Initialize();
    w->AddWall(direction);
    AddChild("Wall", w->GetNode());
    return w;
}

BlockCreator* BoardTileFeatureControl::EquipBlockCreator(CreatorType type) {
    BoardTile* cell = tile();
    if (!cell) return nullptr;
    // RemoveAll sets the state to None and drops the gimmicks, which would lose an out hole placed
    // earlier together with its Exit bit. An Exit cell therefore keeps what it has and ends up
    // with both bits, Exit and Enterance.
    if (!HasState(cell->state(), TileState::Exit)) cell->RemoveAll();
    cell->SetState(
        static_cast<TileState>(static_cast<int32_t>(cell->state()) | static_cast<int32_t>(TileState::Enterance)));
    BlockCreator* c = Take<BlockCreator>("BlockCreator", anchor(), kCreatorPlace);
    if (!c) return nullptr;
    c->Initialize();
    c->SetCreateType(type);
    AddChild("BlockCreator", c->GetNode());
    return c;
}

Wormhole* BoardTileFeatureControl::EquipWormhole(int pairIndex, WormholeType holeType, TileState tileState) {
    BoardTile* cell = tile();
    if (!cell) return nullptr;
    // The mirror case of EquipBlockCreator: a creator was placed first, the cell is exactly
    // Enterance, and an out hole joins it. Skipping RemoveAll keeps the creator, and the Exit bit
    // is then added, so either order of placing gives the same pair.
    const bool keep =
        tileState == TileState::None && holeType == WormholeType::Out && cell->state() == TileState::Enterance;
    if (!keep) cell->RemoveAll();
    // Must follow RemoveAll, which resets the state. A given tileState replaces the whole state;
    // with None, only the bit for the hole's direction is added to what is there.
    if (tileState != TileState::None) {
        cell->SetState(tileState);
    } else {
        const TileState bit = holeType == WormholeType::Out ? TileState::Exit : TileState::Enterance;
        cell->SetState(static_cast<TileState>(static_cast<int32_t>(cell->state()) | static_cast<int32_t>(bit)));
    }
    Wormhole* w = Take<Wormhole>("Wormhole", anchor(), {0, 0, -3});
    if (!w) return nullptr;
    w->Initialize();
    w->SetHoleType(holeType);
    w->SetPairIndex(pairIndex);
    AddChild("Wormhole", w->GetNode());
    return w;
}

LonelyFriends* BoardTileFeatureControl::EquipLonelyFriends() {
    if (!IsNormal()) return nullptr;
    LonelyFriends* f = Take<LonelyFriends>("LonelyFriends", anchor(), kFriendPlace);
    if (!f) return nullptr;
    // Set before Initialize; the loader gives the friend its category afterwards.
    f->node().SetLocalScale(kFriendScale);
    f->Initialize();
    f->node().SetActive(true);
    AddChild("LonelyFriends", f->GetNode());
    return f;
}

HeartSignal* BoardTileFeatureControl::EquipHeartSignal() {
    if (!IsNormal()) return nullptr;
    HeartSignal* s = Take<HeartSignal>("HeartSignal", anchor(), kSignalPlace);
    if (!s) return nullptr;
    s->Initialize();
    s->node().SetActive(true);
    AddChild("HeartSignal", s->GetNode());
    return s;
}

HeartTile* BoardTileFeatureControl::EquipHeartTile(bool ignoreRemove) {
    if (!IsNormal()) return nullptr;
    HeartTile* h = Take<HeartTile>("HeartTile", anchor(), kHeartPathPlace);
    if (!h) return nullptr;
    h->Initialize();
    // Set after Initialize, so the caller's choice replaces whatever value that leaves. The stage
    // loader passes true.
    h->_ignoreRemove = ignoreRemove;
    h->node().SetActive(true);
    AddChild("HeartTile", h->GetNode());
    return h;
}

ConnectHeartTile* BoardTileFeatureControl::EquipConnectHeartTile() {
    if (!IsNormal()) return nullptr;
    ConnectHeartTile* c = Take<ConnectHeartTile>("ConnectHeartTile", anchor(), kHeartPathPlace);
    if (!c) return nullptr;
    c->node().SetActive(true);
    c->Initialize();
    AddChild("ConnectHeartTile", c->GetNode());
    return c;
}

Waffle* BoardTileFeatureControl::EquipWaffle(int state) {
    if (!IsNormal()) return nullptr;
    // Hangs under the cell's own node rather than under anchor(), as the lottery and its cover do.
    Waffle* w = Take<Waffle>("Waffle", GetNode(), {0, 0, -1});
    if (!w) return nullptr;
    w->Initialize();
    w->SetBaseTile(tile());
    // The int is cast to the enum unchecked, so the caller must pass a valid state. The loader
    // gets its value from kWaffleStates.
    w->SetWaffleInfo(static_cast<Waffle::WaffleState>(state), false);
    w->node().SetActive(true);
    AddChild("Waffle", w->GetNode());
    if (auto* board = GameUIControl::instance) {
        // The board keeps one list of all equipped waffles. If the taken object is still listed
        // from earlier use, the SameAs test keeps it from being listed twice. RemoveWaffle takes
        // the entry out again.
        auto& list = board->_lstWaffle;
        if (std::none_of(list.begin(), list.end(), [&](auto& r) { return r.SameAs(w); }))
            list.push_back(engine::Ref<Waffle>(w));
    }
    return w;
}

FishingHole* BoardTileFeatureControl::EquipFishingHole() {
    if (!IsNormal()) return nullptr;
    FishingHole* h = Take<FishingHole>("FishingHole", anchor(), kFishingPlace);
    if (!h) return nullptr;
    h->Initialize();
    h->SetBaseTile(tile());
    h->node().SetActive(true);
    AddChild("FishingHole", h->GetNode());
    // The waiting rule belongs to the board, so the hole copies it when equipped; without a board
    // it keeps what Initialize left.
    if (auto* board = GameUIControl::instance) h->SetSkipWaiting(board->fishSkipWaiting);
    return h;
}

ColorStone* BoardTileFeatureControl::EquipColorStone(bool bRemove) {
    if (!IsNormal()) return nullptr;
    if (bRemove) tile()->RemoveBlock();
    ColorStone* c = Take<ColorStone>("ColorStone", anchor(), kStonePlace);
    if (!c) return nullptr;
    c->Initialize();
    // The stone's two halves are not filled in here: their categories, durabilities and the
    // rotation come from the caller afterwards.
    c->SetBaseTile(tile());
    c->node().SetActive(true);
    AddChild("ColorStone", c->GetNode());
    return c;
}

SquareColorStone* BoardTileFeatureControl::EquipSquareColorStone(bool bRemove) {
    if (!IsNormal()) return nullptr;
    if (bRemove) tile()->RemoveBlock();
    SquareColorStone* c = Take<SquareColorStone>("SquareColorStone", anchor(), kStonePlace);
    if (!c) return nullptr;
    c->node().SetLocalScale(1.0f);
    c->Initialize();
    c->SetBaseTile(tile());
    c->node().SetActive(true);
    AddChild("SquareColorStone", c->GetNode());
    return c;
}

GiftBox* BoardTileFeatureControl::EquipGiftBox() {
    if (!IsNormal()) return nullptr;
    // There is no flag to keep the block here, nor in EquipPaper: both always clear it.
    tile()->RemoveBlock();
    GiftBox* g = Take<GiftBox>("GiftBox", anchor(), {0, -9, -11});
    if (!g) return nullptr;
    g->Initialize();
    g->SetBaseTile(tile());
    g->node().SetActive(true);
    AddChild("GiftBox", g->GetNode());
    return g;
}

Paper* BoardTileFeatureControl::EquipPaper() {
    if (!IsNormal()) return nullptr;
    tile()->RemoveBlock();
    Paper* p = Take<Paper>("Paper", anchor(), {0, 0, 0});
    if (!p) return nullptr;
    p->Initialize();
    p->SetBaseTile(tile());
    p->node().SetActive(true);
    AddChild("Paper", p->GetNode());
    return p;
}

Lottery* BoardTileFeatureControl::EquipLottery(int group, int bgType, int color) {
    if (!IsNormal()) return nullptr;
    Lottery* l = Take<Lottery>("Lottery", GetNode(), {0, 0, -1});
    if (!l) return nullptr;
    l->node().SetLocalScale(1.0f);
    l->Initialize();
    l->SetBaseTile(tile());
    // Both ints are cast without a range check, so callers must pass values of the two enums.
    l->SetLotteryInfo(group, static_cast<Lottery::LotteryBG>(bgType), static_cast<Lottery::LotteryColor>(color));
    AddChild("Lottery", l->GetNode());
    return l;
}

LotteryCover* BoardTileFeatureControl::EquipLotteryCover(int durability) {
    if (!IsNormal()) return nullptr;
    LotteryCover* c = Take<LotteryCover>("LotteryCover", GetNode(), {0, 0, -1});
    if (!c) return nullptr;
    c->node().SetLocalScale(1.0f);
    c->Initialize();
    c->SetDurability(durability);
    c->node().SetActive(true);
    AddChild("LotteryCover", c->GetNode());
    return c;
}

// ---- remove ----------------------------------------------------------------------------------------

bool BoardTileFeatureControl::RemoveTileFeature(const std::string& name) {
    // The result tells whether a gimmick was really there. RemoveDust and RemoveChain rely on it
    // to stay silent on cells that have none.
    bool found = false;
    if (TileFeature* f = GetTileFeature<TileFeature>(name)) {
        // Remove runs while the entry is still in the list; after RemoveChild the gimmick could no
        // longer be found by name. RemoveChild runs even when the lookup gave nothing, so an entry
        // without a usable component goes as well.
        f->Remove();
        found = true;
    }
    RemoveChild(name, true);
    return found;
}

void BoardTileFeatureControl::RemoveWormhole() {
    // Replaces the whole state, so Enterance and Exit are both gone afterwards.
    SetState(TileState::Empty);
    RemoveTileFeature("Wormhole");
}

void BoardTileFeatureControl::RemoveDust() {
    if (!RemoveTileFeature("Dust")) return;
    // The same per-cell slope as in EquipDust, but starting from -51: at x 3, y 5 the burst plays
    // at -50.8, in front of the dust's own -11.8 and of a jelly at -45.
    const float z = -51 - 0.1f * static_cast<float>(x()) + 0.1f * static_cast<float>(y());
    PlayEffect("BurstDust", {0, 0, z});  // clip "Burst_Dust"
    Sound::Play("sfx_gimmick_16", true);
}

void BoardTileFeatureControl::RemoveWaffle() {
    if (auto* board = GameUIControl::instance) {
        // The waffle must be looked up before RemoveTileFeature takes it off the cell. If the cell
        // has none, w is null and only the dead references are dropped from the board's list.
        const Waffle* w = GetTileFeature<Waffle>("Waffle");
        std::erase_if(board->_lstWaffle, [&](auto& r) { return !r || r.Get() == w; });
    }
    RemoveTileFeature("Waffle");
}

// Neither calls the gimmick's Remove: the pooled object keeps its notices until it is
// equipped again, where Initialize registers them once more.
void BoardTileFeatureControl::RemoveGiftBox() {
    if (GetTileFeature<GiftBox>("GiftBox")) RemoveChild("GiftBox", true);
}
void BoardTileFeatureControl::RemovePaper() { RemoveChild("Paper", true); }

void BoardTileFeatureControl::RemoveAll() {
    // Afterwards the cell is not Normal, so equips that start with IsNormal refuse it until a new
    // state is set. EquipWormhole and EquipBlockCreator set theirs right after calling this.
    if (auto* board = GameUIControl::instance) board->RemoveEffect(this);
    RemoveAllChild();
    if (BoardTile* cell = tile()) {
        cell->RemoveBlock();
        // None also recomputes the clipping, which leaves the clip state at None (-1).
        cell->SetState(TileState::None);
    }
}

void BoardTileFeatureControl::RemoveChain() {
    // The sound and burst belong to a chain that was really there, so a call on a cell without one
    // has no visible effect.
    if (!RemoveTileFeature("Chain")) return;
    Sound::Play("sfx_gimmick_01", true);
    PlayEffect("Chain_Burst", {0, 0, -50});
}

}  // namespace game::puzzle
