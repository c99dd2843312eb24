#pragma once
// The board's shared enumerations: colours, special kinds, directions and cell states.
// Values are those of the stage files and the wire; names parse both ways.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::puzzle {

enum class Category : int32_t {
    None = -1,
    Happiness = 0,
    Pink = 1,
    Blue = 2,
    Brown = 3,
    Yellow = 4,
    White = 5,
    Red = 6,
    Max = 7,
    Random = 8,
    Popcorn = 9,
};

// Special and gimmick kinds of a block, as bits.
enum class FeatureCategory : int32_t {
    None = 0,
    Ribbon = 2,
    Special = 4,
    Stripe = 0x100,
    StripeNS = 0x101,
    StripeEW = 0x110,
    Combi = 0x800,
    CombiRR = 0x802,
    CombiSS = 0x804,
    CombiRS = 0x806,
    CombiTT = 0x900,
    CombiTR = 0x902,
    CombiTS = 0x904,
    RandomBox = 0x8000,
    Star = 0x10000,
    Fake = 0x20000,
    Bomb = 0x40000,
    Sushi = 0x80000,
    Switch = 0x100000,
    Number = 0x200000,
    Foot = 0x400000,
    Event = 0x800000,
    Popcorn = 0x1000000,
    PopcornPot = 0x2000000,
    Cooler = 0x4000000,
    Dice = 0x8000000,
};

constexpr int32_t Bits(FeatureCategory f) { return static_cast<int32_t>(f); }
constexpr bool HasBits(FeatureCategory f, FeatureCategory bits) { return (Bits(f) & Bits(bits)) != 0; }
// Stripes, ribbons and the Special burst by themselves.
constexpr bool IsPopFeature(FeatureCategory f) {
    return HasBits(f, FeatureCategory::Stripe) || f == FeatureCategory::Ribbon || f == FeatureCategory::Special;
}

enum class VXDirection : int32_t { None = -1, South = 0, East = 1, North = 2, West = 3, MAX = 4, Random = 5 };

constexpr VXDirection Reverse(VXDirection d) {
    switch (d) {
        case VXDirection::South: return VXDirection::North;
        case VXDirection::North: return VXDirection::South;
        case VXDirection::East: return VXDirection::West;
        case VXDirection::West: return VXDirection::East;
        default: return VXDirection::None;
    }
}

// Cell states, as bits; also compared by equality where the rules say "exactly".
enum class TileState : int32_t {
    None = 0,
    Empty = 1,
    Normal = 2,
    Enterance = 4,
    Passage = 8,
    Exit = 16,
    Enter_Exit = 20,
};
constexpr bool HasState(TileState s, TileState bit) {
    return (static_cast<int32_t>(s) & static_cast<int32_t>(bit)) != 0;
}

enum class StartState : int32_t { None = 0, Empty = 1 };
enum class ClipState : int32_t { None = -1, Clip = 0, Hide = 1 };
enum class BlockState : int32_t { None = -1, Move = 0, Burst = 1, Max = 2 };

// Stage goals (bits).
enum class MissionType : int32_t {
    None = 0,
    Fishing = 0x100,
    MakeSushi = 0x200,
    ConnectHeartSignal = 0x400,
    MakeWaffle = 0x800,
    RemoveNumber = 0x1000,
    FindFoot = 0x2000,
    MakePopcorn = 0x4000,
    RemoveDice = 0x8000,
    RemoveColorStone = 0x200000,
    CollectBlock = 0x2000000,
    FindFake = 0x10000000,
    FindMole = 0x20000000,
    MatchLottery = 0x40000000,
};

enum class BombType : int32_t { None = -1, Two = 0, All = 1 };
using StarType = BombType;

// Tile gimmicks named by the board rules.
enum class TileProperty : int32_t {
    None = -1,
    Stone = 0,
    Chain = 1,
    BlockCreator = 2,
    Wall = 3,
    Hint = 4,
    Trap = 5,
    Dust = 6,
    Wormhole = 7,
    ChainCreator = 8,
    Jelly = 9,
    Mole = 10,
    Lottery = 11,
    LotteryCover = 12,
    ColorStone = 13,
    SquareColorStone = 14,
    Rail = 15,
    FishingHole = 16,
    LonelyFriends = 17,
    HeartSignal = 18,
    HeartTile = 19,
    ConnectHeartTile = 20,
    Waffle = 21,
    GiftBox = 22,
    Paper = 23,
    Pinwheel = 24,
    SubPinwheel = 25,
    Chimney = 26,
    JewelBox = 27,
    SubJewelBox = 28,
};

// ---- names both ways (the stage file stores member names) ------------------------------
std::string_view Name(Category v);
std::string_view Name(FeatureCategory v);
std::string_view Name(VXDirection v);
std::string_view Name(TileState v);
std::string_view Name(StartState v);
std::string_view Name(MissionType v);
std::string_view Name(BombType v);
std::string_view Name(TileProperty v);

// Parse by member name; nullopt for an unknown name.
std::optional<Category> ParseCategory(std::string_view name);
std::optional<FeatureCategory> ParseFeatureCategory(std::string_view name);
std::optional<VXDirection> ParseDirection(std::string_view name);
std::optional<TileState> ParseTileState(std::string_view name);
std::optional<StartState> ParseStartState(std::string_view name);
std::optional<MissionType> ParseMissionType(std::string_view name);
std::optional<BombType> ParseBombType(std::string_view name);
std::optional<TileProperty> ParseTileProperty(std::string_view name);

}  // namespace game::puzzle
