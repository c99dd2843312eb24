// The event screens the town reopens after one of their stages, registered with the return
// record when the events library loads.

#include "game/app/event_state_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/event_screens.h"
#include "game/events/ui_bingo_event.h"
#include "game/events/ui_challenge_successive_victories_event.h"

namespace {

template <class Screen>
void Return(int type) {
    EventStateManager::RegisterReturn(type, {[] { return Screen::RequestEnter(); }, ""});
}

// The bingo board reopens on the board of the stage just played.
bool ReopenBingo() {
    if (auto* user = UserDataManager::instance())
        UIBingoEvent::preStage = user->GetSelectStage() - UIBingoEvent::kCellsPerBoard * UIBingoEvent::bingoSetNum +
                                 UIBingoEvent::kCellsPerBoard;
    return UIBingoEvent::RequestEnter();
}

const bool kRegistered = [] {
    Return<UIEndContents>(1000100);
    Return<UIEventSpaceStage>(2000700);
    Return<UITilviEvent>(2000800);
    Return<UIChristmasEventPopup>(2001000);
    Return<UISpecialBlockCollectBattleEventPopup>(2001100);
    Return<UIConceptStageEvent>(2001300);
    Return<UIStarTournamentEvent>(2001500);
    EventStateManager::RegisterReturn(Velmor::Enum::BINGO, {ReopenBingo, ""});
    Return<UIDessertEvent>(2001700);
    Return<UIPankoroTowerEvent>(2002000);
    Return<UIFindSecretToolEvent>(2002300);
    Return<UIRacingEvent>(2002600);
    Return<UIEventBlockCollectAccumulateEvent>(2002700);
    Return<UIStageClearPointNRoyalPassRewardEvent>(2002800);
    Return<UICartoonStageEvent>(2002900);
    Return<UIEventBlockCollectNRoyalPassRewardEvent>(2003000);
    Return<UIGroupStageClearEvent>(2003100);
    Return<UIBirthdayStageEvent>(2003200);
    Return<UIChallengeSuccessiveVictoriesEvent>(2003900);
    EventStateManager::RegisterCustomReturn("UIEventBlockCollect",
                                            {[] { return UIEventBlockCollect::RequestEnter(); }, ""});
    return true;
}();

}  // namespace
