/*
 * Turns a rig's JSON text into one SkeletonData and answers name lookups on it. Parse works in
 * dependency order: bones, then slots, which point at bones, then skins, which point at slots,
 * then clips, which point at both. Names in the file become indices into those vectors on the way,
 * so a name that cannot be resolved stops the load with an exception instead of reaching a pose.
 * The Find methods serve both the parse, while the vectors are still growing, and later callers.
 */
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/anim/skeleton.h"
#include "engine/core/json_numbers.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// Accepts text or an array; `where` only prefixes the error message. With three numbers the alpha
// keeps its initial 1, so [1, 0.5, 0] reads as (1, 0.5, 0, 1).
Color ReadColor(const Json& v, const std::string& where) {
    Color c{1};
    if (v.is_string()) {
        if (!FieldText<Vec4>::Parse(v.get<std::string>(), c)) throw std::runtime_error(where + ": bad colour");
        return c;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        for (size_t i = 0; i < v.size(); ++i) c[static_cast<int>(i)] = v[i].get<float>();
        return c;
    }
    throw std::runtime_error(where + ": a colour is \"#RRGGBB[AA]\" or 3 to 4 numbers");
}

// A key without "ease" is linear, but a misspelt name is an error rather than a silent fallback.
Ease ReadEase(const Json& k, const std::string& where) {
    if (!k.contains("ease")) return Ease::Linear;
    auto ease = EaseByName(k["ease"].get<std::string>());
    if (!ease) throw std::runtime_error(where + ": unknown ease '" + k["ease"].get<std::string>() + "'");
    return *ease;
}

// Insertion sort: the strict comparison keeps entries with equal times in file order, and a list
// already in order costs one pass.
template <class T>
void SortByTime(std::vector<T>& items) {
    for (size_t i = 1; i < items.size(); ++i)
        for (size_t j = i; j > 0 && items[j].time < items[j - 1].time; --j) std::swap(items[j], items[j - 1]);
}

// Needs the bones and slots of `data` to be complete, since tracks store indices into them. `end`
// collects the latest time seen across bone keys, slot keys and events.
SkeletonClip ReadClip(const SkeletonData& data, const std::string& name, const Json& json) {
    SkeletonClip clip;
    clip.name = name;
    const std::string where = "clip '" + name + "'";
    float end = 0;
    // Held in a named variable because items() only refers to the object it is called on; a
    // temporary would be gone before the loop body ran.
    const Json boneTracks = json.value("bones", Json::object());
    for (const auto& [boneName, tracks] : boneTracks.items()) {
        int bone = data.FindBone(boneName);
        if (bone < 0) throw std::runtime_error(where + ": unknown bone '" + boneName + "'");
        for (const auto& [kindName, keys] : tracks.items()) {
            BoneTrack track;
            track.bone = bone;
            if (kindName == "rotate")
                track.kind = BoneTrackKind::Rotate;
            else if (kindName == "translate")
                track.kind = BoneTrackKind::Translate;
            else if (kindName == "scale")
                track.kind = BoneTrackKind::Scale;
            else
                throw std::runtime_error(where + ": unknown bone track '" + kindName + "'");
            for (const auto& k : keys) {
                BoneKey key;
                key.time = k.at("t").get<float>();
                const Json& v = k.at("v");
                // One number fills the vector, which covers a rotation (read from x) and an even
                // scale; otherwise both components must be present, as at() throws on a short
                // array.
                if (v.is_number())
                    key.value = Vec2(v.get<float>());
                else
                    key.value = Vec2(v.at(0).get<float>(), v.at(1).get<float>());
                key.ease = ReadEase(k, where);
                track.keys.push_back(key);
                end = std::max(end, key.time);
            }
            // Keys may stand in any order in the rig; from here on the track holds them by
            // ascending time.
            SortByTime(track.keys);
            clip.bones.push_back(std::move(track));
        }
    }
    const Json slotTracks = json.value("slots", Json::object());
    for (const auto& [slotName, tracks] : slotTracks.items()) {
        int slot = data.FindSlot(slotName);
        if (slot < 0) throw std::runtime_error(where + ": unknown slot '" + slotName + "'");
        for (const auto& [kindName, keys] : tracks.items()) {
            SlotTrack track;
            track.slot = slot;
            if (kindName == "attachment")
                track.kind = SlotTrackKind::Attachment;
            else if (kindName == "color")
                track.kind = SlotTrackKind::Color;
            else
                throw std::runtime_error(where + ": unknown slot track '" + kindName + "'");
            for (const auto& k : keys) {
                SlotKey key;
                key.time = k.at("t").get<float>();
                if (track.kind == SlotTrackKind::Attachment) {
                    // A null name becomes empty text, meaning the slot shows nothing from this key
                    // on. Leaving "name" out altogether is an error, since at() throws.
                    key.attachment = k.at("name").is_null() ? "" : k.at("name").get<std::string>();
                } else {
                    key.color = ReadColor(k.at("v"), where);
                }
                track.keys.push_back(key);
                end = std::max(end, key.time);
            }
            SortByTime(track.keys);
            clip.slots.push_back(std::move(track));
        }
    }
    // The array itself is the loop's range here, so its lifetime is extended and no named copy is
    // needed.
    for (const auto& e : json.value("events", Json::array())) {
        SkeletonEvent event;
        event.time = e.at("t").get<float>();
        event.name = e.at("name").get<std::string>();
        event.intValue = e.value("int", 0);
        event.floatValue = e.value("float", 0.0f);
        event.stringValue = e.value("string", std::string());
        clip.events.push_back(event);
        end = std::max(end, event.time);
    }
    SortByTime(clip.events);
    // A stated duration wins over the derived one. With the last key at 0.8 and an event at 1.0
    // the clip lasts 1.0, while "duration": 1.2 leaves a tail of 0.2 after the event. With no
    // keys, events or duration it is 0.
    clip.duration = json.value("duration", end);
    return clip;
}

}  // namespace

