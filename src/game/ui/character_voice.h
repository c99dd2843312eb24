#pragma once
// The voice a main character says on a screen. Each caller names one clip for each of the
// five main characters, in the order of their character types; special and mini characters
// stay silent, and so does a game without a sound manager.

#include <array>

struct CharacterCostumeInfo;

using CharacterVoices = std::array<const char*, 5>;

void PlayCharacterVoice(const CharacterCostumeInfo& info, const CharacterVoices& voices);
