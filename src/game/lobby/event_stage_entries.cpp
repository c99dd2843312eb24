// The event bar's way into the stage series whose event screens are not here yet: the button
// readies the series' first stage and the start popup opens with the event's variant; the
// server refuses what is not open. Each event screen replaces its entry when it registers its
// own (the screens load after the lobby and assign over these; these skip a button already
// taken).

#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/lobby_actions.h"

namespace {

using Z = ZELT_StageType;

struct Entry {
    const char* button;  // the event bar's button name
    Z mode;
};

// TODO(game/events/screens): each row gives way to its event screen's RequestEnter.
constexpr Entry kEntries[] = {
    {"Button_UIChallengeSuccessiveVictories", Z::SUCCESSVICTORY_STAGE},
    {"Button_PankoroTower", Z::KOBTOWER_STAGE},
};

bool Register() {
    auto& actions = LobbyActions::EventButtons();
    for (const Entry& entry : kEntries) {
        if (actions.contains(entry.button)) continue;  // the event's own screen is here
        Z mode = entry.mode;
        actions[entry.button] = [mode] {
            StageFlow::SetSelectMode(mode);
            StageFlow::RequestReadyEvent(mode, 1);
        };
    }
    return true;
}

const bool registered = Register() && [] {
    // The continuous-clear ladder has no event screen: its start popup is its screen.
    LobbyActions::EventButtons().try_emplace("Button_StageContinuousClear",
                                             [] { UIGameStartStageContinuousClearEvent::RequestEnter(); });
    return true;
}();

}  // namespace
