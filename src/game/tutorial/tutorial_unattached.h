#pragma once
// Lessons that the manager's table does not list, so nothing starts them: the way from the
// town into the first stage, a building's variation, the map's double taps, the guest book,
// user level 6, and the friends' way from the friend list into a friend's town and back.
// They are whole scripts: giving one a table entry and a trigger makes it run.

#include <string>

#include "game/tutorial/tutorial_task.h"

#define MABREL_UNATTACHED_LESSON(NAME, EXTRA)                                         \
    class NAME : public TutorialTask {                                                \
    public:                                                                           \
        static void Describe(engine::Type<NAME>& type) { type.Base<TutorialTask>(); } \
        EXTRA                                                                         \
    };

MABREL_UNATTACHED_LESSON(TutorialTask_1_GuideToGame,
                         engine::Routine DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) override;)
MABREL_UNATTACHED_LESSON(TutorialTask_8_ChangeTownObject,
                         engine::Routine DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) override;
                         // The building the player's first quest points at, or 0.
                         static int FindOutFirstBuildedID();
                         // The first quest's key for a home-town guide name ("pelmie" reads "pelmy").
                         static std::string FirstQuestKey(std::string guideName);)
MABREL_UNATTACHED_LESSON(TutorialTask_9_WorldmapDoubleTap, engine::Routine OnEnterWorldComplete() override;)
MABREL_UNATTACHED_LESSON(TutorialTaskUI_2_1_GuestBook,
                         engine::Routine DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) override;)
MABREL_UNATTACHED_LESSON(TutorialTaskUI_4_1_UserLevel6,
                         engine::Routine DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) override;)
MABREL_UNATTACHED_LESSON(TutorialTaskUI_1_1_FriendList,
                         engine::Routine DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) override;
                         engine::Routine OnEnterWorldComplete() override;)
MABREL_UNATTACHED_LESSON(TutorialTaskUI_1_1_FriendsTown, engine::Routine OnEnterWorldComplete() override;)

#undef MABREL_UNATTACHED_LESSON
