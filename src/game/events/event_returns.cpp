// The event screens the town reopens after one of their stages, registered with the return
// record when the events library loads. The screens built on the event frame register their
// own returns from their rows (game/events/screens), as do the stage-series screens there.

#include "game/app/event_state_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/event_screens.h"
#include "game/events/event_stage_state.h"

namespace {

template <class Screen>
void Return(int type) {
    EventStateManager::RegisterReturn(type, {[] { return Screen::RequestEnter(); }, ""});
}

// The bingo board reopens on the board of the stage just played.
bool ReopenBingo() {
    if (auto* user = UserDataManager::instance()) EventStageState::Bingo::NotePlayed(user->GetSelectStage());
    return UIBingoEvent::RequestEnter();
}

const bool kRegistered = [] {
    Return<UIEndContents>(1000100);
    Return<UIStarTournamentEvent>(2001500);
    EventStateManager::RegisterReturn(Velmor::Enum::BINGO, {ReopenBingo, ""});
    Return<UIDessertEvent>(2001700);
    Return<UIFindSecretToolEvent>(2002300);
    Return<UIRacingEvent>(2002600);
    Return<UIGroupStageClearEvent>(2003100);
    return true;
}();

}  // namespace
