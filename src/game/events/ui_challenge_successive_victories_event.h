#pragma once
// The successive-victories challenge's event screen. It keeps the squad the player takes into
// the challenge's stages: one character per position 1..5, one position per franchise
// character. The squad popup edits it and mirrors every change it sent.

#include <map>

#include "content/Event.pb.h"
#include "engine/core/log.h"
#include "game/core/character_info.h"
#include "game/core/user_data_manager.h"

class UIChallengeSuccessiveVictoriesEvent {
public:
    // The squad by position; a position without entry is empty.
    static inline std::map<int, CharacterRef> dicEquipedCharacter;

    // The running streak of the challenge, as the last ready reply gave it.
    static inline int MySuccessiveVictories = 0;

    // The squad a start reply plays with: each entry at its own position, with the player's
    // costume information of its character (the character's own id kept).
    static void SetCharacterInfo(
        const google::protobuf::RepeatedPtrField<Velmor::Event::ChallengeSuccessiveVictoriesEvent::CharacterInfo>&
            equippedCharacters) {
        dicEquipedCharacter.clear();
        auto* user = UserDataManager::instance();
        for (const auto& entry : equippedCharacters) {
            CharacterRef info = user ? user->GetCharacterCostumeInfo(entry.character()) : nullptr;
            if (!info) {
                engine::Log::Error("Cant find charater : {}", entry.character().itemuuid());
                continue;
            }
            info->charUUID = entry.character().itemuuid();
            dicEquipedCharacter[entry.position()] = std::move(info);
        }
    }

    // The squad the server announces: its owned characters in order from position 1. An id
    // the player does not own is logged and skipped, and the ones after it move up.
    static void SetCharacterInfo(
        const Velmor::Event::ChallengeSuccessiveVictoriesEvent_EquippedCharactersNotiPush& push) {
        dicEquipedCharacter.clear();
        auto* user = UserDataManager::instance();
        int position = 1;
        for (int64_t uuid : push.equippedcharitemuuids()) {
            CharacterRef owned = user ? user->GetCharacterCostumeInfoByUUID(uuid) : nullptr;
            if (!owned) {
                engine::Log::Error("Cant find charater : {}", uuid);
                continue;
            }
            dicEquipedCharacter[position++] = std::move(owned);
        }
    }
    static bool IsEquiped(int64_t uuid) {
        for (const auto& [position, character] : dicEquipedCharacter)
            if (character && character->charUUID == uuid) return true;
        return false;
    }

    // TODO(game/events): sends the enter request and opens the screen on its answer. Until
    // then no screen is on its way.
    static bool RequestEnter() { return false; }

    // TODO(game/events): the event screen redraws its squad here as well.
    static void SetEquip(int position, CharacterRef character) {
        if (character)
            dicEquipedCharacter[position] = std::move(character);
        else
            dicEquipedCharacter.erase(position);
    }
};