// The map's key owns its string, so each lookup builds one. The pointer refers into the map and
// lives only as long as the skin.
const AttachmentData* SkinData::Find(int slot, std::string_view name) const {
    auto it = attachments.find({slot, std::string(name)});
    return it == attachments.end() ? nullptr : &it->second;
}

// Linear search; the first of two equal names wins, and -1 means not found.
int SkeletonData::FindBone(std::string_view n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(std::string_view n) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return static_cast<int>(i);
    return -1;
}

const SkinData* SkeletonData::FindSkin(std::string_view n) const {
    for (auto& s : skins)
        if (s.name == n) return &s;
    return nullptr;
}

// The map's transparent comparator lets the view be looked up without building a string.
const SkeletonClip* SkeletonData::FindClip(std::string_view n) const {
    auto it = clips.find(n);
    return it == clips.end() ? nullptr : &it->second;
}

std::shared_ptr<const SkeletonData> SkeletonData::Parse(std::string_view text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The byte offset becomes a line for the message.
        size_t line = 1;
        for (size_t i = 0; i < e.byte && i < text.size(); ++i) line += text[i] == '\n';
        throw std::runtime_error("line " + std::to_string(line) + ": " + e.what());
    } catch (const nlohmann::json::exception& e) {  // a number beyond any double
        throw std::runtime_error(e.what());
    }
    // Must run before any field is read, because the JSON library's conversions to int and float
    // do not check the range themselves.
    if (!NumbersWithin(json, kIntRange)) throw std::runtime_error("a number out of range");
    auto data = std::make_shared<SkeletonData>();
    try {
        data->name = json.value("name", std::string());
        for (const auto& b : json.at("bones")) {
            BoneData bone;
            bone.name = b.at("name").get<std::string>();
            if (b.contains("parent")) {
                // Searches only the bones read so far, so a bone naming itself or a later one
                // fails. This keeps parents before children and rules out cycles.
                bone.parent = data->FindBone(b["parent"].get<std::string>());
                if (bone.parent < 0)
                    throw std::runtime_error("bone '" + bone.name + "': its parent must come before it");
            }
            bone.position = {b.value("x", 0.0f), b.value("y", 0.0f)};
            bone.rotation = b.value("rotation", 0.0f);
            bone.scale = {b.value("scaleX", 1.0f), b.value("scaleY", 1.0f)};
            bone.length = b.value("length", 0.0f);
            data->bones.push_back(bone);
        }
        if (data->bones.empty()) throw std::runtime_error("a rig needs at least one bone");
        for (const auto& s : json.value("slots", Json::array())) {
            SlotData slot;
            slot.name = s.at("name").get<std::string>();
            slot.bone = data->FindBone(s.at("bone").get<std::string>());
            if (slot.bone < 0) throw std::runtime_error("slot '" + slot.name + "': unknown bone");
            slot.attachment = s.value("attachment", std::string());
            if (s.contains("color")) slot.color = ReadColor(s["color"], "slot '" + slot.name + "'");
            data->slots.push_back(slot);
        }
        const Json skins = json.value("skins", Json::object());
        for (const auto& [skinName, slots] : skins.items()) {
            SkinData skin;
            skin.name = skinName;
            for (const auto& [slotName, parts] : slots.items()) {
                int slot = data->FindSlot(slotName);
                if (slot < 0) throw std::runtime_error("skin '" + skinName + "': unknown slot '" + slotName + "'");
                for (const auto& [partName, p] : parts.items()) {
                    AttachmentData part;
                    part.name = partName;
                    part.image = p.value("image", partName);
                    part.offset = {p.value("x", 0.0f), p.value("y", 0.0f)};
                    part.rotation = p.value("rotation", 0.0f);
                    part.scale = {p.value("scaleX", 1.0f), p.value("scaleY", 1.0f)};
                    // Unlike the other part fields, width and height have no default; a part
                    // without them is rejected.
                    part.size = {p.at("width").get<float>(), p.at("height").get<float>()};
                    skin.attachments[{slot, partName}] = part;
                }
            }
            // Keeps the default skin at the front wherever the rig lists it; the others stay in
            // file order.
            if (skin.name == "default")
                data->skins.insert(data->skins.begin(), std::move(skin));
            else
                data->skins.push_back(std::move(skin));
        }
        // A rig without a default skin gets an empty one, so the skin list is never empty.
        if (!data->FindSkin("default")) data->skins.insert(data->skins.begin(), SkinData{"default", {}});
        const Json clips = json.value("animations", Json::object());
        for (const auto& [clipName, c] : clips.items()) data->clips[clipName] = ReadClip(*data, clipName, c);
    } catch (const nlohmann::json::exception& e) {
        // Adds the rig's name to missing-field and wrong-type errors. The runtime_errors thrown
        // above are not JSON exceptions and pass through with their own text.
        throw std::runtime_error(std::string("rig '") + data->name + "': " + e.what());
    }
    return data;
}

}  // namespace engine
