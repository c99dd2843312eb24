#pragma once
// The mission summary of a stage file, as the game-start popup, the in-game mission panel
// and the bingo event read it: the mission kind, its entries with counts and icons, and the
// sentence of the start popup.

#include <string>
#include <vector>

#include "engine/values/enum_names.h"
#include "game/app/vx_common.h"

enum class MissionString {
    None = 0,
    CollectBlock = 1,
    FindFake = 2,
    FindMole = 3,
    MatchLottery = 4,
    RemoveColorStone = 5,
    Fishing = 6,
    MakeSushi = 7,
    ConnectHeartSignal = 8,
    MakeWaffle = 9,
    RemoveNumber = 10,
    FindFoot = 11,
    MakePopcorn = 12,
    RemoveDice = 13,
};
MABREL_ENUM_NAMES(MissionString, None, CollectBlock, FindFake, FindMole, MatchLottery, RemoveColorStone, Fishing,
                  MakeSushi, ConnectHeartSignal, MakeWaffle, RemoveNumber, FindFoot, MakePopcorn, RemoveDice)

enum class Category {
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
MABREL_ENUM_NAMES(Category, None, Happiness, Pink, Blue, Brown, Yellow, White, Red, Max, Random, Popcorn)

// The resource path of stage `index`'s file of a stage type; empty for a type without files.
std::string StageFilePath(ZELT_StageType mode, int index);

struct VXCommon::MissionInfo {
    std::string category;
    int count = 0;
    // The icon sprite of this entry under a mission kind; empty when it has none.
    std::string GetIcon(MissionString missionType) const;
};

class VXCommon::MissionData {
public:
    MissionString missionType = MissionString::None;
    std::vector<MissionInfo> lstMissionInfo;

    int length() const { return static_cast<int>(lstMissionInfo.size()); }
    int sum() const;
    int GetCount(int i) const;
    std::string GetIcon(int i) const;
    // The start popup's sentence in the player's language.
    std::string GetStartMission() const;
};
