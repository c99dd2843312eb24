#pragma once
// Opening the screens that quest flows pass through (the board, the clear screens, the
// episode banner, the door). A screen whose template is not in the content is skipped with
// an information line, so that a flow never waits for a screen that cannot come.

#include <string>

#include "engine/core/routine.h"
#include "game/ui/ui_types.h"

struct QuestScreens {
    static bool Exists(const std::string& name);
    // Opens the screen and waits until it exists; false (nothing opened) when it is absent.
    static engine::Routine Open(E_UI_LAYER layer, std::string name, E_UI_CREATE_MODE mode, bool popupAni, bool* opened);
    static bool IsOpen(E_UI_LAYER layer, const std::string& name);
    static engine::Routine WaitWhileOpen(E_UI_LAYER layer, std::string name);
};
