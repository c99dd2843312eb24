/*
 * Holds two process-wide lists of named properties, one for Vec4 values and one for text, each
 * entry with a type test and its accessors. A lookup walks the node's live components in order
 * and, for each, the entries from newest to oldest. Find returns an access bound to the component,
 * while SetText writes at once.
 */
#include "engine/anim/property.h"

#include <vector>

namespace engine {

namespace {

struct Entry {
    std::string name;
    std::function<bool(Component&)> matches;
    std::function<Vec4(Component&)> get;
    std::function<void(Component&, Vec4)> set;
};

// A function-local static, so drawing modules can register from their own static initialisers
// whatever order the files are initialised in.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

struct TextEntry {
    std::string name;
    std::function<bool(Component&)> matches;
    std::function<void(Component&, const std::string&)> set;
};

std::vector<TextEntry>& TextEntries() {
    static std::vector<TextEntry> entries;
    return entries;
}

}  // namespace

void Properties::AddText(std::string name, std::function<bool(Component&)> matches,
                         std::function<void(Component&, const std::string&)> set) {
    // An existing entry of the same name is kept; the newer one is merely found first.
    TextEntries().push_back({std::move(name), std::move(matches), std::move(set)});
}

bool Properties::SetText(Node& node, std::string_view name, const std::string& value) {
    auto& entries = TextEntries();
    // Component order outweighs registration order: the first live component with any match takes
    // the text, and later ones are left alone.
    for (auto& c : node.Components()) {
        if (c->IsDestroyed()) continue;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->name == name && it->matches(*c)) {
                it->set(*c, value);
                return true;
            }
        }
    }
    return false;
}

void Properties::Add(std::string name, std::function<bool(Component&)> matches, std::function<Vec4(Component&)> get,
                     std::function<void(Component&, Vec4)> set) {
    Entries().push_back({std::move(name), std::move(matches), std::move(get), std::move(set)});
}

PropertyAccess Properties::Find(Component& component, std::string_view name) {
    // Later registrations win: a derived type may refine its base's property.
    auto& entries = Entries();
    // The access holds copies of the functions, so it stays usable when later registrations make
    // the list grow.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->name == name && it->matches(component)) return {Ref<Component>(&component), it->get, it->set};
    return {};
}

PropertyAccess Properties::Find(Node& node, std::string_view name) {
    for (auto& c : node.Components())
        if (!c->IsDestroyed())
            if (auto access = Find(*c, name)) return access;
    return {};
}

}  // namespace engine
