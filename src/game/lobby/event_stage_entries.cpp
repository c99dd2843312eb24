// The event bar's way into the events' own stage series while their event screens are not
// here: the button asks for the next stage of the series and the start popup opens with the
// event's variant. Each event screen replaces its entry when it registers its own.

#include <string>

#include "engine/values/format.h"
#include "game/core/preferences.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/lobby_actions.h"

namespace {

using Z = ZELT_StageType;

struct Entry {
    const char* button;  // the event bar's button name
    Z mode;
};

// TODO(game/events): each row gives way to its event screen's RequestEnter.
constexpr Entry kEntries[] = {
    {"CartoonStage", Z::CARTOON_STAGE},
    {"ConceptStage", Z::CONCEPT_STAGE},
    {"Button_UniverseStage", Z::SPACE_STAGE},
    {"Button_TilviEvent", Z::TILVI_STAGE},
    {"Button_BirthdayStage", Z::BIRTHDAY_STAGE},
    {"Button_Bingo", Z::BINGO_STAGE},
    {"Button_FindSecretTool", Z::FINDSECRETTOOL_STAGE},
    {"Button_GroupStageClear", Z::MARCHING_STAGE},
    {"Button_DessertShop", Z::DESSERT_STAGE},
    {"Button_UIChallengeSuccessiveVictories", Z::SUCCESSVICTORY_STAGE},
    {"Button_EndContents", Z::ENDCONTENTS_STAGE},
    {"Button_PankoroTower", Z::KOBTOWER_STAGE},
};

bool Register() {
    auto& actions = LobbyActions::EventButtons();
    for (const Entry& entry : kEntries) {
        if (actions.contains(entry.button)) continue;  // the event's own screen is here
        Z mode = entry.mode;
        actions[entry.button] = [mode] {
            StageFlow::SetSelectMode(mode);
            StageFlow::RequestReadyEvent(mode, StageFlow::NextEventStage(mode));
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
