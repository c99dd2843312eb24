#pragma once
// The screen framework's enumerations and the plain records its queues hold.
// TODO(game/ui): the screen framework's own definitions replace this subset.

#include <functional>
#include <string>

#include "engine/core/callback.h"

enum E_UI_LAYER : int {
    E_UI_LAYER_NONE = 0,
    E_UI_LAYER_MAIN = 1,
    E_UI_LAYER_COMMON = 2,
    E_UI_LAYER_QUEST = 3,
    E_UI_LAYER_POPUP = 4,
    E_UI_LAYER_MAX = 5,
};

enum E_UI_CREATE_MODE : int {
    E_UI_CREATE_MODE_SINGLE = 0,
    E_UI_CREATE_MODE_ADDITIVE = 1,
    E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT = 2,
    E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK = 3,
};

enum E_MSG_POPUP_STATE : int {
    E_MSG_POPUP_STATE_SMALL = 0,
    E_MSG_POPUP_STATE_NORMAL = 1,
    E_MSG_POPUP_STATE_BIG = 2,
    E_MSG_POPUP_STATE_OKCANCEL = 3,
};

using UIAction = engine::Callback<>;

struct PopupData {
    std::string message;
    UIAction confirmAction;
    UIAction cancelAction;
    std::string lhsText;
    std::string rhsText;
    bool isHighPriority = false;
    E_MSG_POPUP_STATE eSizeState = E_MSG_POPUP_STATE_SMALL;
    bool answered = false;
};
