#pragma once
// Colour stones: breakable gimmicks that stand in a cell instead of a block.
//
// A two-sided stone is split along a diagonal; each half has a colour and a durability and
// faces two of the cell's sides, so a match beside it damages a half only from a side that
// half faces and in its colour. A square stone has one colour and takes hits from any side.
// Hits come in two steps: the colours are reserved while a match or burst is resolved, and
// the cell's damage step consumes them. The RemoveColorStone goal sums what is left.

#include <vector>

#include "engine/core/routine.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/ordered.h"

namespace game::puzzle {

// The sprite of a colour stone of `category` ("block_colorgem_..."); empty for none.
std::string ColorStoneSprite(Category category);

class ColorStone : public TileFeature {
public:
    enum class ColorStoneRotation : int32_t {
        Roatation_0 = 0,
        Roatation_90 = 1,
        Roatation_180 = 2,
        Roatation_270 = 3,
        Max = 4
    };

    void Initialize() override;
    void SetBaseTile(BoardTile* tile) { _tile = tile; }
    int durabilityLhs() const { return _durabilityLhs; }
    int durabilityRhs() const { return _durabilityRhs; }
    int total() const { return _durabilityLhs + _durabilityRhs; }
    void SetDurabilityLhs(int v);
    void SetDurabilityRhs(int v);
    Category categoryLhs() const { return _categoryLhs; }
    Category categoryRhs() const { return _categoryRhs; }
    void SetCategoryLhs(Category c);
    void SetCategoryRhs(Category c);
    ColorStoneRotation rotation() const { return _rotation; }
    void SetRotation(ColorStoneRotation r);
    // The turn of each half's picture, for the burst effect.
    float rotationLhs() const;
    float rotationRhs() const;

    void AddReserveLhsCategory(const std::vector<Category>& lstCategory, bool matched);
    void AddReserveRhsCategory(const std::vector<Category>& lstCategory, bool matched);
    bool HasMatchedLeft() const;
    bool HasMatchedRight() const;
    // The half still stands, `tile` (when given) lies on a side it faces, and the colours fit.
    bool CanDamageLeft(BoardTile* tile, const std::vector<Category>& lstCategory) const;
    bool CanDamageRight(BoardTile* tile, const std::vector<Category>& lstCategory) const;
    bool CanLeftDamage(const std::vector<Category>& lstCategory) const;
    bool CanRightDamage(const std::vector<Category>& lstCategory) const;
    // Consume the half's reservation: its colour when it was damaged, else nothing.
    std::vector<Category> DamageLeft(int damage);
    std::vector<Category> DamageRight(int damage);
    // Plays the halves' break and, once both are gone, gives the stone back to the pool.
    engine::Routine ShowBreakColorStone(bool breakLhs, bool breakRhs);

    // The left half's picture.
    const std::string& lhsSprite() const { return _lhsSprite; }

private:
    // Shows the half's picture, or hides it once the half is gone.
    void ShowHalf(bool left);
    // The sides the half faces under the rotation (left half when `left`).
    bool Faces(bool left, BoardTile* tile) const;
    static bool Fits(Category own, const std::vector<Category>& lstCategory);
    static void Reserve(OrderedMap<Category, bool>& map, const std::vector<Category>& lstCategory, bool matched);

    BoardTile* _tile = nullptr;
    int _durabilityLhs = 0, _durabilityRhs = 0;
    Category _categoryLhs = Category::Happiness, _categoryRhs = Category::Happiness;
    ColorStoneRotation _rotation = ColorStoneRotation::Roatation_0;
    OrderedMap<Category, bool> _reservedLhsCategory, _reservedRhsCategory;
    bool _lhsShown = false, _rhsShown = false;
    std::string _lhsSprite, _rhsSprite;
};

class SquareColorStone : public TileFeature {
public:
    void Initialize() override;
    void SetBaseTile(BoardTile* tile) { _tile = tile; }
    void SetDurability(int v) { durability = std::max(v, 0); }
    Category category() const { return _category; }
    void SetCategory(Category c);
    void AddReserveCategory(const std::vector<Category>& lstCategory);
    bool CanDamage(const std::vector<Category>& lstCategory) const;
    std::vector<Category> Damage(int damage);
    engine::Routine ShowBreakColorStone();

private:
    BoardTile* _tile = nullptr;
    Category _category = Category::None;
    std::vector<Category> _reservedCategory;
};

}  // namespace game::puzzle
