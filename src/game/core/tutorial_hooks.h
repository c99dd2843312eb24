#pragma once
// What the shell, the screen framework, the quests and the lobby ask of the tutorials. The tutorial manager fills these
// when it is created; empty, no tutorial runs and the callers go on.

#include <functional>
#include <string>

#include "engine/core/routine.h"

namespace engine {
class Component;
}

struct TutorialHooks {
    std::function<void()> init;                            // the login screen moves on: the overlay is made
    std::function<void()> unregisterAll;                   // the restart to the login scene
    std::function<engine::Routine()> updateState;          // town entry: the server's record
    std::function<engine::Routine()> onEnterWorld;         // town entry, after the lobby is up
    std::function<engine::Routine()> onBeforeNoticePopup;  // the lobby's login process
    std::function<bool()> isTutorialOnProgress;
    std::function<bool(int index)> isTutorialOnProgressIndex;  // one lesson, by its E_TUTORIAL_INDEX
    std::function<bool()> guideToStageRunning;                 // the main menu waits while it runs
    // A lesson waits for its dialog or button: the back key and the quest board's own
    // opening wait with it.
    std::function<bool()> inputLocked;
    // The first-draw lesson, as the character room opens: `ready` hears whether it started
    // (a lesson already done, or one that does not start, answers false).
    std::function<void(std::function<void(bool started)> ready)> startGachaLesson;
    // A request that a lesson may have forced ended unanswered, or its screen refused the
    // step: `what` names the screen it was to open or the refusal's text key.
    std::function<void(const std::string& what)> lessonRequestRefused;
    // Whether a lesson is done on this device, by its E_TUTORIAL_INDEX.
    std::function<bool(int index)> isLessonComplete;
    // Asks the server whether a lesson is done (and stores it), then runs `then`.
    std::function<void(int index, std::function<void()> then)> updateLessonState;
    // Leads the player from the town to the character gacha, where the first-draw lesson plays.
    std::function<void()> gotoGachaLesson;
    static void NoteRefused(const std::string& what) {
        if (const auto& refused = Get().lessonRequestRefused) refused(what);
    }
    // A screen's own first-visit lesson (the ranking list's), by its E_TUTORIAL_INDEX: started
    // unless it is done, here or on the server.
    std::function<void(int index)> startScreenLesson;
    // A screen (a UIBase) has run its first set-up: the lessons' look at it, run on the screen.
    std::function<engine::Routine(engine::Component* screen)> onInitUI;

    static TutorialHooks& Get() {
        static TutorialHooks hooks;
        return hooks;
    }
};
