#pragma once
// The successive-victories challenge's event screen. It keeps the squad the player takes into
// the challenge's stages: one character per position 1..5, one position per franchise
// character. The squad popup edits it and mirrors every change it sent.

#include <map>

#include "game/core/character_info.h"

class UIChallengeSuccessiveVictoriesEvent {
public:
    // The squad by position; a position without entry is empty.
    // TODO(game/events): filled from ChallengeSuccessiveVictoriesEvent_EquippedCharactersNotiPush
    // when the event screen opens.
    static inline std::map<int, CharacterRef> dicEquipedCharacter;

    // TODO(game/events): the event screen redraws its squad here as well.
    static void SetEquip(int position, CharacterRef character) {
        if (character)
            dicEquipedCharacter[position] = std::move(character);
        else
            dicEquipedCharacter.erase(position);
    }
};
