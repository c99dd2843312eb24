#pragma once
// The stage-end messages of every stage mode. A mode's family is a prefix of three messages
// (clear, fail, exit) whose requests share one shape; the families differ only in which of
// the shape's fields their messages have and which reply fields they carry. One row per
// family names its messages and the member names the turn controller logs under; the
// sending and the reading of replies are told once over all of them.
//
// Owned by nobody: free functions over a static table, called by GameControl's stage end.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "game/core/stage_type.h"
#include "game/net/request_context.h"

namespace game::puzzle {

enum class StageEndKind { Clear, Fail, Exit };

// One stage-end request, in the shape all families share. A family's message leaves out
// the fields it does not have (the fail message has no moves left, only the exit has the
// restart flag, the tower's exit has no stage number).
struct StageEndReport {
    StageEndKind kind = StageEndKind::Clear;
    int stageNo = 0;  // already the mode's own number (a bingo tile, a ladder's step)
    int64_t stageUId = 0;
    int usedMoveCnt = 0;
    int remainMoveCnt = 0;
    std::map<std::string, int> clearBlockMap;
    bool isRetry = false;
};

// The reply fields the stage end reads, from whichever family answered; fields that a
// family's reply lacks stay at their defaults.
struct StageEndReply {
    int stageNo = 0;
    int rewardStarQty = 0;
    int medals = 0, skillBonusMedals = 0;  // rewardPankoroMedalQty, rewardSkillBonusPankoroMedalQty
    int rewardTrophyQty = 0;
    bool noUpdateEventPoint = false;
    int melonBreadCnts = 0;
    int lastClearFloor = 0;
    int rewardSiverBellQty = 0;
    int nowSuccessiveVictories = 0;
    bool isBonusStage = false;
    std::optional<Velmor::Struct::Reward> reward;
    std::vector<Velmor::Struct::Reward> rewards;
};

// A family's row: the mode, its message prefix, and the turn controller's member names for
// its three requests ("" where the mode has no such request).
struct StageEndFamily {
    ZELT_StageType mode;
    const char* prefix;
    const char* clearName;
    const char* failName;
    const char* abortName;
};

// The family of an event mode; null for the main stages, no mode, and modes without
// messages of their own.
const StageEndFamily* FindStageEndFamily(ZELT_StageType mode);
const std::vector<StageEndFamily>& StageEndFamilies();

// Whether a stage-end request that ended without its reply leaves the player on a board
// that can go nowhere: a refused report (its message already dismissed) or a reply that held
// no response. A copy dropped as a duplicate has its first copy still under way, and a
// request cleared with the queue goes back to the login with everything else.
bool StrandsThePlay(Velmor::RequestEnd why);

// Sends `report` as the request of `mode`'s family through the request client. `reply`
// gets the read reply; `unanswered` runs when the request ends without it in a way that
// strands the play. False, with nothing sent and neither callback run, when the family has
// no message of that kind.
bool SendStageEnd(ZELT_StageType mode, const StageEndReport& report, std::function<void(const StageEndReply&)> reply,
                  std::function<void()> unanswered);

}  // namespace game::puzzle
