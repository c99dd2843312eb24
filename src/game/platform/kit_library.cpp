// Finding the kit's library and fetching its objects for the facade.
#include "game/platform/kit_library.h"

#include <mutex>
#include <set>

#include "engine/core/log.h"

namespace Orvane {

// Fetches the kit's root and sign-in objects behind catch blocks, so a KitException ends in Report
// and the caller gets null. Available fetches the root anew on each call, and the resolver set
// here answers one path whatever name it is asked for.
void KitLibrary::SetPath(const std::string& path) {
    KitLoader::SetResolver([path](const std::string&) { return path; });
}

void KitLibrary::Report(const KitException& error) {
    static std::mutex lock;
    static std::set<std::string> reported;
    std::string text = error.ToString();
    // Guards the static set, which all callers share, until the message is logged.
    std::lock_guard guard(lock);
    if (reported.insert(text).second) engine::Log::Error("platform kit: {}", text);
}

Ptr<OrvaneSDK> KitLibrary::Sdk() {
    try {
        return OrvaneSDK::getInstance();
    } catch (const KitException& e) {
        Report(e);
        return nullptr;
    }
}

Ptr<AuthManager> KitLibrary::Auth() {
    try {
        return AuthManager::getInstance();
    } catch (const KitException& e) {
        Report(e);
        return nullptr;
    }
}

bool KitLibrary::Available() { return Sdk() != nullptr; }

void ConfigureDesktopKit(const std::string& home, const Json& settings) {
    KitLibrary::Try([&] { OrvanePINVOKE::Desktop_configure(home.c_str(), settings.dump().c_str()); });
}

}  // namespace Orvane
