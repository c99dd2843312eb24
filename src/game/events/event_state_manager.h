#pragma once
// Remembers which event the player left the town for, so that entering the town again
// reopens that event's screen. The start popups of event stages set it; the common root's
// town entry runs ShowEventPopup first of all, and the return to login clears it.
//
// The screens that can be returned to register their entry (which sends their enter
// request and opens them on its answer) and their template name; a type without an entry
// opens nothing. Everything here is inline so that the common root, below the events in
// the library order, can run it.

#include <functional>
#include <map>
#include <string>

#include "consts/Enum.pb.h"
#include "engine/core/routine.h"
#include "game/ui/ui_manager.h"

struct EventStateManager {
    struct ReturnScreen {
        std::function<void()> RequestEnter;
        std::string templateName;  // waited for on the popup layer
    };

    static inline Velmor::Enum::EventType eventType = Velmor::Enum::NONE;
    // A screen without an event type of its own: "UIEventBlockCollect" or "UIRoomDeco".
    static inline std::string customEventType;

    static void SetEventType(Velmor::Enum::EventType type) { eventType = type; }
    // False for the events whose screens play their own music.
    static bool isDefaultBGM() {
        switch (static_cast<int>(eventType)) {
            case 2000700:  // UNIVERSE_STAGE
            case 2001600:  // BINGO
            case 2002000:  // PANKORO_TOWER
            case 2003100:  // GROUP_STAGE_CLEAR
                return false;
            default: return true;
        }
    }
    static void Clear() {
        eventType = Velmor::Enum::NONE;
        customEventType.clear();
    }

    // Each screen that can be returned to registers itself when its library loads: the
    // continuous-clear ladder's start popup and the decoration room so far.
    // TODO(game/events): the other typed event screens and "UIEventBlockCollect", as each is built.
    static void RegisterReturn(int type, ReturnScreen screen) { returns()[type] = std::move(screen); }
    static void RegisterCustomReturn(const std::string& name, ReturnScreen screen) {
        customReturns()[name] = std::move(screen);
    }

    // Reopens the remembered screens (the typed one first), each until the player closes it,
    // then forgets the event.
    static engine::Routine ShowEventPopup() {
        if (auto it = returns().find(static_cast<int>(eventType)); it != returns().end()) co_await Open(it->second);
        if (auto it = customReturns().find(customEventType); it != customReturns().end()) co_await Open(it->second);
        Clear();
    }

private:
    static std::map<int, ReturnScreen>& returns() {
        static std::map<int, ReturnScreen> table;
        return table;
    }
    static std::map<std::string, ReturnScreen>& customReturns() {
        static std::map<std::string, ReturnScreen> table;
        return table;
    }
    static engine::Routine Open(ReturnScreen screen) {
        if (screen.RequestEnter) screen.RequestEnter();
        if (auto* ui = UIManager::instance()) co_await ui->WaitForUIClose(E_UI_LAYER_POPUP, screen.templateName);
    }
};
