#pragma once
// The tile gimmicks of one cell, and the base of every tile gimmick.
//
// Each cell owns one BoardTileFeatureControl. It keeps the cell's gimmicks as pooled child
// objects under the member name of their TileProperty ("Stone", "Jelly", ...), which is
// also their pool template and their "Property" in the stage file. It equips and removes
// them, applies hits to them, reads and writes their stage-file records, and answers the
// tile-level questions of matching, falling and refilling. The cell forwards to it; the
// board reaches gimmicks only through the cell.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/routine.h"
#include "game/puzzle/object_control.h"

namespace game::puzzle {

class Wall;
class Jelly;
class Stone;
class Chimney;
class Dust;
class Wormhole;
class BlockCreator;
class LonelyFriends;
class HeartSignal;
class HeartTile;
class ConnectHeartTile;
class Waffle;
class FishingHole;
class ColorStone;
class SquareColorStone;
class GiftBox;
class Paper;
class Lottery;
class LotteryCover;
class Rail;
class Mole;
class JewelBox;
class SubJewelBox;
class Pinwheel;
class SubPinwheel;

enum class TileType : int32_t { None = -1, Breakable = 0, UnBreakable = 1 };
enum class WormholeType : int32_t { In = 0, Out = 1 };
enum class CreatorType : int32_t {
    None = -1,
    Block = 0,
    StripeNS = 1,
    StripeEW = 2,
    Ribbon = 3,
    Special = 4,
    Bomb = 5,
    Star = 6,
    RandomBox = 7,
    Foot = 8,
    Feature = 9,
    Bubble = 10,
};

// The base of every tile gimmick: a component on the gimmick's pooled object.
class TileFeature : public engine::Component {
public:
    virtual bool isFrozen() const { return _isFrozen; }
    virtual void SetFrozen(bool v) { _isFrozen = v; }
    // Sets the gimmick up as new; every gimmick overrides it.
    virtual void Initialize() { _isFrozen = false; }
    // Called when the gimmick leaves its cell.
    virtual void Remove() {}

    TileType tileType() const { return _tileType; }
    void SetTileType(TileType t) { _tileType = t; }
    const std::string& flyType() const { return _flyType; }
    void SetFlyType(std::string t) { _flyType = std::move(t); }

    // The hit points of the gimmicks that have them (stones, chimneys, jellies, heart
    // signals); the owning class refreshes its picture when it changes them.
    int durability = 0;
    // The picture the gimmick shows now (its sprite name); empty for the template's own.
    const std::string& sprite() const { return _sprite; }

protected:
    TileType _tileType = TileType::None;
    std::string _flyType;
    bool _isFrozen = false;
    std::string _sprite;
};

class BoardTileFeatureControl : public BoardTileObjectControl {
public:
    using Json = nlohmann::ordered_json;

    // ---- lookup ----------------------------------------------------------------------------
    template <class T>
    T* GetTileFeature(const std::string& name) const {
        return GetChild<T>(name);
    }
    bool HasTileFeature(TileProperty property) const { return ContainChild(std::string(Name(property))); }
    TileFeature* GetTileFeature(TileProperty property) const {
        return GetChild<TileFeature>(std::string(Name(property)));
    }
    Wall* GetWall() const;
    int GetMinVersion() const { return 0; }

