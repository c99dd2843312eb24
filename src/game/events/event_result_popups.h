#pragma once
// The event screens that the stage's result screens open after a clear, and the triple-victories
// badge they show. Their events own them; until they are built each answers as if its event
// were idle, and the result screens go on as without them.

#include <memory>

namespace engine {
class Node;
}
namespace Velmor::Event {
class StarTournamentEvent_RegisterNotiPush;
class StageClearNGrowUpEvent_RewardNotiPush;
}  // namespace Velmor::Event

struct UIStarTournamentEventStartPopup {
    // TODO(game/events): creates "UI_StarTournamentEventStartPopup" on the main layer and hands it the push.
    static void Open(const std::shared_ptr<Velmor::Event::StarTournamentEvent_RegisterNotiPush>&) {}
};

struct UIPopupFlowerEventReward {
    // TODO(game/events): creates "UI_PopupFlowerEventReward" and hands it the reward push.
    static void Open(const std::shared_ptr<Velmor::Event::StageClearNGrowUpEvent_RewardNotiPush>&) {}
};

struct UIAchieveStagePackage {
    // TODO(game/store): sends the package event's enter request and opens its package screen.
    static void RequestEnter() {}
};

struct UI333EventRewardPopup {
    // TODO(game/events): creates "UI_333EventRewardPopup" on the common layer with the counts.
    static void Open(int curRewardCnt, int maxRewardCnt) { (void)curRewardCnt, (void)maxRewardCnt; }
};

// The triple-victories badge ("333Event"): the wins of the current three.
struct UI333EventInfo {
    // Shows `victories`; the arrow and the free-continue note stay off until the event's widget
    // is built. TODO(game/events): the animated current victory, the arrow and the note.
    static void SetInfo(engine::Node* widget, int victories, bool animateCurrent, bool arrowOnTop, bool freeContinue);
};
