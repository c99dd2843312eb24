/*
 * Holds the shared list of atlases and finds frames in it by name. The list order decides which
 * atlas wins, so adding one twice keeps its first place.
 */
#include "engine/anim/draw_atlases.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

struct Shelf {
    std::vector<AtlasPtr> atlases;
    // The transparent comparison lets Find test a string_view without building a string.
    std::set<std::string, std::less<>> reported;
};

Shelf& TheShelf() {
    static Shelf shelf;
    return shelf;
}

}  // namespace

void DrawAtlases::Add(AtlasPtr atlas) {
    if (!atlas) return;
    auto& list = TheShelf().atlases;
    if (std::find(list.begin(), list.end(), atlas) == list.end()) list.push_back(std::move(atlas));
}

void DrawAtlases::Remove(const AtlasPtr& atlas) {
    auto& list = TheShelf().atlases;
    list.erase(std::remove(list.begin(), list.end(), atlas), list.end());
}

void DrawAtlases::Clear() {
    TheShelf().atlases.clear();
    // Forgetting the reported names lets a name still missing after a reload be logged again.
    TheShelf().reported.clear();
}

const std::vector<AtlasPtr>& DrawAtlases::All() { return TheShelf().atlases; }

DrawAtlases::Found DrawAtlases::Find(std::string_view name, const AtlasPtr& preferred) {
    if (name.empty()) return {};
    if (preferred)
        if (const AtlasFrame* frame = preferred->Find(name)) return {preferred, frame};
    for (const AtlasPtr& atlas : TheShelf().atlases)
        if (const AtlasFrame* frame = atlas->Find(name)) return {atlas, frame};
    // Reached after the search has failed, so a name reported once is still found when an atlas
    // that has it is added later.
    Shelf& shelf = TheShelf();
    if (!shelf.reported.contains(name)) {
        shelf.reported.emplace(name);
        Log::Missing("sprite", name);
    }
    return {};
}

}  // namespace engine