    // ---- equip (each returns the gimmick, or null when refused) -----------------------------
    Stone* EquipStone(bool bRemove);
    Chimney* EquipChimney(bool bRemove);
    Dust* EquipDust(bool bSpread, bool bRemove);
    Jelly* EquipJelly();
    void EquipChain();
    Wall* EquipWall(VXDirection direction);
    BlockCreator* EquipBlockCreator(CreatorType type);
    Wormhole* EquipWormhole(int pairIndex, WormholeType holeType, TileState tileState);
    LonelyFriends* EquipLonelyFriends();
    HeartSignal* EquipHeartSignal();
    HeartTile* EquipHeartTile(bool ignoreRemove);
    ConnectHeartTile* EquipConnectHeartTile();
    Waffle* EquipWaffle(int state);
    FishingHole* EquipFishingHole();
    ColorStone* EquipColorStone(bool bRemove);
    SquareColorStone* EquipSquareColorStone(bool bRemove);
    GiftBox* EquipGiftBox();
    Paper* EquipPaper();
    Lottery* EquipLottery(int group, int bgType, int color);
    LotteryCover* EquipLotteryCover(int durability);
    // The cell's forwarders of random boxes: a stone of that durability, and dust. Both leave
    // the box on the cell: it breaks right after, and the cell counts and removes it then.
    void EquipStone(int durability);
    void EquipDust() { EquipDust(false, false); }
    // Rails (tile_rail.cpp).
    Rail* EquipRailTile();
    void RemoveRailTile() { RemoveTileFeature("Rail"); }
    // Mole holes (tile_mole.cpp).
    Mole* EquipMole(bool bRemove);
    void RemoveMole();
    void ShowRandomMole();
    // The 2x2 gimmicks sit on this cell and its West, South and South-West partners, all
    // Normal (tile_jewel_box.cpp, tile_pinwheel.cpp).
    bool CanJewelBoxEquip() const;
    JewelBox* EquipJewelBox(int nCount);
    SubJewelBox* EquipSubJewelBox(JewelBox* jewelBox);
    bool CanPinwheelEquip() const;
    Pinwheel* EquipPinwheel();
    SubPinwheel* EquipSubPinwheel(Pinwheel* pinwheel);
    void RemoveJewelBoxAllLevel();
    void RemoveSubJewelBoxAllLevel();
    void RemovePinwheelAllLevel();
    void RemoveSubPinwheelAllLevel();

    // ---- remove ----------------------------------------------------------------------------
    // Calls the gimmick's Remove when there is one, then gives the child back; true when a
    // gimmick was found.
    bool RemoveTileFeature(const std::string& name);
    void RemoveBlockCreator() { RemoveTileFeature("BlockCreator"); }
    void RemoveJellyOnly() { RemoveTileFeature("Jelly"); }
    void RemoveWall() { RemoveTileFeature("Wall"); }
    void RemoveWormhole();
    void RemoveLonelyFriends() { RemoveTileFeature("LonelyFriends"); }
    void RemoveHeartSignal() { RemoveTileFeature("HeartSignal"); }
    void RemoveHeartTile() { RemoveTileFeature("HeartTile"); }
    void RemoveConnectHeartTile() { RemoveTileFeature("ConnectHeartTile"); }
    void RemoveChainCreator() { RemoveTileFeature("ChainCreator"); }
    void RemoveDust();
    void RemoveWaffle();
    void RemoveFishingHole() { RemoveTileFeature("FishingHole"); }
    void RemoveGiftBox();
    void RemoveLottery() { RemoveTileFeature("Lottery"); }
    void RemoveLotteryCover() { RemoveTileFeature("LotteryCover"); }
    void RemovePaper();
    // Clears the cell: the board's effects on it, every gimmick (back to the pool), the block,
    // and the cell state (None, clipping recomputed). The cell's own RemoveAll is the usual way.
    void RemoveAll();
    // A torn layer of the paper; the last one takes the paper off the cell.
    void BurstPaper();
    void RemoveChain();

    // ---- hits (tile_feature_damage.cpp) -------------------------------------------------------
    void RemoveStone(int damage);
    void RemoveStoneAllLevel();
    void RemoveChimney(int damage);
    void RemoveChimneyAllLevel();
    // True when the hit was stronger than the jelly and also reaches the block.
    bool RemoveJelly(int damage);
    // Consume the colours reserved on the stone: the half (or square) they fit loses `damage`.
    void RemoveColorStone(int damage);
    void RemoveSquareColorStone(int damage);
    void RemoveColorStoneAllLevel();
    // A hit on the mole out on this cell (tile_mole.cpp).
    bool BurstMole(int damage);
    // Each point of damage takes one level off the cover and counts for the goal.
    void BurstLotteryCover(int damage);
    // A hit on the hole: throws the bait, shakes the float or catches the biting fish.
    bool BurstFishingHole();
    // The last fish was caught: the hole closes, leaves the cell, and the turn goes on.
    // A fish jumps out of the cell's hole (the idle show and the lessons).
    void ShowRandomFish();
    void DisappearFishingHole();
    // While rails carry blocks: the next frame the cell forgets its block (EmptyRail), which
    // by then stands on another cell; the block itself is not touched.
    void SetEmptyRail();
    void EmptyRail();
    // A hit on a pinwheel clears a reserved wing; the last one queues it as completed.
    void RemovePinwheel();
    void RemoveSubPinwheel();
    // A hit on a jewel box releases one jewel when something is reserved.
    void RemoveJewelBox();
    void RemoveSubJewelBox();
    // The chain-break sound and effect on this cell.
    void BurstJewelBox();
    // The plate's state (-1 without a plate); a baked plate is collected by a burst.
    int waffleState() const;
    void BurstWaffle();
    void SetWaffleInfo(int state, bool updateNeighbor);
    // A block just made next to the entrance `target` takes the entrance creator's parts, or
    // draws its own.
    void SetBlockComponent(BoardTile* target, Block* targetBlock);

