#pragma once
// Which town the scene shows: the player's own, or another player's during a visit, and what
// the visit reply brought (whose town, how far they have come, the town the camera starts on).
// One record for the process.

#include <string>

#include "game/core/singleton.h"

namespace Velmor::Social {
class VisitWorldRes;
}

class WorldVisitInfo : public Singleton<WorldVisitInfo> {
public:
    bool isNPC = false;
    bool isFriendWorld = false;
    std::string targetUserKey;
    int friendTown = 1;  // E_FRIENDS_TOWN_TYPE
    int focusTown = 1;
    int friendEpisode = 1;

    // Fills the record from a visit reply: the visited user, its current town and episode.
    // TODO(game/world): heart-tree lists, deco bells and equipped characters come with the
    // heart tree and the visit bar.
    void SetInfo(const Velmor::Social::VisitWorldRes& reply);
};
