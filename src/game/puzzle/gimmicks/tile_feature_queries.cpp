// The tile-level questions of matching, falling, refilling and the goals.
//
// Some names asked here ("Grill", "PaintBox", "ChainCreator", "PopcornPot") are never
// equipped on a cell; they keep their place in the rules and never change an answer.
#include <initializer_list>
#include <string_view>

#include "game/puzzle/blocks/block.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_color_stone.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"
#include "game/puzzle/gimmicks/tile_jewel_box.h"
#include "game/puzzle/gimmicks/tile_pinwheel.h"

namespace game::puzzle {

namespace {
// Asks the child list by name only and never looks at the component. The first name found ends the
// search.
bool Any(const BoardTileFeatureControl& c, std::initializer_list<std::string_view> names) {
    if (!c.HasChildren()) return false;  // most cells hold none
    for (std::string_view n : names)
        if (c.ContainChild(n)) return true;
    return false;
}
// Shared by IsFixedProperty and IsJammed, so a name added here changes both answers. The backing
// array of a namespace-scope initializer_list lives as long as the list itself, so passing it by
// value is fine.
const std::initializer_list<std::string_view> kFixed = {
    "Stone",       "Chimney", "ColorStone", "SquareColorStone", "Chain",    "Dust",        "Jelly",    "ChainCreator",
    "FishingHole", "GiftBox", "Paper",      "PopcornPot",       "Pinwheel", "SubPinwheel", "JewelBox", "SubJewelBox"};
}  // namespace

// A cell without a block has no feature, so the answer is false for whatever category is asked.
bool BoardTileFeatureControl::Is(FeatureCategory f) const {
    Block* b = block();
    return b && b->feature() == f;
}

bool BoardTileFeatureControl::IsBubbled() const {
    Block* b = block();
    return b && b->isBubbled();
}

bool BoardTileFeatureControl::IsNumberBlockDisable() const {
    Block* b = block();
    return b && b->IsNumberBlockDisable();
}

// The widest of these tests: fixed gimmicks, blocks that hold their place, and a mole that is out.
bool BoardTileFeatureControl::IsFixedProperty() const {
    return Any(*this, kFixed) || IsSushiBlock() || IsSwitchBlock() || IsPopcornPotBlock() || IsNumberBlockDisable() ||
           IsCooler() || isMoleOut();
}

// Narrower than IsFixedProperty: sushi, switch and popcorn pot blocks and coolers are left out. A
// cell with just a sushi block is fixed but not jammed.
bool BoardTileFeatureControl::IsJammed() const { return Any(*this, kFixed) || IsNumberBlockDisable() || isMoleOut(); }

// Concerns cells whose block is held in place, so of the gimmicks only "Chain" and "Jelly" count.
// A stone gives false here although it is in kFixed.
bool BoardTileFeatureControl::IsPrison() const {
    return Any(*this, {"Chain", "Jelly"}) || IsSushiBlock() || IsSwitchBlock() || IsPopcornPotBlock() ||
           IsNumberBlockDisable() || IsCooler();
}

// Of the blocks only a cooler counts here; sushi, switch and number blocks do not change the
// answer.
bool BoardTileFeatureControl::CantMoleDigOut() const {
    return Any(*this, {"Stone", "Chimney", "Chain", "Dust", "Grill", "PaintBox", "Jelly", "ChainCreator", "GiftBox",
                       "PopcornPot", "Paper"}) ||
           IsCooler();
}

bool BoardTileFeatureControl::IsMatchable() const {
    // A jelly decides alone and the lists below are not asked. At durability 2 the cell cannot
    // match, at 1 it can, unless a fishing hole lies beneath. The hole needs its own test because
    // EquipJelly allows that pair, while it refuses stones, boxes and a mole that is out.
    if (const Jelly* j = GetTileFeature<Jelly>("Jelly")) return j->durability <= 1 && !Has("FishingHole");
    // "Chain" is missing from both lists on purpose of the rule that a chained block can still be
    // matched.
    if (Any(*this, {"Stone", "Chimney", "Dust", "ColorStone", "SquareColorStone", "ChainCreator", "FishingHole"}))
        return false;
    if (Any(*this, {"GiftBox", "Paper", "PopcornPot", "Pinwheel", "SubPinwheel", "JewelBox", "SubJewelBox"}))
        return false;
    return !isMoleOut();
}

// Goes by name alone, without regard to durability or category. It is also the fallback of the
// overload below.
bool BoardTileFeatureControl::IsBreakableFixture() const {
    return Any(*this, {"Stone", "Chimney", "ColorStone", "SquareColorStone", "Chain", "Dust", "Grill", "Jelly",
                       "FishingHole"});
}

bool BoardTileFeatureControl::IsBreakableFixture(const std::vector<Category>& categories) const {
    // Gimmicks that care about colour answer for themselves, and the first name found decides. A
    // colour stone is breakable if either half takes one of the categories. If the typed lookup
    // gives null, the name list answers: a lone "ColorStone" entry then gives true, a lone
    // "Pinwheel" entry false.
    if (Has("ColorStone")) {
        if (const ColorStone* c = GetTileFeature<ColorStone>("ColorStone"))
            return c->CanLeftDamage(categories) || c->CanRightDamage(categories);
    } else if (Has("SquareColorStone")) {
        if (const auto* c = GetTileFeature<SquareColorStone>("SquareColorStone")) return c->CanDamage(categories);
    } else if (Has("Pinwheel")) {
        if (const Pinwheel* p = GetTileFeature<Pinwheel>("Pinwheel")) return p->CanDamage(categories);
    } else if (Has("SubPinwheel")) {
        if (const SubPinwheel* p = GetTileFeature<SubPinwheel>("SubPinwheel")) return p->CanDamage(categories);
    } else if (Has("JewelBox")) {
        if (const JewelBox* b = GetTileFeature<JewelBox>("JewelBox")) return b->CanDamage();
    } else if (Has("SubJewelBox")) {
        if (const SubJewelBox* b = GetTileFeature<SubJewelBox>("SubJewelBox")) return b->CanDamage();
    }
    return IsBreakableFixture();
}

// ---- reservations ----------------------------------------------------------------------------------

bool BoardTileFeatureControl::CanDamage(const std::vector<Category>& categories) const {
    // "ColorStone" is not asked here: its halves are judged apart, through CanDamageLeft and
    // CanDamageRight. A cell with none of the five listed gimmicks, such as one with a plain
    // stone, gives false.
    if (const auto* c = GetTileFeature<SquareColorStone>("SquareColorStone")) return c->CanDamage(categories);
    if (const Pinwheel* p = GetTileFeature<Pinwheel>("Pinwheel")) return p->CanDamage(categories);
    if (const SubPinwheel* p = GetTileFeature<SubPinwheel>("SubPinwheel")) return p->CanDamage(categories);
    // Jewel boxes answer without the categories, unlike the pinwheels and the square stone.
    if (const JewelBox* b = GetTileFeature<JewelBox>("JewelBox")) return b->CanDamage();
    if (const SubJewelBox* b = GetTileFeature<SubJewelBox>("SubJewelBox")) return b->CanDamage();
    return false;
}
bool BoardTileFeatureControl::CanDamageLeft(BoardTile* impactTile, const std::vector<Category>& categories) const {
    const ColorStone* c = GetTileFeature<ColorStone>("ColorStone");
    return c && c->CanDamageLeft(impactTile, categories);
}
bool BoardTileFeatureControl::CanDamageRight(BoardTile* impactTile, const std::vector<Category>& categories) const {
    const ColorStone* c = GetTileFeature<ColorStone>("ColorStone");
    return c && c->CanDamageRight(impactTile, categories);
}
void BoardTileFeatureControl::AddReserveCategory(const std::vector<Category>& categories) {
    // Each kind is tried without stopping at the first, and a cell with none of them is left
    // unchanged. Colour stones are reserved per half by the Lhs and Rhs methods instead.
    if (auto* c = GetTileFeature<SquareColorStone>("SquareColorStone")) c->AddReserveCategory(categories);
    if (Pinwheel* p = GetTileFeature<Pinwheel>("Pinwheel")) p->AddReserveCategory(categories);
    if (SubPinwheel* p = GetTileFeature<SubPinwheel>("SubPinwheel")) p->AddReserveCategory(categories);
    if (JewelBox* b = GetTileFeature<JewelBox>("JewelBox")) b->AddReserveCategory(categories);
    if (SubJewelBox* b = GetTileFeature<SubJewelBox>("SubJewelBox")) b->AddReserveCategory(categories);
}
// Pinwheels reserve their uncleared wings, jewel boxes their unreleased jewels.
void BoardTileFeatureControl::AddReserveLastCategory() {
    if (Pinwheel* p = GetTileFeature<Pinwheel>("Pinwheel")) p->AddReserveLastCategory();
    if (SubPinwheel* p = GetTileFeature<SubPinwheel>("SubPinwheel")) p->AddReserveLastCategory();
    if (JewelBox* b = GetTileFeature<JewelBox>("JewelBox")) b->AddReserveLastCategory();
    if (SubJewelBox* b = GetTileFeature<SubJewelBox>("SubJewelBox")) b->AddReserveLastCategory();
}
void BoardTileFeatureControl::AddReserveLhsCategory(const std::vector<Category>& categories, bool matched) {
    if (ColorStone* c = GetTileFeature<ColorStone>("ColorStone")) c->AddReserveLhsCategory(categories, matched);
}
void BoardTileFeatureControl::AddReserveRhsCategory(const std::vector<Category>& categories, bool matched) {
    if (ColorStone* c = GetTileFeature<ColorStone>("ColorStone")) c->AddReserveRhsCategory(categories, matched);
}
int BoardTileFeatureControl::lhsDurability() const {
    const ColorStone* c = GetTileFeature<ColorStone>("ColorStone");
    // 0 stands for no colour stone, but a half can have durability 0 too, so this value alone does
    // not tell the two apart.
    return c ? c->durabilityLhs() : 0;
}
int BoardTileFeatureControl::rhsDurability() const {
    const ColorStone* c = GetTileFeature<ColorStone>("ColorStone");
    return c ? c->durabilityRhs() : 0;
}
Category BoardTileFeatureControl::lhsCategory() const {
    const ColorStone* c = GetTileFeature<ColorStone>("ColorStone");
    // None is ambiguous in the same way: the loader gives it to a half whose durability is below
    // 1.
    return c ? c->categoryLhs() : Category::None;
}
Category BoardTileFeatureControl::rhsCategory() const {
    const ColorStone* c = GetTileFeature<ColorStone>("ColorStone");
    return c ? c->categoryRhs() : Category::None;
}

bool BoardTileFeatureControl::InvisableBlockInJelly() const {
    const Jelly* j = GetTileFeature<Jelly>("Jelly");
    // The same threshold as in IsMatchable: at durability 2 this is true and the cell cannot
    // match, at 1 it is false.
    return j && j->durability > 1;
}

bool BoardTileFeatureControl::isColoeStone() const { return Any(*this, {"ColorStone", "SquareColorStone"}); }
// Partner cells carry the "Sub" name, so a cell counts whether it holds the main object or a
// partner. The jewel box test works alike.
bool BoardTileFeatureControl::isPinwheel() const { return Any(*this, {"Pinwheel", "SubPinwheel"}); }
bool BoardTileFeatureControl::isJewelBox() const { return Any(*this, {"JewelBox", "SubJewelBox"}); }

bool BoardTileFeatureControl::IsMissionBlock() const {
    // Looks at the block's feature only; the cell's gimmicks play no part.
    return Is(FeatureCategory::Sushi) || Is(FeatureCategory::Fake) || Is(FeatureCategory::Popcorn) ||
           Is(FeatureCategory::Number) || Is(FeatureCategory::Dice) || Is(FeatureCategory::Foot);
}

bool BoardTileFeatureControl::HasWall(VXDirection direction) const {
    // A wall between two cells may be stored on either of them, so both are asked. For North, the
    // cell's own wall is tried first, then the northern neighbour's wall towards South.
    if (const Wall* w = GetWall(); w && w->HasWall(direction)) return true;
    BoardTile* cell = tile();
    // Only the values 0 to 3 are sides with a neighbour; for others, such as a None outside that
    // range, the cell's own wall has the last word.
    if (!cell || static_cast<int>(direction) < 0 || static_cast<int>(direction) > 3) return false;
    BoardTile* n = cell->GetBoardTile(direction);
    // At the board's edge there may be no neighbour, and a cell must not be asked about its own
    // opposite side.
    if (!n || n == cell) return false;
    const Wall* other = n->GetWall();
    return other && other->HasWall(Reverse(direction));
}

}  // namespace game::puzzle
