// What the town and its screens ask of the tutorials: whether a lesson runs (the building
// settings, the heart tree's ranking lesson, the town's input gates) and the room-decoration
// lesson. Installed when this library loads; with no manager alive every lesson reads as not
// running.

#include "game/town_ui/town_ui_hooks.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/tutorial_types.h"
#include "game/world/world_heart_tree.h"
#include "game/world/world_input.h"

namespace {

TutorialManager* Live() { return TutorialManager::instance(); }

bool OnProgress(E_TUTORIAL_INDEX index) {
    TutorialManager* manager = Live();
    return manager && manager->IsTutorialOnProgress(index);
}

[[maybe_unused]] const bool kInstalled = [] {
    // An index, or -1 for any lesson.
    TownUiHooks::tutorialOnProgress = [](int index) {
        TutorialManager* manager = Live();
        if (!manager) return false;
        return index < 0 ? manager->IsTutorialOnProgress()
                         : manager->IsTutorialOnProgress(static_cast<E_TUTORIAL_INDEX>(index));
    };
    WorldHeartTreeHooks::rankingTutorial = [] { return OnProgress(E_TUTORIAL_LOBBY_RANKING); };
    WorldInputHooks::specialDecoTutorial = [] { return OnProgress(E_TUTORIAL_LOBBY_SPECIAL_DECO); };
    WorldInputHooks::rankingTutorial = [] { return OnProgress(E_TUTORIAL_LOBBY_RANKING); };
    return true;
}();

}  // namespace
