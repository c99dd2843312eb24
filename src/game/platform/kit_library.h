#pragma once
// The facade's door to the kit bindings: where the kit's library is found, and the kit
// objects fetched so that a missing library, entry or service reads as none (logged once)
// instead of an error escaping into a screen.

#include <string>

#include <nlohmann/json.hpp>

// The facade fetches every service through `Service<S>()`: each service's class is here.
#include "game/kit/kit_billing.h"
#include "game/kit/kit_graph.h"
#include "game/kit/kit_logvik.h"
#include "game/kit/kit_metrova.h"
#include "game/kit/kit_notices.h"
#include "game/kit/kit_push.h"
#include "game/kit/kit_root.h"

namespace Orvane {

using Json = nlohmann::ordered_json;

class KitLibrary {
public:
    // The file that serves every kit module ("" = the stand-in beside the program).
    static void SetPath(const std::string& path);
    // Whether the core module loads and answers.
    static bool Available();
    // The kit root, the sign-in manager and a service; none when the kit cannot give them.
    static Ptr<OrvaneSDK> Sdk();
    static Ptr<AuthManager> Auth();
    template <class S>
    static Ptr<S> Service() {
        try {
            auto manager = ServiceManager::getInstance();
            return manager ? manager->getService<S>() : nullptr;
        } catch (const KitException& e) {
            Report(e);
            return nullptr;
        }
    }
    // Logs a binding error (once per text).
    static void Report(const KitException& error);
    // Runs a kit call; a binding error is logged and answers false.
    template <class F>
    static bool Try(F&& call) {
        try {
            call();
            return true;
        } catch (const KitException& e) {
            Report(e);
            return false;
        }
    }
};

// The desktop stand-in's own set-up: its folder and what it offers.
void ConfigureDesktopKit(const std::string& home, const Json& settings);

}  // namespace Orvane
