// What the server's pushes leave the lobby menu for its next showing, reached by the push
// handlers through the core hooks.
#include "game/core/core_hooks.h"
#include "game/lobby/ui_main_menu.h"

namespace {
const bool kOpenStageLinked = [] {
    CoreHooks::Get().stageOpened = [](bool isNew) { UIMainMenu::isOpenStage = isNew; };
    CoreHooks::Get().friendsChanged = [] {
        if (UIMainMenu* menu = UIMainMenu::instance) menu->UpdateFriendsState();
    };
    return true;
}();
}  // namespace
