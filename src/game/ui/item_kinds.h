#pragma once
// The screens' names for the kinds of goods and characters. They are the protocol's item
// and character kinds under the names the display helpers speak of, so a screen writes
// `GemItem` or `KobbleCharacter` and the number on the wire stays the protocol's.

#include "consts/Enum.pb.h"

// ---- item kinds (ItemType) --------------------------------------------------------------------
inline constexpr Velmor::Enum::ItemType GemItem = Velmor::Enum::GEM_ITEM;
inline constexpr Velmor::Enum::ItemType PankoroMedalItem = Velmor::Enum::PANKORO_MEDAL_ITEM;
inline constexpr Velmor::Enum::ItemType HpItem = Velmor::Enum::HP_ITEM;
inline constexpr Velmor::Enum::ItemType HpTimePassItem = Velmor::Enum::HP_TIME_PASS_ITEM;
inline constexpr Velmor::Enum::ItemType StageBuffItem = Velmor::Enum::STAGE_BUFF_ITEM;
inline constexpr Velmor::Enum::ItemType StageGameItem = Velmor::Enum::STAGE_GAME_ITEM;
inline constexpr Velmor::Enum::ItemType BellItem = Velmor::Enum::BELL_ITEM;
inline constexpr Velmor::Enum::ItemType DecoBellItem = Velmor::Enum::DECO_BELL_ITEM;
inline constexpr Velmor::Enum::ItemType MiniCharacterTicket = Velmor::Enum::MINI_CHARACTER_TICKET;
inline constexpr Velmor::Enum::ItemType MiniCharacterGoldenTicket = Velmor::Enum::MINI_CHARACTER_GOLDEN_TICKET;
inline constexpr Velmor::Enum::ItemType CharacterGachaTicketItem = Velmor::Enum::CHARACTER_GACHA_TICKET_ITEM;

// ---- character kinds (CharacterType): the five friends whose voices the screens play -----------
inline constexpr Velmor::Enum::CharacterType KobbleCharacter = Velmor::Enum::KOBBLE_CHARACTER;
inline constexpr Velmor::Enum::CharacterType HarloCharacter = Velmor::Enum::HARLO_CHARACTER;
inline constexpr Velmor::Enum::CharacterType WennaCharacter = Velmor::Enum::WENNA_CHARACTER;
inline constexpr Velmor::Enum::CharacterType QuenbyCharacter = Velmor::Enum::QUENBY_CHARACTER;
inline constexpr Velmor::Enum::CharacterType BorvikCharacter = Velmor::Enum::BORVIK_CHARACTER;
