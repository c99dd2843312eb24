#pragma once
// The cell's gimmick control and the base of tile gimmicks, as far as the cells, blocks
// and bursts call them.
//
// TODO(puzzle): the tile gimmicks (stones, chains, jellies, walls, wormholes, colour
// stones, pinwheels, jewel boxes, waffles, heart tiles, moles, lottery covers, fishing
// holes, dust) replace this idle control: until then no cell carries a gimmick, every
// query answers as for a bare cell and every operation does nothing.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/puzzle/object_control.h"

namespace game::puzzle {

class TileFeature : public engine::Component {
public:
    int durability = 0;
    bool reserve = false;
    int holeType = 0;  // wormholes: In 0, Out 1
    int pairIndex = -1;
    int index = -1;  // moles
};

class BoardTileFeatureControl : public BoardTileObjectControl {
public:
    using Json = nlohmann::ordered_json;

    void Initialize() override { RemoveAllChild(); }
    void SetTileData(const Json&) {}
    Json GetTileData() const { return Json::array(); }

    bool HasTileFeature(TileProperty property) const { return ContainChild(std::string(Name(property))); }
    TileFeature* GetTileFeature(TileProperty property) const {
        return GetChild<TileFeature>(std::string(Name(property)));
    }
    bool HasWall(VXDirection) const { return false; }
    bool IsFixedProperty() const { return false; }
    bool IsMatchable() const { return true; }
    bool IsPrison() const { return false; }
    bool IsBreakableFixture(const std::vector<Category>&) const { return true; }
    void EquipDust() {}
    void EquipStone(int) {}

    // Hits on gimmicks (all do nothing without their gimmick).
    void RemovePinwheel() {}
    void RemoveSubPinwheel() {}
    void RemoveJewelBox() {}
    void RemoveSubJewelBox() {}
    void RemoveChain() {}
    void RemoveStone(int) {}
    void RemoveChimney(int) {}
    void RemoveColorStone(int) {}
    void RemoveSquareColorStone(int) {}
    void RemoveDust() {}
    bool RemoveJelly(int) { return false; }
    bool BurstMole(int) { return false; }
    void BurstLotteryCover(int) {}
    void BurstFishingHole() {}
    void RemoveHeartSignal() {}
    void EquipHeartTile(bool) {}
    void EquipConnectHeartTile() {}
    int waffleState() const { return 0; }
    void BurstWaffle() {}
    void SetWaffleInfo(int, bool) {}

    // Reservations of multi-colour gimmicks.
    bool CanDamage(const std::vector<Category>&) const { return false; }
    bool CanDamageLeft(BoardTile*, const std::vector<Category>&) const { return false; }
    bool CanDamageRight(BoardTile*, const std::vector<Category>&) const { return false; }
    void AddReserveCategory(const std::vector<Category>&) {}
    void AddReserveLhsCategory(const std::vector<Category>&, bool) {}
    void AddReserveRhsCategory(const std::vector<Category>&, bool) {}
    void AddReserveLastCategory() {}
    int lhsDurability() const { return 0; }
    int rhsDurability() const { return 0; }
    Category lhsCategory() const { return Category::None; }
    Category rhsCategory() const { return Category::None; }
};

}  // namespace game::puzzle
