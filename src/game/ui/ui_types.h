#pragma once
// The screen framework's enumerations and the plain records its queues hold.
//
// Enumerator names are data: they are logged, and the common-popup types name templates
// and preference keys, so they keep their prefixes.

#include <functional>
#include <string>

#include "engine/core/callback.h"
#include "game/ui/popup_types.h"

class UIBase;

enum E_UI_LAYER : int {
    E_UI_LAYER_NONE = 0,
    E_UI_LAYER_MAIN = 1,
    E_UI_LAYER_COMMON = 2,
    E_UI_LAYER_QUEST = 3,
    E_UI_LAYER_POPUP = 4,
    E_UI_LAYER_MAX = 5,  // a bound, no list
};

enum E_UI_CREATE_MODE : int {
    E_UI_CREATE_MODE_SINGLE = 0,                // the layer is emptied first; no blocker
    E_UI_CREATE_MODE_ADDITIVE = 1,              // on top, with a blocker, dimmed
    E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT = 2,  // on top, with a blocker, never dimmed
    E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK = 3,     // on top, nothing else
};

// How dark every dimmed screen's background is: the screens' veil and a lesson's darkening
// use it (the lobby's common popups keep their own, lighter blocker).
constexpr float kDimAlpha = 200.0f / 255;

// The size state of a message; in the message popup only OKCANCEL matters (no close button).
enum E_MSG_POPUP_STATE : int {
    E_MSG_POPUP_STATE_SMALL = 0,
    E_MSG_POPUP_STATE_NORMAL = 1,
    E_MSG_POPUP_STATE_BIG = 2,
    E_MSG_POPUP_STATE_OKCANCEL = 3,
};

// What kind of message a popup carries, told by its title ribbon (docs/art.md): an ordinary
// notice or question on the pink ribbon; a warning (maintenance, a sanction) or an error (a
// refused or failed request, a lost connection, a failed sign-in or download) on the red one.
enum class MessageTone : int { Notice = 0, Warning = 1, Error = 2 };

const char* LayerName(E_UI_LAYER layer);

// An action of a message: a plain callable, or one bound to an owner that may be gone.
using UIAction = engine::Callback<>;

// A message waiting for, or shown in, a message popup.
struct PopupData {
    std::string message;
    UIAction confirmAction;
    UIAction cancelAction;
    std::string lhsText;  // the left (cancel) button, also the single button
    std::string rhsText;  // the right (confirm) button; empty: one button only
    bool isHighPriority = false;
    E_MSG_POPUP_STATE eSizeState = E_MSG_POPUP_STATE_SMALL;
    MessageTone tone = MessageTone::Notice;
    // Set once either action has run, so that a popup answers exactly once.
    bool answered = false;
    // An error the send loop waits on: never dropped, shown again when its popup goes unanswered.
    bool mustAnswer = false;
};

// One suspended screen of the back-button stack.
struct BackButtonUIInfo {
    std::string strUIName;
    E_UI_LAYER eUILayer = E_UI_LAYER_MAIN;
    std::string strLayerName;  // recorded, not consulted when reviving
    bool bPopupAni = true;
    int depth = 0;      // never set
    UIAction complete;  // runs instead of reopening the screen
};

// One queued screen request.
struct ReservedUI {
    E_UI_LAYER layer = E_UI_LAYER_MAIN;
    std::string resName;
    E_UI_CREATE_MODE createMode = E_UI_CREATE_MODE_ADDITIVE;
    bool bIsPopupAni = true;
    bool bForcedToPopup = false;
    std::function<void(UIBase*)> next;
};
