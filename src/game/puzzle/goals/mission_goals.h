#pragma once
// Goal types that count the board itself rather than the reports they get.

#include <memory>
#include <vector>

#include "game/puzzle/goals/mission_control.h"

namespace game::puzzle {

// RemoveColorStone: what is left is the sum of the durabilities of every colour stone on the
// board; each report recounts. Arranging the board gives colourless stones a colour.
std::unique_ptr<Mission> MakeColorStoneMission();
// MatchLottery: arranging deals the lottery groups; each cover hit recounts the matched
// groups still covered (and takes the uncovered ones off).
std::unique_ptr<Mission> MakeLotteryMission();
// FindMole: the stage's moles by kind fill the board's mole list; each hit recounts the
// moles still standing (mission_mole.cpp).
std::unique_ptr<Mission> MakeMoleMission();
// MakeSushi: one unit per plate colour on the board, each plate making "SushiCount" sushi
// (mission_sushi.cpp).
std::unique_ptr<Mission> MakeSushiMission();
// Fishing, ConnectHeartSignal, MakeWaffle, FindFoot, RemoveDice, MakePopcorn and FindFake
// (mission_counting.cpp); null for the other types.
std::unique_ptr<Mission> MakeCountingMission(MissionType type);
// The goal of a single-counter record: the "Count" of its last entry that has one (0 when
// none has). Only the waffle goal adds its entries up.
int LastEntryCount(const Mission::Json& info);
// FindFoot: tops the stage's feet up to the goal from the blocks the file left free.
void EnsureMissionFootCount(Mission& mission, std::vector<Block*>& lstBlocks);

}  // namespace game::puzzle