    // Reservations of multi-colour gimmicks: colour stones (two-sided: left and right
    // halves; square), pinwheels and jewel boxes.
    bool CanDamage(const std::vector<Category>& categories) const;
    bool CanDamageLeft(BoardTile* impactTile, const std::vector<Category>& categories) const;
    bool CanDamageRight(BoardTile* impactTile, const std::vector<Category>& categories) const;
    void AddReserveCategory(const std::vector<Category>& categories);
    void AddReserveLhsCategory(const std::vector<Category>& categories, bool matched);
    void AddReserveRhsCategory(const std::vector<Category>& categories, bool matched);
    void AddReserveLastCategory();
    int lhsDurability() const;
    int rhsDurability() const;
    Category lhsCategory() const;
    Category rhsCategory() const;

    // ---- the stage file (tile_feature_records.cpp) ---------------------------------------------
    // Forgets the table and equips the list's entries in order; a missing required key or an
    // unknown name throws (what was equipped stays).
    void SetFeatureData(const Json& list);
    Json GetFeatureData() const;
    void SetTileData(const Json& list) { SetFeatureData(list); }
    Json GetTileData() const { return GetFeatureData(); }

    // ---- tile-level queries (tile_feature_queries.cpp) -----------------------------------------
    bool IsFixedProperty() const;
    bool IsJammed() const;
    bool IsPrison() const;
    bool CantMoleDigOut() const;
    bool IsMatchable() const;
    bool IsBreakableFixture() const;
    bool IsBreakableFixture(const std::vector<Category>& categories) const;
    bool InvisableBlockInJelly() const;
    bool isColoeStone() const;
    bool isPinwheel() const;
    bool isJewelBox() const;
    bool IsMissionBlock() const;
    bool IsSushiBlock() const { return Is(FeatureCategory::Sushi); }
    bool IsSwitchBlock() const { return Is(FeatureCategory::Switch); }
    bool IsPopcornPotBlock() const { return Is(FeatureCategory::PopcornPot); }
    bool IsFootBlock() const { return Is(FeatureCategory::Foot); }
    bool IsCooler() const { return Is(FeatureCategory::Cooler); }
    bool IsDiceBlock() const { return Is(FeatureCategory::Dice); }
    bool IsBubbled() const;
    bool IsNumberBlockDisable() const;
    // This cell's wall has the side, or the neighbour's wall the reverse side.
    bool HasWall(VXDirection direction) const;

private:
    bool Has(const char* name) const { return ContainChild(name); }
    bool Is(FeatureCategory f) const;
    bool IsNormal() const;
    // Takes `name` from the pool under `parent` at `position`; null (and nothing taken) when
    // the template or its component T is missing.
    template <class T>
    T* Take(const char* name, engine::Node* parent, engine::Vec3 position);
    // The effect when it plays on (it gives itself back), else null.
    engine::Node* PlayEffect(const char* name, engine::Vec3 position);
    engine::Routine _emptyRail();
    // When the jelly's burst has played, the jelly settles deeper, if it is still this cell's.
    engine::Routine _settleJelly(engine::Ref<Jelly> jelly, float seconds);
    engine::Routine _endLotteryScratch(float seconds);
};

}  // namespace game::puzzle
