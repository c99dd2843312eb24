#pragma once
// Screens opened by name for callers that cannot reach the library that owns them. The
// owner registers, from a static initialiser of its library, how its screen opens (its
// enter request, what it is handed); a caller below it opens the screen by its template
// name and learns whether anything opened. A name that nobody registered opens nothing, so
// a screen this build does not carry leaves its caller going on as if it were closed.
// Between two features of which one links the other, the call stays direct.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Velmor::Struct {
class Reward;
}

class Screens {
public:
    // What a caller may hand the screen: the tab to show first, and what to run once the
    // screen has closed (or, when it could not open, once the player was told so).
    struct Request {
        int tab = 0;
        std::function<void()> onClosed;
        // The screen stands, filled, after its own request (a store on its tab).
        std::function<void()> onOpened;
        // What the screen is about, when it shows one thing (a character's kind, a mail), and
        // the item it offers (a ticket's id).
        int64_t subject = 0;
        int item = 0;
        // What the screen shows given (a box's rewards), under a title of the caller's.
        std::shared_ptr<const std::vector<Velmor::Struct::Reward>> rewards;
        std::string title;
        // The screen did what it was opened for (a ticket was used); not run when cancelled.
        std::function<void()> onDone;
        // The page templates it shows, in order (a guide book's pages).
        std::vector<std::string> pages;
    };
    using Opener = std::function<void(const Request&)>;

    // Registers (or replaces) how a screen opens; names ignore letter case.
    static void Register(const std::string& name, Opener open);
    static void Unregister(const std::string& name);
    static bool IsRegistered(const std::string& name);
    // Runs the registered opener; false, with `request` untouched, when none is registered.
    static bool Open(const std::string& name, const Request& request);
    static bool Open(const std::string& name) { return Open(name, Request()); }
    // A live screen of that template name stands on any layer of the screen manager.
    static bool IsOpen(const std::string& name);
};
