// The event screens the town reopens after one of their stages, registered with the return
// record when the events library loads. The screens built on the event frame register their
// own returns from their rows (game/events/screens), as do the stage-series screens there.

#include "game/app/event_state_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/event_screens.h"

namespace {

template <class Screen>
void Return(int type) {
    EventStateManager::RegisterReturn(type, {[] { return Screen::RequestEnter(); }, ""});
}

const bool kRegistered = [] {
    Return<UIStarTournamentEvent>(2001500);
    return true;
}();

}  // namespace
