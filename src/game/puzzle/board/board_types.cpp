/*
 * Turns the board's enum values into their member names and back. Each enum has one constant table
 * of value and name pairs, and both directions scan that same table, so a name that is written can
 * be read again. The public functions only pick the table for their type. A value without a row
 * gives an empty view, and a name without a row gives nullopt. Nothing is changed at run time, so
 * there is no order of calls to keep.
 */
#include "game/puzzle/board/board_types.h"

#include <array>
#include <utility>

namespace game::puzzle {

namespace {

// N is written by hand at each table and has to equal its number of rows. Too many rows do not
// compile; too few leave zero-valued pairs with an empty name at the end, and `Parse` would then
// accept an empty string as the value 0.
template <class E, size_t N>
using Table = std::array<std::pair<E, std::string_view>, N>;

// The value must equal a row exactly; bits are not taken apart. StripeNS (0x101) gives "StripeNS"
// and not "Stripe" (0x100), while Star and Fake together (0x30000) match no row.
template <class E, size_t N>
std::string_view Lookup(const Table<E, N>& table, E value) {
    for (auto& [v, n] : table)
        if (v == value) return n;
    // An empty view marks an unlisted value. The views returned for listed values point at string
    // literals, so callers may keep them without a copy.
    return {};
}
// Compares the whole name, case included: "Pink" parses, "pink" and "Pink " do not. The result
// holds no reference to `name`, which need only live through the call.
template <class E, size_t N>
std::optional<E> Parse(const Table<E, N>& table, std::string_view name) {
    for (auto& [v, n] : table)
        if (n == name) return v;
    // Distinct from a parsed "None", which returns an engaged optional holding the enum's None
    // member.
    return std::nullopt;
}

using C = Category;
// Max and Random have rows too, so a successful parse does not prove a real colour: "Max" gives 7
// and "Random" gives 8.
constexpr Table<Category, 11> kCategory{{{C::None, "None"},
                                         {C::Happiness, "Happiness"},
                                         {C::Pink, "Pink"},
                                         {C::Blue, "Blue"},
                                         {C::Brown, "Brown"},
                                         {C::Yellow, "Yellow"},
                                         {C::White, "White"},
                                         {C::Red, "Red"},
                                         {C::Max, "Max"},
                                         {C::Random, "Random"},
                                         {C::Popcorn, "Popcorn"}}};

using F = FeatureCategory;
// Composite kinds need rows of their own because the lookup is exact. CombiRS is 0x806, which
// contains the bits of Combi, Ribbon and Special, yet it is found only through its own row.
constexpr Table<FeatureCategory, 26> kFeature{{{F::None, "None"},         {F::Ribbon, "Ribbon"},
                                               {F::Special, "Special"},   {F::Stripe, "Stripe"},
                                               {F::StripeNS, "StripeNS"}, {F::StripeEW, "StripeEW"},
                                               {F::Combi, "Combi"},       {F::CombiRR, "CombiRR"},
                                               {F::CombiSS, "CombiSS"},   {F::CombiRS, "CombiRS"},
                                               {F::CombiTT, "CombiTT"},   {F::CombiTR, "CombiTR"},
                                               {F::CombiTS, "CombiTS"},   {F::RandomBox, "RandomBox"},
                                               {F::Star, "Star"},         {F::Fake, "Fake"},
                                               {F::Bomb, "Bomb"},         {F::Sushi, "Sushi"},
                                               {F::Switch, "Switch"},     {F::Number, "Number"},
                                               {F::Foot, "Foot"},         {F::Event, "Event"},
                                               {F::Popcorn, "Popcorn"},   {F::PopcornPot, "PopcornPot"},
                                               {F::Cooler, "Cooler"},     {F::Dice, "Dice"}}};

using D = VXDirection;
// "MAX" is in capitals here but "Max" in the colour table, and matching is case-sensitive, so the
// two spellings are not interchangeable.
constexpr Table<VXDirection, 7> kDirection{{{D::None, "None"},
                                            {D::South, "South"},
                                            {D::East, "East"},
                                            {D::North, "North"},
                                            {D::West, "West"},
                                            {D::MAX, "MAX"},
                                            {D::Random, "Random"}}};

using T = TileState;
// The spelling "Enterance" is part of the stored data: correcting it here alone would make stage
// files that use it fail to parse. Enter_Exit (20) is Enterance (4) plus Exit (16) and has a row,
// whereas Enterance plus Passage (12) has none.
constexpr Table<TileState, 7> kTileState{{{T::None, "None"},
                                          {T::Empty, "Empty"},
                                          {T::Normal, "Normal"},
                                          {T::Enterance, "Enterance"},
                                          {T::Passage, "Passage"},
                                          {T::Exit, "Exit"},
                                          {T::Enter_Exit, "Enter_Exit"}}};

constexpr Table<StartState, 2> kStartState{{{StartState::None, "None"}, {StartState::Empty, "Empty"}}};

using M = MissionType;
// Goals are bits, but a name covers one goal only. Fishing with MakeSushi (0x300) gives an empty
// name.
constexpr Table<MissionType, 14> kMission{{{M::None, "None"},
                                           {M::Fishing, "Fishing"},
                                           {M::MakeSushi, "MakeSushi"},
                                           {M::ConnectHeartSignal, "ConnectHeartSignal"},
                                           {M::MakeWaffle, "MakeWaffle"},
                                           {M::RemoveNumber, "RemoveNumber"},
                                           {M::FindFoot, "FindFoot"},
                                           {M::MakePopcorn, "MakePopcorn"},
                                           {M::RemoveDice, "RemoveDice"},
                                           {M::RemoveColorStone, "RemoveColorStone"},
                                           {M::CollectBlock, "CollectBlock"},
                                           {M::FindFake, "FindFake"},
                                           {M::FindMole, "FindMole"},
                                           {M::MatchLottery, "MatchLottery"}}};

// `StarType` is an alias of `BombType`, so this table and its two functions serve stars as well;
// separate overloads for stars would be redefinitions.
constexpr Table<BombType, 3> kBomb{{{BombType::None, "None"}, {BombType::Two, "Two"}, {BombType::All, "All"}}};

using TP = TileProperty;
// Rows are found by searching, not by index: None is -1 and comes first, so Jelly (9) sits at
// index 10. A new property needs an enum member, a row here and a larger N.
constexpr Table<TileProperty, 30> kTileProperty{{{TP::None, "None"},
                                                 {TP::Stone, "Stone"},
                                                 {TP::Chain, "Chain"},
                                                 {TP::BlockCreator, "BlockCreator"},
                                                 {TP::Wall, "Wall"},
                                                 {TP::Hint, "Hint"},
                                                 {TP::Trap, "Trap"},
                                                 {TP::Dust, "Dust"},
                                                 {TP::Wormhole, "Wormhole"},
                                                 {TP::ChainCreator, "ChainCreator"},
                                                 {TP::Jelly, "Jelly"},
                                                 {TP::Mole, "Mole"},
                                                 {TP::Lottery, "Lottery"},
                                                 {TP::LotteryCover, "LotteryCover"},
                                                 {TP::ColorStone, "ColorStone"},
                                                 {TP::SquareColorStone, "SquareColorStone"},
                                                 {TP::Rail, "Rail"},
                                                 {TP::FishingHole, "FishingHole"},
                                                 {TP::LonelyFriends, "LonelyFriends"},
                                                 {TP::HeartSignal, "HeartSignal"},
                                                 {TP::HeartTile, "HeartTile"},
                                                 {TP::ConnectHeartTile, "ConnectHeartTile"},
                                                 {TP::Waffle, "Waffle"},
                                                 {TP::GiftBox, "GiftBox"},
                                                 {TP::Paper, "Paper"},
                                                 {TP::Pinwheel, "Pinwheel"},
                                                 {TP::SubPinwheel, "SubPinwheel"},
                                                 {TP::Chimney, "Chimney"},
                                                 {TP::JewelBox, "JewelBox"},
                                                 {TP::SubJewelBox, "SubJewelBox"}}};

}  // namespace

// The enum type of the argument selects the overload. A plain integer does not convert to a scoped
// enum, so a raw value must be cast first.
std::string_view Name(Category v) { return Lookup(kCategory, v); }
std::string_view Name(FeatureCategory v) { return Lookup(kFeature, v); }
std::string_view Name(VXDirection v) { return Lookup(kDirection, v); }
std::string_view Name(TileState v) { return Lookup(kTileState, v); }
std::string_view Name(StartState v) { return Lookup(kStartState, v); }
std::string_view Name(MissionType v) { return Lookup(kMission, v); }
std::string_view Name(BombType v) { return Lookup(kBomb, v); }

// The parsers have separate names because C++ cannot overload on the return type alone, and all of
// them take the same string view.
std::optional<Category> ParseCategory(std::string_view n) { return Parse(kCategory, n); }
std::optional<FeatureCategory> ParseFeatureCategory(std::string_view n) { return Parse(kFeature, n); }
std::optional<VXDirection> ParseDirection(std::string_view n) { return Parse(kDirection, n); }
std::optional<TileState> ParseTileState(std::string_view n) { return Parse(kTileState, n); }
std::optional<StartState> ParseStartState(std::string_view n) { return Parse(kStartState, n); }
std::optional<MissionType> ParseMissionType(std::string_view n) { return Parse(kMission, n); }
std::optional<BombType> ParseBombType(std::string_view n) { return Parse(kBomb, n); }

std::string_view Name(TileProperty v) { return Lookup(kTileProperty, v); }
// "Rail" gives 15, and `Name` turns that back into "Rail"; "rail" gives nullopt.
std::optional<TileProperty> ParseTileProperty(std::string_view n) { return Parse(kTileProperty, n); }

}  // namespace game::puzzle
