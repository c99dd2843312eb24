#pragma once
// The lessons of the lobby over the town: the first stage from the play button, the quest
// board and the first building, special decorations and the deco bell, the ranking with a
// visit, the post box, and the room-decoration guide. A lesson whose screens are not in
// the game yet ends cleanly at its start, storing nothing, and runs once they are.

#include "game/tutorial/tutorial_task.h"

#define MABREL_LOBBY_LESSON(NAME, EXTRA)                                              \
    class NAME : public TutorialTask {                                                \
    public:                                                                           \
        static void Describe(engine::Type<NAME>& type) { type.Base<TutorialTask>(); } \
        engine::Routine DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) override;         \
        EXTRA                                                                         \
    };

MABREL_LOBBY_LESSON(TutorialTask_Lobby_Start, static void GameStart(int stage);)
MABREL_LOBBY_LESSON(TutorialTask_Lobby_Quest, engine::Routine AnimateBell();)
MABREL_LOBBY_LESSON(TutorialTask_Lobby_SpecialDeco, void SetEffSound(bool enable); int volume = 1;)
MABREL_LOBBY_LESSON(TutorialTask_Lobby_Ranking, )
MABREL_LOBBY_LESSON(TutorialTask_Lobby_RoomDeco, )
MABREL_LOBBY_LESSON(TutorialTask_Lobby_Post, engine::Routine OnBeforeNoticePopup() override;
                    engine::Routine OnEnterWorld() override;)
// The character screens' lessons (tutorial_lobby_characters.cpp).
MABREL_LOBBY_LESSON(TutorialTask_Lobby_StartGacha, engine::Routine OnEnterWorldComplete() override;
                    void OnDestroy() override;)
MABREL_LOBBY_LESSON(TutorialTask_Lobby_CharacterManage, engine::Routine OnBeforeNoticePopup() override;
                    engine::Routine OnCharacterManage(); engine::Routine OnCompleteTutorial();)
MABREL_LOBBY_LESSON(TutorialTask_Lobby_CharacterLevelUp, engine::Routine OnBeforeNoticePopup() override;
                    engine::Routine OnCharacterEquip();)
#undef MABREL_LOBBY_LESSON
