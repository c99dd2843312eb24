/*
 * Maps lower-cased screen names to opener functions in one table shared by the whole program.
 * Register and Unregister change it and Open runs an entry, while IsOpen ignores it and asks the
 * screen manager's layers.
 */
#include "game/ui/screens.h"

#include <map>

#include "engine/values/text.h"
#include "game/ui/ui_manager.h"

namespace {
// Built on first use, so static initialisers in other source files can register in whatever order
// they run.
std::map<std::string, Screens::Opener>& Openers() {
    static std::map<std::string, Screens::Opener> openers;
    return openers;
}
}  // namespace

void Screens::Register(const std::string& name, Opener open) {
    Openers()[engine::ToLowerAscii(name)] = std::move(open);
}

void Screens::Unregister(const std::string& name) { Openers().erase(engine::ToLowerAscii(name)); }

bool Screens::IsRegistered(const std::string& name) { return Openers().contains(engine::ToLowerAscii(name)); }

bool Screens::Open(const std::string& name, const Request& request) {
    auto it = Openers().find(engine::ToLowerAscii(name));
    // A name registered with an empty opener also returns false, as calling an empty function
    // would throw.
    if (it == Openers().end() || !it->second) return false;
    // A copy: the opener may register again while it runs.
    Opener open = it->second;
    open(request);
    return true;
}

bool Screens::IsOpen(const std::string& name) {
    if (!UIManager::Exists()) return false;
    UIManager* manager = UIManager::instance();
    for (int layer = E_UI_LAYER_MAIN; layer < E_UI_LAYER_MAX; ++layer)
        if (manager->GetUIObject(static_cast<E_UI_LAYER>(layer), name)) return true;
    return false;
}
