/*
 * Keeps registered atlases and textures in one shared state and resolves names against it, then
 * through the installed loaders. Atlases sit in a list because its order decides which one answers
 * for a sprite. A pending callback stands for atlases not yet registered: a lookup that misses
 * runs it and starts again, and atlases added before it has run wait in a second list.
 */
#include "engine/ui/ui_resources.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace engine {

namespace {
struct State {
    std::vector<std::pair<std::string, AtlasPtr>> atlases;
    std::map<std::string, TexturePtr, std::less<>> textures;
    std::function<void()> pendingAtlases;
    // Atlases added while others are pending: they follow those, in the order added.
    std::vector<std::pair<std::string, AtlasPtr>> addedAfterPending;
    std::function<AtlasPtr(std::string_view)> atlasLoader;
    std::function<TexturePtr(std::string_view)> textureLoader;
    std::function<std::string(std::string_view)> text;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void UIResources::SetPendingAtlases(std::function<void()> add) {
    FinishPendingAtlases();
    S().pendingAtlases = std::move(add);
}

void UIResources::FinishPendingAtlases() {
    std::function<void()> add = std::move(S().pendingAtlases);
    // Cleared before add() runs, since AddAtlas queues while a callback is pending and the atlases
    // add() brings must be registered at once.
    S().pendingAtlases = nullptr;
    if (!add) return;
    add();
    for (auto& [name, atlas] : std::exchange(S().addedAfterPending, {})) AddAtlas(std::move(name), std::move(atlas));
}

void UIResources::AddAtlas(std::string name, AtlasPtr atlas) {
    if (S().pendingAtlases) return void(S().addedAfterPending.emplace_back(std::move(name), std::move(atlas)));
    // A known name is replaced in place and so keeps its rank in the sprite search.
    for (auto& [n, a] : S().atlases)
        if (n == name) return void(a = std::move(atlas));
    S().atlases.emplace_back(std::move(name), std::move(atlas));
}

AtlasPtr UIResources::FindAtlas(std::string_view name) {
    // A queued atlas may replace a registered one of the same name, so the queue is settled before
    // a match is returned.
    if (std::ranges::any_of(S().addedAfterPending, [&](const auto& added) { return added.first == name; }))
        FinishPendingAtlases();
    for (auto& [n, a] : S().atlases)
        if (n == name) return a;
    if (S().pendingAtlases) {
        FinishPendingAtlases();
        return FindAtlas(name);
    }
    if (S().atlasLoader)
        if (AtlasPtr a = S().atlasLoader(name)) {
            // Registered under the name asked for, so the next lookup skips the loader and
            // AtlasOfSprite can search it.
            AddAtlas(std::string(name), a);
            return a;
        }
    return nullptr;
}

AtlasPtr UIResources::AtlasOfSprite(std::string_view sprite) {
    // An atlas added since may stand in for one of those registered.
    if (!S().addedAfterPending.empty()) FinishPendingAtlases();
    for (auto& [n, a] : S().atlases)
        if (a && a->Find(sprite)) return a;
    if (S().pendingAtlases) {
        FinishPendingAtlases();
        return AtlasOfSprite(sprite);
    }
    return nullptr;
}

void UIResources::AddTexture(std::string name, TexturePtr texture) {
    S().textures[std::move(name)] = std::move(texture);
}

TexturePtr UIResources::FindTexture(std::string_view name) {
    if (auto it = S().textures.find(name); it != S().textures.end()) return it->second;
    // The result is not stored here, so each lookup of an unregistered name calls the loader
    // again.
    if (S().textureLoader) return S().textureLoader(name);
    return nullptr;
}

void UIResources::SetTextSource(std::function<std::string(std::string_view)> source) { S().text = std::move(source); }

std::string UIResources::Text(std::string_view key) { return S().text ? S().text(key) : std::string(key); }

void UIResources::Clear() { S() = State{}; }

bool FieldText<TexturePtr>::Parse(std::string_view s, TexturePtr& v) {
    // Empty text clears the reference and succeeds; an unknown name also leaves null but fails.
    v = s.empty() ? nullptr : UIResources::FindTexture(s);
    return s.empty() || v != nullptr;
}

bool FieldText<AtlasPtr>::Parse(std::string_view s, AtlasPtr& v) {
    v = s.empty() ? nullptr : UIResources::FindAtlas(s);
    return s.empty() || v != nullptr;
}

}  // namespace engine
