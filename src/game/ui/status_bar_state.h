#pragma once
// The status bar's state as the screen manager last set it (the lobby's E_COMMONUI_STATE
// numbers, IDLE included), for a screen that hides the bar to give it back as it found it.
// Written by UIManager::ChangeCommonUIState only.

struct StatusBarState {
    static inline int current = 2;  // IDLE until the lobby first sets it
};
