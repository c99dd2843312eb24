/*
 * Resolves a template name to a prototype node that callers clone and must not change. Lookup
 * reduces a path to its bare name and tries the sources in turn, ending with the code registry.
 * Names pass through Key, so letter case doesn't matter in the registry or the decoded store.
 * Registered templates are shared with the caller, while library and decoded ones are only
 * borrowed and live as long as their owner keeps them.
 */
#include "game/ui/ui_templates.h"

#include <map>

#include "engine/content/asset_library.h"
#include "engine/core/log.h"
#include "engine/ui/template.h"
#include "game/content/resource_manager.h"

namespace {
struct Entry {
    UITemplates::Builder builder;
    std::shared_ptr<const engine::Node> built;
};
std::map<std::string, Entry>& Registry() {
    static std::map<std::string, Entry> registry;
    return registry;
}
std::map<std::string, std::unique_ptr<engine::Node>>& Decoded() {
    static std::map<std::string, std::unique_ptr<engine::Node>> decoded;
    return decoded;
}
std::string Key(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return key;
}
constexpr std::string_view kBuiltInFolder = "prefabs_ui/";
// A prototype the library or the decoder owns, handed out without taking ownership.
std::shared_ptr<const engine::Node> Borrow(const engine::Node* node) {
    // An empty owner makes a pointer that counts no references and deletes nothing, so holding it
    // doesn't keep the node alive.
    return node ? std::shared_ptr<const engine::Node>(std::shared_ptr<void>(), node) : nullptr;
}
}  // namespace

void UITemplates::Register(const std::string& name, Builder builder) {
    // Replacing an entry also drops its built template, so the next Find runs the new builder.
    Registry()[Key(name)] = {std::move(builder), {}};
}

void UITemplates::Unregister(const std::string& name) { Registry().erase(Key(name)); }

std::shared_ptr<const engine::Node> UITemplates::Find(const std::string& name) {
    auto it = Registry().find(Key(name));
    if (it == Registry().end()) return nullptr;
    // Built on first use; a builder that returned null is asked again at the next call.
    if (!it->second.built && it->second.builder)
        it->second.built = std::shared_ptr<const engine::Node>(it->second.builder());
    return it->second.built;
}

engine::Node* UITemplates::Decode(std::string_view name, const engine::Bytes& bytes) {
    std::string text(bytes.begin(), bytes.end());
    try {
        auto prototype = engine::Templates::Parse(text, std::string(name));
        engine::Node* raw = prototype.get();
        // Decoding a name again frees its earlier prototype, and pointers borrowed from that one
        // end here.
        Decoded()[Key(name)] = std::move(prototype);
        return raw;
    } catch (const engine::TemplateError& e) {
        engine::Log::Error("template refused: {}", e.what());
        return nullptr;
    }
}

void UITemplates::ClearDecoded() {
    // The resource manager goes first, since it was handed raw pointers to the prototypes freed on
    // the next line.
    ResourceManager::ClearTemplates();
    Decoded().clear();
}

std::shared_ptr<const engine::Node> UITemplates::FromLibrary(const std::string& name) {
    std::string_view bare = name;
    if (Key(bare.substr(0, std::min(bare.size(), kBuiltInFolder.size()))) == kBuiltInFolder)
        bare.remove_prefix(kBuiltInFolder.size());
    return Borrow(engine::Templates::Load(bare));
}

void UITemplates::InstallDecoder() {
    // A decoder that is already set stays.
    if (!ResourceManager::s_templateDecoder) ResourceManager::s_templateDecoder = &UITemplates::Decode;
}

std::string UITemplates::BareName(std::string_view path) {
    constexpr std::string_view kSuffix = ".prefab";
    if (size_t slash = path.find_last_of('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    // The size must exceed the suffix, so a file named just ".prefab" keeps its name instead of
    // becoming empty.
    if (path.size() > kSuffix.size() && Key(path.substr(path.size() - kSuffix.size())) == kSuffix)
        path.remove_suffix(kSuffix.size());
    return std::string(path);
}

std::shared_ptr<const engine::Node> UITemplates::Lookup(std::string_view name, bool* fromBuiltIn) {
    if (fromBuiltIn) *fromBuiltIn = false;
    const std::string bare = BareName(name);
    if (bare.empty()) return nullptr;
    const std::string file = Key(bare) + ".prefab";
    if (engine::AssetLibrary::Main().Load(file))
        if (auto found = Borrow(ResourceManager::LoadTemplate(file))) return found;
    // Set before the remaining sources are tried, so it is also true when nothing is found.
    if (fromBuiltIn) *fromBuiltIn = true;
    if (auto found = FromLibrary(bare)) return found;
    // The last key lets a bare "InputBlocker" find a template registered as
    // "Prefabs_UI/InputBlocker".
    for (const std::string& key : {std::string(name), bare, std::string("Prefabs_UI/") + bare})
        if (auto found = Find(key)) return found;
    return nullptr;
}
