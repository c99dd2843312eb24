#pragma once
// The gift boxes riding on normal play: the stage box (opens once a stage is cleared), the
// star box (opens at a star count) and the star tournament (a season ranked by stars). Each
// box is a chain of ten steps; claiming one moves to the next.

#include "local/server/handler.h"

namespace local {

// The running boxes' state pushes; `starsBefore` is the star total before the latest stage
// (-1 at the town entry, where nothing was just won).
void PushGiftBoxes(HandlerContext& ctx, int starsBefore = -1);

// The player's record of the star tournament's running season (`event`): "stars", what the main
// stages won since the season began (a stage's stars above its best when its play started),
// from the entry's "state" on. A season of another start begins again from that.
Json& TournamentSeason(HandlerContext& ctx, const Json& event);
int TournamentStars(HandlerContext& ctx, const Json& event);

}  // namespace local
