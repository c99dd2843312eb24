#pragma once
// What the lobby's event bar and post-login sequence run for features built elsewhere: an
// event screen's enter call by its button name, a package's opening by its cached push.
// Each feature registers its own action when its library loads; a row whose action nobody
// registered is skipped, so an event without a screen never leaves a dead button or a
// sequence waiting for ever. It lives in the screen framework so that features below the
// lobby (the platform side, the events) can fill it without knowing the lobby.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class UIBase;
namespace Velmor::Struct {
class EventIcon;
}

struct LobbyActions {
    // Event-bar buttons by button name ("Button_Bingo" -> UIBingoEvent.RequestEnter).
    static std::map<std::string, std::function<void()>>& EventButtons() {
        static std::map<std::string, std::function<void()>> actions;
        return actions;
    }
    // Runs the event-bar action of `button`; false when nobody registered one.
    static bool RunEventButton(const std::string& button) {
        auto found = EventButtons().find(button);
        if (found == EventButtons().end()) return false;
        found->second();
        return true;
    }
    // Post-login steps by the cached push's full type name; the action opens its screen
    // (or sends its enter request) and returns the template name the sequence waits for.
    static std::map<std::string, std::function<std::string()>>& LoginSteps() {
        static std::map<std::string, std::function<std::string()>> actions;
        return actions;
    }
    // The packages' period set-up by template name, given the package's event icon once the
    // lobby's button has opened its screen: the screen counts down to the icon's end.
    using PackagePeriod = std::function<void(UIBase*, const Velmor::Struct::EventIcon&)>;
    static std::map<std::string, PackagePeriod>& PackagePeriods() {
        static std::map<std::string, PackagePeriod> actions;
        return actions;
    }
    // Presses a lobby button as if the player had tapped it (the shortcuts of the new players'
    // board); the lobby fills it. The lobby's post-login sequence takes no taps: a press
    // meanwhile waits for its end.
    static std::function<void(const std::string& button)>& PressButton() {
        static std::function<void(const std::string&)> action;
        return action;
    }
    // Pressed through PressButton, the lobby's game-start action itself: the stage entry of
    // the next main stage, without the play button's press, its voice or its sound.
    static constexpr const char* kGameStart = "GameStart";
    // The daily popup's screens by `DailyPopupType`: the action sets the screen's tab and
    // opens it, and returns the template name the sequence waits for.
    static std::map<int, std::function<std::string()>>& DailyPopups() {
        static std::map<int, std::function<std::string()>> actions;
        return actions;
    }
};
