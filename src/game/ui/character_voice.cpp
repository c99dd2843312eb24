/*
 * Turns a character's type into an index into the caller's clips and plays that one.
 */
#include "game/ui/character_voice.h"

#include "game/core/character_info.h"
#include "game/core/sound.h"
#include "game/ui/ui_hooks.h"

void PlayCharacterVoice(const CharacterCostumeInfo& info, const CharacterVoices& voices) {
    if (info.isSpecialCharacter || info.isMiniCharacter) return;
    // Counted from the first main character: that type gives 0, and five or more is silent.
    int slot = static_cast<int>(info.charType) - static_cast<int>(Velmor::Enum::KOBBLE_CHARACTER);
    if (slot < 0 || slot >= static_cast<int>(voices.size())) return;
    Sound::Play(voices[static_cast<size_t>(slot)]);
}
