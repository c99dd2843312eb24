#pragma once
// The class-wide state of the stage-series events that more than one screen reads: the event
// screen writes it, and the start popup, the board, the pause, extra-moves, fail and result
// screens and the town's return read it. Each value exists here once; the screens keep no
// copy of their own.
//
// Everything lives for the whole process, in memory only. The server keeps the progress
// itself (stars, clears, claims); this is only what a screen must hand to the next one.

#include <functional>
#include <map>

#include "content/Event.pb.h"
#include "engine/core/log.h"
#include "game/core/character_info.h"
#include "game/core/user_data_manager.h"

struct EventStageState {
    // ---- bingo ---------------------------------------------------------------------------------
    // The board is 5 x 5 cells; the stages of board n are (n - 1) x 25 + cell.
    struct Bingo {
        static constexpr int kCellsPerBoard = 25;
        // The board being played, counted from 1.
        static inline int bingoSetNum = 1;
        // The cell (1..25) of the stage just played, which the board shows when it opens
        // again; 0 for none.
        static inline int preStage = 0;

        // The stage number of a cell of the current board, and back.
        static int GlobalStage(int cell) { return cell + (bingoSetNum - 1) * kCellsPerBoard; }
        static int CellOf(int globalStage) { return globalStage - (bingoSetNum - 1) * kCellsPerBoard; }
        // Remembers the stage just played as a cell of the current board; a stage outside the
        // board (a stale selection, another board's stage) leaves no cell marked.
        static void NotePlayed(int globalStage) {
            const int cell = CellOf(globalStage);
            preStage = cell >= 1 && cell <= kCellsPerBoard ? cell : 0;
        }
    };

    // ---- group stage clear ---------------------------------------------------------------------
    struct Group {
        // The stage last started, set by the start reply; the screen forgets it when the player
        // closes it.
        static inline int curStageNo = 0;
    };

    // ---- tower ---------------------------------------------------------------------------------
    struct Tower {
        // The moves each floor after the first adds to those carried up, from the enter reply.
        static constexpr int kDefaultClearPlusMoves = 3;
        static inline int clearPlusMoveCnt = kDefaultClearPlusMoves;
    };

    // ---- successive victories ------------------------------------------------------------------
    // The squad the player takes into the challenge's stages: one character per position 1..5,
    // one position per character. The squad popup edits it and mirrors every change it sent.
    struct Victories {
        static constexpr int kPositions = 5;
        // The streak at which the challenge is complete.
        static constexpr int kBestEnd = 20;

        // The squad by position; a position without entry is empty.
        static inline std::map<int, CharacterRef> dicCharacter;
        // The running streak, as the last ready or start reply gave it, and the best one.
        static inline int MySuccessiveVictories = 0;
        static inline int MyBestSuccessiveVictories = 0;
        // Heard after every change of the squad (the event screen redraws); may be empty.
        static inline std::function<void()> onSquadChanged;

        // A copy of the squad: a reader that draws from it is safe while a push replaces it.
        static std::map<int, CharacterRef> GetCharacterInfo() { return dicCharacter; }

        // The squad a start reply plays with: each entry at its own position, with the player's
        // costume information of its character (the character's own id kept).
        static void SetCharacterInfo(
            const google::protobuf::RepeatedPtrField<Velmor::Event::ChallengeSuccessiveVictoriesEvent::CharacterInfo>&
                equippedCharacters) {
            dicCharacter.clear();
            auto* user = UserDataManager::instance();
            for (const auto& entry : equippedCharacters) {
                CharacterRef info = user ? user->GetCharacterCostumeInfo(entry.character()) : nullptr;
                if (!info) continue;  // not in the character master
                info->charUUID = entry.character().itemuuid();
                dicCharacter[entry.position()] = std::move(info);
            }
            Changed();
        }

        // The squad the server announces: its owned characters in order from position 1. An id
        // the player does not own is logged and skipped, and the ones after it move up.
        static void SetCharacterInfo(
            const Velmor::Event::ChallengeSuccessiveVictoriesEvent_EquippedCharactersNotiPush& push) {
            dicCharacter.clear();
            auto* user = UserDataManager::instance();
            int position = 1;
            for (int64_t uuid : push.equippedcharitemuuids()) {
                CharacterRef owned = user ? user->GetCharacterCostumeInfoByUUID(uuid) : nullptr;
                if (!owned) {
                    engine::Log::Error("Cant find charater : {}", uuid);
                    continue;
                }
                dicCharacter[position++] = std::move(owned);
            }
            Changed();
        }

        static bool IsEquiped(int64_t uuid) {
            for (const auto& [position, character] : dicCharacter)
                if (character && character->charUUID == uuid) return true;
            return false;
        }

        // Places a character (null: empties the position) and lets the screen redraw.
        static void SetEquip(int position, CharacterRef character) {
            if (character)
                dicCharacter[position] = std::move(character);
            else
                dicCharacter.erase(position);
            Changed();
        }

    private:
        static void Changed() {
            if (onSquadChanged) {
                auto heard = onSquadChanged;  // the listener may replace itself
                heard();
            }
        }
    };
};
