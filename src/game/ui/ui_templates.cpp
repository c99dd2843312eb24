#include "game/ui/ui_templates.h"

#include <map>

namespace {
struct Entry {
    UITemplates::Builder builder;
    std::shared_ptr<const engine::Node> built;
};
std::map<std::string, Entry>& Registry() {
    static std::map<std::string, Entry> registry;
    return registry;
}
std::string Key(const std::string& name) {
    std::string key = name;
    for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return key;
}
}  // namespace

void UITemplates::Register(const std::string& name, Builder builder) {
    Registry()[Key(name)] = {std::move(builder), {}};
}

void UITemplates::Unregister(const std::string& name) { Registry().erase(Key(name)); }

std::shared_ptr<const engine::Node> UITemplates::Find(const std::string& name) {
    auto it = Registry().find(Key(name));
    if (it == Registry().end()) return nullptr;
    if (!it->second.built && it->second.builder)
        it->second.built = std::shared_ptr<const engine::Node>(it->second.builder());
    return it->second.built;
}
