#pragma once
// The character screen. The server's pushes leave it the mini character's timers for its next
// opening; the stage-start popup shows the same timers.

#include <cstdint>

// TODO(game/characters): the character screen itself; for now only the timers it keeps.
struct UICharacterManage {
    // Milliseconds left of the mini character's active skill, and the skill's full length.
    static inline int64_t remainTimeActivateSkill = 0;
    static inline int64_t totalTimeActiveSkill = 0;
    // Milliseconds left of the golden ticket; 0 or less when none runs.
    static inline int64_t remainTimeGoldTicket = 0;

    // The room takes taps once the lobby's way in has finished its fade and lesson check.
    // TODO(game/characters): the open screen's own flag.
    static inline bool m_bClickable = true;
    // The room's capacity from the server's answer to the lobby's way in.
    // TODO(game/characters): fill the room's slots up to that many characters.
    static void SetInfo(int characterMaxInventory) { (void)characterMaxInventory; }
};
