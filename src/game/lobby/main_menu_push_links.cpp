// What the server's pushes leave the lobby menu for its next showing: an opened stage is
// kept even while no menu stands, so the menu listens for the whole run.
#include "game/core/player_changes.h"
#include "game/lobby/ui_main_menu.h"

namespace {
const bool kOpenStageLinked = [] {
    auto& changes = PlayerChanges::Get();
    changes.stageOpened.Add([](bool isNew) { UIMainMenu::isOpenStage = isNew; });
    changes.equipSlotChanged.Add([] {
        if (UIMainMenu* menu = UIMainMenu::instance) menu->UpdateFriendsState();
    });
    return true;
}();
}  // namespace
