/*
 * Keeps three name-to-data maps in one process-wide store and fills two of them from clip files.
 * Adding under a name already present replaces the entry, and a lookup of an unknown name gives
 * null. Entries are shared pointers, so whoever holds one keeps it valid after a replacement or
 * Clear.
 */
#include "engine/anim/library.h"

#include <map>
#include <stdexcept>

#include "engine/core/json_numbers.h"

namespace engine {

namespace {

// The transparent comparator lets the maps be searched by string_view without building a string.
struct Store {
    std::map<std::string, ClipPtr, std::less<>> clips;
    std::map<std::string, std::shared_ptr<const FrameClip>, std::less<>> frameClips;
    std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> skeletons;
};

// Built on first call, so it is ready even for static initialisers of other files.
Store& GetStore() {
    static Store store;
    return store;
}

template <class M>
typename M::mapped_type Lookup(const M& map, std::string_view name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

}  // namespace

void AnimationLibrary::AddClip(ClipPtr clip) {
    if (clip) GetStore().clips[clip->name] = std::move(clip);
}
ClipPtr AnimationLibrary::FindClip(std::string_view name) { return Lookup(GetStore().clips, name); }

void AnimationLibrary::AddFrameClip(FrameClip clip) {
    // The name is copied first because the right side of the assignment is evaluated before the
    // key and moves the clip away.
    std::string name = clip.name;
    GetStore().frameClips[name] = std::make_shared<const FrameClip>(std::move(clip));
}
std::shared_ptr<const FrameClip> AnimationLibrary::FindFrameClip(std::string_view name) {
    return Lookup(GetStore().frameClips, name);
}

void AnimationLibrary::AddSkeleton(std::string name, std::shared_ptr<const SkeletonData> data) {
    GetStore().skeletons[std::move(name)] = std::move(data);
}
std::shared_ptr<const SkeletonData> AnimationLibrary::FindSkeleton(std::string_view name) {
    return Lookup(GetStore().skeletons, name);
}

// Entries are added one at a time: when one throws, those before it stay in the library.
void AnimationLibrary::LoadClipFile(std::string_view text) {
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("clip file: ") + e.what());
    }
    if (!json.is_object()) throw std::runtime_error("clip file: not an object");
    // Checked before reading values, since the JSON library converts numbers to narrower types
    // without a range check.
    if (!NumbersWithin(json, kIntRange)) throw std::runtime_error("clip file: a number out of range");
    // An absent list counts as empty, so a file may hold either kind of clip alone.
    const auto list = [&](const char* name) {
        if (!json.contains(name)) return nlohmann::ordered_json::array();
        if (!json[name].is_array()) throw std::runtime_error(std::string("clip file: \"") + name + "\" is not a list");
        return json[name];
    };
    for (const auto& c : list("clips")) AddClip(ParseClip(c));
    for (const auto& f : list("frameClips")) {
        FrameClip clip;
        try {
            // The name is read first so that errors in the later fields can quote it.
            clip.name = f.at("name").get<std::string>();
            clip.frames = f.at("frames").get<std::vector<std::string>>();
            clip.fps = f.value("fps", 12.0f);
            clip.loop = f.value("loop", false);
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error("frame clip '" + clip.name + "': " + e.what());
        }
        AddFrameClip(std::move(clip));
    }
}

void AnimationLibrary::Clear() {
    auto& store = GetStore();
    store.clips.clear();
    store.frameClips.clear();
    store.skeletons.clear();
}

}  // namespace engine
