// The cell's gimmick list in the stage file: one object per gimmick, keyed by "Property".
//
// Names are the file format (typos included) and numbers parse as well. A strict integer
// must be a number; a lenient one takes the value's text and gives 0 when that is none.
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "game/puzzle/blocks/block_part.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_color_stone.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/gimmicks/tile_gift_box.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"
#include "game/puzzle/gimmicks/tile_jewel_box.h"
#include "game/puzzle/gimmicks/tile_lottery.h"
#include "game/puzzle/gimmicks/tile_pinwheel.h"
#include "game/puzzle/gimmicks/tile_rail.h"
#include "game/puzzle/gimmicks/tile_waffle.h"

namespace game::puzzle {

namespace {

using Json = nlohmann::ordered_json;

// One table serves both ways: Enum looks up the value for a text, NameOf the text for a value. An
// entry's text is therefore part of the stage format and cannot be changed without breaking stored
// stages.
template <class E>
using Names = std::initializer_list<std::pair<E, std::string_view>>;

const Names<WormholeType> kWormholeTypes = {{WormholeType::In, "In"}, {WormholeType::Out, "Out"}};
const Names<CreatorType> kCreatorTypes = {
    {CreatorType::None, "None"},         {CreatorType::Block, "Block"},     {CreatorType::StripeNS, "StripeNS"},
    {CreatorType::StripeEW, "StripeEW"}, {CreatorType::Ribbon, "Ribbon"},   {CreatorType::Special, "Special"},
    {CreatorType::Bomb, "Bomb"},         {CreatorType::Star, "Star"},       {CreatorType::RandomBox, "RandomBox"},
    {CreatorType::Foot, "Foot"},         {CreatorType::Feature, "Feature"}, {CreatorType::Bubble, "Bubble"}};

const Names<Waffle::WaffleState> kWaffleStates = {{Waffle::WaffleState::None, "None"},
                                                  {Waffle::WaffleState::Empty, "Empty"},
                                                  {Waffle::WaffleState::Mix, "Mix"},
                                                  {Waffle::WaffleState::Waffle, "Waffle"}};

// Used for reading only: the pot is a block, so GetFeatureData, which walks the gimmick list, has
// no branch for it.
const Names<E_POPCORNPOT_STAT> kPotStates = {{E_POPCORNPOT_STAT::EMPTY, "EMPTY"},
                                             {E_POPCORNPOT_STAT::FILLED, "FILLED"},
                                             {E_POPCORNPOT_STAT::COVERED, "COVERED"},
                                             {E_POPCORNPOT_STAT::POP, "POP"}};

using Rot = ColorStone::ColorStoneRotation;
const Names<Rot> kRotations = {{Rot::Roatation_0, "Roatation_0"},
                               {Rot::Roatation_90, "Roatation_90"},
                               {Rot::Roatation_180, "Roatation_180"},
                               {Rot::Roatation_270, "Roatation_270"},
                               {Rot::Max, "Max"}};

using BG = Lottery::LotteryBG;
const Names<BG> kLotteryBG = {{BG::East, "East"},   {BG::West, "West"},       {BG::South, "South"},
                              {BG::North, "North"}, {BG::Horizon, "Horizon"}, {BG::Vertical, "Vertical"},
                              {BG::Max, "Max"}};
// Used for writing only; SetFeatureData does not read a lottery's colour.
const Names<Lottery::LotteryColor> kLotteryColors = {{Lottery::LotteryColor::White, "White"},
                                                     {Lottery::LotteryColor::Yellow, "Yellow"}};

// Being noreturn, it may end functions such as Strict and Enum without a return value. The
// exception leaves SetFeatureData at once, so records before the bad one stay equipped and later
// ones are not read.
[[noreturn]] void Fail(const std::string& what) { throw std::invalid_argument("TileFeature: " + what); }

// The reference points into the record, so it must not outlive it.
const Json& Required(const Json& e, const char* key) {
    auto it = e.find(key);
    if (it == e.end()) Fail(std::string("missing \"") + key + "\"");
    return *it;
}

// Gives a string's content without its quotes and dumps anything else: both "3" and 3 become the
// text 3. This is how numbers and strings can share one parser.
std::string Text(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// Accepts spaces around the number and a leading plus, so " +7 " gives 7. "3.5", "7a", an empty
// text and 99999999999 all give nullopt rather than a partial or clipped value.
std::optional<int> ParseInt(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    // std::from_chars takes a minus but no plus, so the plus has to go first.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars stops at the first character it cannot use and still reports success; comparing
    // the end pointer is what refuses "7a".
    if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
    return v;
}

// Integers go through their text too, so one beyond an int's range is no number rather than a
// wrapped one. A number written with a fraction is still a number: it converts to the nearest
// integer (a half to the even one).
int Strict(const Json& v, const char* key) {
    if (v.is_number_float()) {
        const double d = std::nearbyint(v.get<double>());
        // The range is checked before the cast because converting a double beyond int's range is
        // undefined. A value like 1e20 drops to the Fail below. Only real JSON numbers may have a
        // fraction: 2.5 gives 2, but the string "2.5" is refused.
        if (std::isfinite(d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    } else if (auto n = ParseInt(Text(v))) {
        return *n;
    }
    Fail(std::string("\"") + key + "\" is not a number");
}

// Never throws, and does not round: 2.5 becomes the text "2.5", which is no integer, so it gives 0
// where Strict gives 2.
int Lenient(const Json& v) { return ParseInt(Text(v)).value_or(0); }

template <class E>
E Enum(const Json& v, const Names<E>& names, const char* key) {
    // The name is tried first, then the number. A number must equal a value in the table, so the
    // cast in the loop only compares and an unlisted number ends in Fail.
    const std::string t = Text(v);
    for (auto& [value, name] : names)
        if (name == t) return value;
    if (auto n = ParseInt(t))
        for (auto& [value, name] : names)
            if (static_cast<int>(value) == *n) return value;
    Fail(std::string("unknown ") + key + " \"" + t + "\"");
}

template <class E>
std::string NameOf(E v, const Names<E>& names) {
    // Writing does not throw: a value missing from the table comes out as its number.
    for (auto& [value, name] : names)
        if (value == v) return std::string(name);
    return std::to_string(static_cast<int>(v));
}

template <class E, class Parse>
E Parsed(const Json& v, Parse parse, const char* key) {
    // For enums with a parser of their own. Unlike Enum, it accepts any integer once the parser
    // has failed, without checking that the enum has such a value.
    const std::string t = Text(v);
    if (auto e = parse(t)) return *e;
    if (auto n = ParseInt(t)) return static_cast<E>(*n);
    Fail(std::string("unknown ") + key + " \"" + t + "\"");
}

Category CategoryOf(const Json& v, const char* key) { return Parsed<Category>(v, ParseCategory, key); }
VXDirection DirectionOf(const Json& v) { return Parsed<VXDirection>(v, ParseDirection, "Direction"); }

}  // namespace

// Records are applied in list order, and the order matters, since an equip can refuse a cell
// because of what an earlier record put there. A refused equip gives null and its record is passed
// over; a malformed record throws.
void BoardTileFeatureControl::SetFeatureData(const Json& list) {
    // The loader gives a fresh cell: the old entries are forgotten, not given back.
    for (const std::string& name : GetChildCollection()) RemoveChild(name, false);
    if (!list.is_array()) Fail("the list is not an array");
    for (const Json& e : list) {
        const std::string property = Text(Required(e, "Property"));
        if (property == "Stone") {
            // "Durability" is read only when the stone was equipped, so a missing one goes
            // unnoticed on a cell that refuses the stone. Most branches work this way.
            if (Stone* s = EquipStone(true)) s->SetDurability(Strict(Required(e, "Durability"), "Durability"));
        } else if (property == "Chain") {
            EquipChain();
        } else if (property == "BlockCreator") {
            // Read before equipping, so an unknown type throws before EquipBlockCreator can clear
            // the cell.
            const CreatorType type = Enum(Required(e, "Type"), kCreatorTypes, "Type");
            if (BlockCreator* c = EquipBlockCreator(type)) {
                // The three ratios are optional; an absent key leaves the creator's own value.
                if (e.contains("Material")) c->SetMaterialRatio(Lenient(e["Material"]));
                if (e.contains("Fake")) c->SetFakeRatio(Lenient(e["Fake"]));
                if (e.contains("Bubble")) c->SetBubbleRatio(Lenient(e["Bubble"]));
            }
        } else if (property == "Wall") {
            Wall* w = EquipWall(VXDirection::None);
            const Json& sides = Required(e, "DirectionList");
            if (!sides.is_array()) Fail("\"DirectionList\" is not a list");
            // The sides are parsed even when no wall could be taken, so a malformed list still
            // fails.
            for (const Json& side : sides) {
                const VXDirection d = DirectionOf(Required(side, "Direction"));
                if (w) w->AddWall(d);
            }
        } else if (property == "Dust") {
            // Dust from the stage is placed without spreading, and the cell's block makes room for
            // it.
            EquipDust(false, true);
        } else if (property == "Wormhole") {
            const int index = e.contains("Index") ? Strict(e["Index"], "Index") : -1;
            const WormholeType type = e.contains("Type") ? Enum(e["Type"], kWormholeTypes, "Type") : WormholeType::In;
            // state() is read before the call, so the hole can put the cell's state back after
            // RemoveAll has reset it. On this path RemoveAll always runs, which takes away what
            // earlier records equipped on the cell.
            EquipWormhole(index, type, state());
        } else if (property == "Jelly" || property == "Sand") {
            // Both names make the same gimmick. Since it is registered as "Jelly", GetFeatureData
            // writes it back under that name.
            if (Jelly* j = EquipJelly()) j->SetDurability(Strict(Required(e, "Durability"), "Durability"));
        } else if (property == "LonelyFriends") {
            if (LonelyFriends* f = EquipLonelyFriends())
                f->SetCategory(CategoryOf(Required(e, "Category"), "Category"));
        } else if (property == "HeartSignal") {
            // Optional here, unlike a stone's durability: without the key the signal keeps the
            // value from its own setup.
            if (HeartSignal* s = EquipHeartSignal(); s && e.contains("Durability"))
                s->SetDurability(Strict(e["Durability"], "Durability"));
        } else if (property == "HeartTile") {
            EquipHeartTile(true);
        } else if (property == "ConnectHeartTile") {
            EquipConnectHeartTile();
        } else if (property == "Chimney") {
            if (Chimney* c = EquipChimney(true)) c->SetDurability(Strict(Required(e, "Durability"), "Durability"));
        } else if (property == "ColorStone") {
            if (ColorStone* c = EquipColorStone(true)) {
                // Both durabilities are read first because they decide which categories are
                // needed. With DurabilityLHS 2 and DurabilityRHS 0, CategoryLHS must be present,
                // while CategoryRHS is not looked at and the right half gets None.
                const int lhs = Lenient(Required(e, "DurabilityLHS")), rhs = Lenient(Required(e, "DurabilityRHS"));
                c->SetCategoryLhs(lhs >= 1 ? CategoryOf(Required(e, "CategoryLHS"), "CategoryLHS") : Category::None);
                c->SetCategoryRhs(rhs >= 1 ? CategoryOf(Required(e, "CategoryRHS"), "CategoryRHS") : Category::None);
                c->SetDurabilityLhs(lhs);
                c->SetDurabilityRhs(rhs);
                c->SetRotation(Enum(Required(e, "Rotation"), kRotations, "Rotation"));
            }
        } else if (property == "SquareColorStone") {
            if (SquareColorStone* c = EquipSquareColorStone(true)) {
                c->SetCategory(CategoryOf(Required(e, "Category"), "Category"));
                c->SetDurability(Lenient(Required(e, "Durability")));
            }
        } else if (property == "Lottery") {
            const int group = e.contains("Group") ? Lenient(e["Group"]) : 0;
            const BG bg = e.contains("BG") ? Enum(e["BG"], kLotteryBG, "BG") : BG::East;
            // A loaded lottery is Yellow whatever "Color" its record has.
            EquipLottery(group, static_cast<int>(bg), static_cast<int>(Lottery::LotteryColor::Yellow));
        } else if (property == "LotteryCover") {
            // The 1 is only a start value, replaced by the record's own durability.
            if (LotteryCover* c = EquipLotteryCover(1))
                c->SetDurability(Strict(Required(e, "Durability"), "Durability"));
        } else if (property == "GiftBox") {
            if (GiftBox* g = EquipGiftBox()) {
                // Sets the starting category and count, the same pair that GetFeatureData writes
                // back.
                g->SetInitCategory(CategoryOf(Required(e, "Category"), "Category"));
                g->SetInitBlock(Strict(Required(e, "Count"), "Count"));
            }
        } else if (property == "Paper") {
            if (Paper* p = EquipPaper()) {
                p->SetInitCategory(CategoryOf(Required(e, "Category"), "Category"));
                p->SetInitBlock(Strict(Required(e, "Count"), "Count"));
                p->SetInitDurability(Strict(Required(e, "Durability"), "Durability"));
            }
        } else if (property == "FishingHole") {
            // Carries no settings of its own: the waiting rule comes from the board, and the
            // frozen flag follows after the loop, once all records are in.
            EquipFishingHole();
        } else if (property == "Waffle") {
            EquipWaffle(static_cast<int>(Enum(Required(e, "State"), kWaffleStates, "State")));
        } else if (property == "Rail") {
            if (Rail* r = EquipRailTile()) {
                // Without a "Direction" the rail runs South. The index matters only at a rail's
                // ends and may be missing.
                r->SetNextDirection(e.contains("Direction") ? DirectionOf(e["Direction"]) : VXDirection::South);
                if (e.contains("Index")) r->SetHoleIndex(Lenient(e["Index"]));
            }
        } else if (property == "Mole") {
            EquipMole(true);
        } else if (property == "JewelBox") {
            // A missing durability means the default number of jewels, while one that is present
            // but not an integer counts as 0.
            EquipJewelBox(e.contains("Durability") ? Lenient(e["Durability"]) : JewelBox::kDefaultJewels);
        } else if (property == "Pinwheel") {
            // The category text goes to the wheel unparsed, so an unknown name does not fail here.
            if (Pinwheel* p = EquipPinwheel()) p->AddWheel(Text(Required(e, "Category")));
        } else if (property == "PopcornPot") {
            // The pot is a block: the cell's block gives way to a colourless pot.
            if (tile()) tile()->EquipPopcornPot(Enum(Required(e, "Stat"), kPotStates, "Stat"));
        } else if (property == "SubJewelBox") {
            // A partner cell is made by its box; a record of one is skipped.
            engine::Log::Error("tile SubJewelBox : {}", tile() ? tile()->node().Name() : std::string());
        } else if (property == "SubPinwheel") {
            // Treated like the box's partner: logged with the cell's name, or an empty one when
            // there is no tile, and then skipped.
            engine::Log::Error("tile SubPinwheel : {}", tile() ? tile()->node().Name() : std::string());
        } else {
            // Names of no gimmick are ignored.
        }
    }
    // The cell's frozen flag goes on to its fishing hole.
    if (tile())
        if (FishingHole* h = GetTileFeature<FishingHole>("FishingHole")) h->SetFrozen(tile()->isFrozen());
}

Json BoardTileFeatureControl::GetFeatureData() const {
    // One record per child, in the order of the child list. Gimmicks without a branch below, such
    // as "Chain" or "Dust", are written with "Property" alone. Partner cells are too, and
    // SetFeatureData skips those when it reads them.
    Json list = Json::array();
    for (const std::string& name : GetChildCollection()) {
        Json e = Json::object();
        // Set first, and ordered_json keeps the order of insertion, so each record opens with its
        // name.
        e["Property"] = name;
        if (name == "Stone" || name == "Chimney" || name == "HeartSignal" || name == "Jelly") {
            // These four share the durability field of the base class, so the lookup needs no type
            // of its own. A null lookup leaves the record with just its name.
            if (const TileFeature* f = GetTileFeature<TileFeature>(name)) e["Durability"] = f->durability;
        } else if (name == "BlockCreator") {
            if (const BlockCreator* c = GetTileFeature<BlockCreator>(name)) {
                e["Type"] = NameOf(c->createType(), kCreatorTypes);
                e["Material"] = c->materialRatio();
                e["Fake"] = c->fakeRatio();
                e["Bubble"] = c->bubbleRatio();
            }
        } else if (name == "Wall") {
            Json sides = Json::array();
            if (const Wall* w = GetWall())
                for (VXDirection d : w->GetWallList()) sides.push_back(Json{{"Direction", std::string(Name(d))}});
            // Written even when empty, because SetFeatureData requires the key.
            e["DirectionList"] = sides;
        } else if (name == "Wormhole") {
            if (const Wormhole* w = GetTileFeature<Wormhole>(name)) {
                e["Type"] = NameOf(w->holeType(), kWormholeTypes);
                e["Index"] = w->pairIndex();
            }
        } else if (name == "ColorStone") {
            if (const ColorStone* c = GetTileFeature<ColorStone>(name)) {
                // A half without a colour is written as None's name. With a durability below 1 the
                // loader does not read it back.
                e["CategoryLHS"] = std::string(Name(c->categoryLhs()));
                e["CategoryRHS"] = std::string(Name(c->categoryRhs()));
                e["DurabilityLHS"] = c->durabilityLhs();
                e["DurabilityRHS"] = c->durabilityRhs();
                e["Rotation"] = NameOf(c->rotation(), kRotations);
            }
        } else if (name == "SquareColorStone") {
            if (const auto* c = GetTileFeature<SquareColorStone>(name)) {
                e["Category"] = std::string(Name(c->category()));
                e["Durability"] = c->durability;
            }
        } else if (name == "Lottery") {
            if (const Lottery* l = GetTileFeature<Lottery>(name)) {
                e["Group"] = l->lotteryGroup;
                e["BG"] = NameOf(l->bgType(), kLotteryBG);
                e["Color"] = NameOf(l->color(), kLotteryColors);
            }
        } else if (name == "LotteryCover") {
            if (const LotteryCover* c = GetTileFeature<LotteryCover>(name)) e["Durability"] = c->durability;
        } else if (name == "GiftBox") {
            if (const GiftBox* g = GetTileFeature<GiftBox>(name)) {
                // The starting values, not the current ones, so a box already in play is written
                // as the stage defined it. Paper works the same way.
                e["Category"] = std::string(Name(g->initCategory()));
                e["Count"] = g->initBlock();
            }
        } else if (name == "Paper") {
            if (const Paper* p = GetTileFeature<Paper>(name)) {
                e["Category"] = std::string(Name(p->initCategory()));
                e["Count"] = p->initBlock();
                e["Durability"] = p->initDurability();
            }
        } else if (name == "FishingHole") {
            // Written for the record only: on loading, a hole takes this setting from the board.
            if (const FishingHole* h = GetTileFeature<FishingHole>(name)) e["SkipWaiting"] = h->skipWaiting();
        } else if (name == "Waffle") {
            if (const Waffle* w = GetTileFeature<Waffle>(name)) e["State"] = NameOf(w->state(), kWaffleStates);
        } else if (name == "Rail") {
            if (const Rail* r = GetTileFeature<Rail>(name)) {
                e["Direction"] = std::string(Name(r->nextDirection()));
                // Only the two ends of a rail lead to a hole; pieces between them write 0.
                e["Index"] = r->isStart() || r->isEnd() ? r->holeIndex() : 0;
            }
        } else if (name == "JewelBox") {
            // The jewels still left go out under "Durability", the key the loader uses for a box's
            // count, so a box with 3 left is equipped with 3 again.
            if (const JewelBox* b = GetTileFeature<JewelBox>(name)) e["Durability"] = b->remain();
        } else if (name == "Pinwheel") {
            if (const Pinwheel* p = GetTileFeature<Pinwheel>(name)) e["Category"] = p->GetWheel();
        } else if (name == "LonelyFriends") {
            if (const LonelyFriends* f = GetTileFeature<LonelyFriends>(name))
                e["Category"] = std::string(Name(f->category()));
        }
        list.push_back(std::move(e));
    }
    return list;
}

MABREL_COMPONENT(BoardTileFeatureControl)

}  // namespace game::puzzle
