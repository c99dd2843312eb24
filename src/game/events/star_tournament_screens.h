#pragma once
// How the lobby's gift box and the stage's clear screen open the star tournament's screens,
// which stand above both (game/events/screens sets these when its library loads). Unset, each
// opens nothing and answers as if nothing were on its way, so the caller goes on.

#include <functional>

namespace Velmor::Event {
class StarTournamentEvent_NotiPush;
class StarTournamentEvent_RegisterNotiPush;
}  // namespace Velmor::Event

struct StarTournamentScreens {
    // Sends the enter request; the screen opens on the answer. False when nothing was sent.
    static inline std::function<bool()> requestEnter;
    // The welcome popup with the gift box's notice (the stars gathered so far).
    static inline std::function<bool(const Velmor::Event::StarTournamentEvent_NotiPush&)> openWelcome;
    // The start popup on the main layer, with the clear's registration notice.
    static inline std::function<bool(const Velmor::Event::StarTournamentEvent_RegisterNotiPush&)> openStart;

    static bool RequestEnter() { return requestEnter && requestEnter(); }
    static bool OpenWelcome(const Velmor::Event::StarTournamentEvent_NotiPush& push) {
        return openWelcome && openWelcome(push);
    }
    static bool OpenStart(const Velmor::Event::StarTournamentEvent_RegisterNotiPush& push) {
        return openStart && openStart(push);
    }
};
