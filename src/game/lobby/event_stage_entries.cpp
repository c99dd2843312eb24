// The event bar's way into the continuous-clear ladder, which has no event screen: its start
// popup is its screen. Every other stage series opens through its own event screen, which
// registers its button when its library loads.

#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/lobby_actions.h"

namespace {

const bool registered = [] {
    LobbyActions::EventButtons().try_emplace("Button_StageContinuousClear",
                                             [] { UIGameStartStageContinuousClearEvent::RequestEnter(); });
    return true;
}();

}  // namespace
