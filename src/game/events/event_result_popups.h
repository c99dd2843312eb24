#pragma once
// The event screens that the stage's result screens open after a clear. Their events own them;
// until they are built each answers as if its event were idle, and the result screens go on as
// without them.

#include <memory>

namespace Velmor::Event {
class StarTournamentEvent_RegisterNotiPush;
}  // namespace Velmor::Event

struct UIStarTournamentEventStartPopup {
    // TODO(game/events): creates "UI_StarTournamentEventStartPopup" on the main layer and hands it the push.
    static void Open(const std::shared_ptr<Velmor::Event::StarTournamentEvent_RegisterNotiPush>&) {}
};
