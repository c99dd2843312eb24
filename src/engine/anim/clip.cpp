/*
 * Turns clip JSON into a Clip, samples its tracks and plays it on a node. ParseClip sorts keys and
 * events by time, and Sample and FireEvents depend on that order. In play, Start sets the clip and
 * time, then Advance works out the new time, fires the events passed on the way and applies the
 * tracks. Events call component methods that may restart the clip or take the node away, so
 * Advance checks after firing and gives up the step if that happened. Pingpong play fires no
 * events.
 */
#include "engine/anim/clip.h"

#include <algorithm>
#include <stdexcept>

#include "engine/anim/property.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

struct PropertyName {
    std::string_view name;
    TrackProperty property;
    Vec4 fill;  // components a short value leaves out
};
// A short value is completed from its row: a scale written as 2 reads as (2, 1, 1, 1), so y and z
// stay at 1.
constexpr PropertyName kProperties[] = {
    {"position", TrackProperty::Position, {0, 0, 0, 0}}, {"scale", TrackProperty::Scale, {1, 1, 1, 1}},
    {"rotation", TrackProperty::Rotation, {0, 0, 0, 0}}, {"color", TrackProperty::Color, {1, 1, 1, 1}},
    {"alpha", TrackProperty::Alpha, {1, 1, 1, 1}},       {"active", TrackProperty::Active, {0, 0, 0, 0}},
};

Vec4 ReadValue(const Json& v, Vec4 fill, const std::string& where) {
    if (v.is_number()) return Vec4(v.get<float>(), fill.y, fill.z, fill.w);
    if (v.is_boolean()) return Vec4(v.get<bool>() ? 1.0f : 0.0f);
    if (!v.is_array() || v.empty() || v.size() > 4) throw std::runtime_error(where + ": a value is 1 to 4 numbers");
    Vec4 out = fill;
    // A string among the elements makes get throw the JSON library's exception, which ParseClip
    // turns into an error with the clip's name.
    for (size_t i = 0; i < v.size(); ++i) out[static_cast<int>(i)] = v[i].get<float>();
    return out;
}

// A stable insertion sort by time (files are nearly always sorted already).
template <class T>
void SortByTime(std::vector<T>& items) {
    // The strict < keeps items of equal time in file order. Two keys at one time make a jump, with
    // the later one counting after it, and events at one time fire as listed in forward play.
    for (size_t i = 1; i < items.size(); ++i)
        for (size_t j = i; j > 0 && items[j].time < items[j - 1].time; --j) std::swap(items[j], items[j - 1]);
}

}  // namespace

Vec4 ClipTrack::Sample(float time) const {
    if (keys.empty()) return Vec4(0);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The tests above leave a time strictly between the first and last key, so next is neither
    // begin nor end and next - 1 is valid.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const ClipKey& k) { return t < k.time; });
    auto prev = next - 1;
    // On and off can't be blended, so the earlier key holds until the next one is reached.
    if (property == TrackProperty::Active) return prev->value;
    float span = next->time - prev->time;
    float p = span > 0 ? (time - prev->time) / span : 1.0f;
    // With keys of 0 at 1 s and 10 at 3 s, sampling at 1.5 s makes p 0.25, giving 2.5 when linear
    // and 0.625 with InQuad.
    return prev->value + (next->value - prev->value) * Evaluate(prev->ease, p);
}

ClipPtr ParseClip(const Json& json) {
    auto clip = std::make_shared<Clip>();
    // Tested outside the try block because the later messages need the name, and with contains
    // first because [] on a const object requires the key to exist.
    if (!json.is_object() || !json.contains("name") || !json["name"].is_string())
        throw std::runtime_error("a clip without a name");
    clip->name = json["name"].get<std::string>();
    const std::string where = "clip '" + clip->name + "'";
    try {
        clip->length = json.value("length", 0.0f);
        std::string wrap = json.value("wrap", std::string("once"));
        if (wrap == "once")
            clip->wrap = WrapMode::Once;
        else if (wrap == "loop")
            clip->wrap = WrapMode::Loop;
        else if (wrap == "pingpong")
            clip->wrap = WrapMode::PingPong;
        else if (wrap == "clamp")
            clip->wrap = WrapMode::ClampForever;
        else
            throw std::runtime_error(where + ": unknown wrap '" + wrap + "'");

        for (const auto& t : json.value("tracks", Json::array())) {
            ClipTrack track;
            track.path = t.value("path", std::string());
            std::string property = t.at("property").get<std::string>();
            auto it = std::find_if(std::begin(kProperties), std::end(kProperties),
                                   [&](const PropertyName& p) { return p.name == property; });
            if (it == std::end(kProperties)) throw std::runtime_error(where + ": unknown property '" + property + "'");
            track.property = it->property;
            for (const auto& k : t.at("keys")) {
                ClipKey key;
                key.time = k.at("t").get<float>();
                key.value = ReadValue(k.at("v"), it->fill, where);
                if (k.contains("ease")) {
                    auto ease = EaseByName(k["ease"].get<std::string>());
                    if (!ease)
                        throw std::runtime_error(where + ": unknown ease '" + k["ease"].get<std::string>() + "'");
                    key.ease = *ease;
                }
                track.keys.push_back(key);
            }
            SortByTime(track.keys);
            // A stated length of 1 with a last key at 1.5 becomes 1.5; a longer stated length
            // stays and holds the last pose. Events don't stretch it.
            if (!track.keys.empty()) clip->length = std::max(clip->length, track.keys.back().time);
            clip->tracks.push_back(std::move(track));
        }
        for (const auto& e : json.value("events", Json::array())) {
            ClipEvent event;
            event.time = e.at("t").get<float>();
            event.method = e.at("method").get<std::string>();
            if (e.contains("int"))
                event.arg = e["int"].get<int>();
            else if (e.contains("string"))
                event.arg = e["string"].get<std::string>();
            else if (e.contains("float"))
                event.arg = e["float"].get<float>();
            clip->events.push_back(std::move(event));
        }
        SortByTime(clip->events);
    } catch (const nlohmann::json::exception& e) {
        // The runtime_errors thrown above aren't JSON exceptions, so they pass by this handler
        // with their message unchanged.
        throw std::runtime_error(where + ": " + e.what());
    }
    return clip;
}

// ---- the cursor -----------------------------------------------------------------------------

void ClipCursor::Start(ClipPtr clip, float playSpeed, float time) {
    _clip = std::move(clip);
    speed = playSpeed;
    _time = time;
    _fresh = true;
    ++_serial;
    // The cache is keyed by track address, which is meaningless once another clip is played.
    _targets.clear();
}

Node* ClipCursor::Target(Node& root, const ClipTrack& track) {
    if (track.path.empty()) return &root;
    auto it = _targets.find(&track);
    // A child that was missing, or has been destroyed since, is looked up again, so one added
    // later is picked up.
    if (it != _targets.end() && it->second) return it->second.Get();
    Node* node = root.Find(track.path);
    _targets[&track] = Ref<Node>(node);
    return node;
}

void ClipCursor::Apply(Node& root, float time) {
    if (!_clip) return;
    for (const ClipTrack& track : _clip->tracks) {
        Node* node = Target(root, track);
        if (!node) continue;
        Vec4 v = track.Sample(time);
        switch (track.property) {
            case TrackProperty::Position: node->SetLocalPosition(Vec3(v)); break;
            case TrackProperty::Scale: node->SetLocalScale(track.path.empty() ? Vec3(v) * rootScale : Vec3(v)); break;
            case TrackProperty::Rotation: node->SetLocalRotation(v.x); break;
            case TrackProperty::Color:
                if (auto access = Properties::Find(*node, "color")) access.Set(v);
                break;
            case TrackProperty::Alpha:
                if (auto access = Properties::Find(*node, "color")) {
                    // Alpha is part of the colour property, so the other channels are read back
                    // and kept. A colour track listed after this one overwrites the alpha.
                    Vec4 c = access.Get();
                    c.a = v.x;
                    access.Set(c);
                }
                break;
            case TrackProperty::Active: node->SetActive(v.x >= 0.5f); break;
        }
    }
}

// Covers the span without its start but with its end, so an event on a frame boundary fires once:
// one at 0.5 fires in the step 0.4 to 0.5 and not in 0.5 to 0.6. A fresh span includes its start
// as well. Backward travel walks the events in reverse.
void ClipCursor::FireEvents(Node& root, float from, float to) {
    // Copy: a handler may restart or replace the clip (and so free the old one).
    ClipPtr clip = _clip;
    uint64_t serial = _serial;
    Ref<Node> alive(&root);
    bool inclusiveStart = _fresh;
    // Cleared before any handler runs: a handler that calls Start sets it again for the new pass,
    // and clearing it later would lose that pass's first event.
    _fresh = false;
    auto fire = [&](const ClipEvent& e) {
        SendMessage(root, e.method, e.arg);
        // alive is tested first, so that root isn't touched once the node is gone.
        return alive && _serial == serial && root.ActiveInHierarchy();
    };
    if (from <= to) {
        for (const ClipEvent& e : clip->events)
            if ((e.time > from || (inclusiveStart && e.time == from)) && e.time <= to && !fire(e)) return;
    } else {
        for (auto it = clip->events.rbegin(); it != clip->events.rend(); ++it)
            if ((it->time < from || (inclusiveStart && it->time == from)) && it->time >= to && !fire(*it)) return;
    }
}

bool ClipCursor::Advance(Node& root, float delta) {
    if (!_clip) return false;
    ClipPtr clip = _clip;
    const float length = clip->length;
    const uint64_t serial = _serial;
    Ref<Node> alive(&root);
    auto interrupted = [&] { return !alive || _serial != serial || !_clip || !root.ActiveInHierarchy(); };

    float from = _time;
    float to = _time + delta * speed;
    // A looping clip of length 0 counts as a single play, since the wrap loop below would never
    // finish with it.
    bool loops = (clip->wrap == WrapMode::Loop || clip->wrap == WrapMode::PingPong) && length > 0;
    if (!loops) {
        bool done = false;
        // ClampForever never reports an end: the clip stays active and goes on applying its last
        // pose.
        if (to >= length && speed >= 0) to = length, done = clip->wrap != WrapMode::ClampForever;
        if (to <= 0 && speed < 0) to = 0, done = clip->wrap != WrapMode::ClampForever;
        FireEvents(root, from, to);
        // Leaves before _time is written, which would otherwise overwrite the time a handler's
        // Start has just set.
        if (interrupted()) return false;
        _time = to;
        Apply(root, to);
        if (done) _clip.reset();
        return done;
    }
    if (clip->wrap == WrapMode::PingPong) {
        // Time runs over twice the length; the second half plays backwards. No events.
        float period = 2 * length;
        // For a length of 2 the period is 4: a time of 5 becomes 1, 3 shows the pose at 1 on the
        // way back, and -0.5 becomes 3.5, the pose at 0.5.
        float t = std::fmod(to, period);
        if (t < 0) t += period;
        _time = t;
        _fresh = false;
        Apply(root, t <= length ? t : period - t);
        return false;
    }
    // A loop: fire each pass's events up to the wrap point, then go on from the other end.
    while (speed >= 0 ? to >= length : to < 0) {
        // With length 2, a step from 1.8 to 2.3 fires the events up to 2, then goes on from 0 to
        // 0.3. A long step makes several rounds and fires the events of each.
        FireEvents(root, from, speed >= 0 ? length : 0);
        if (interrupted()) return false;
        from = speed >= 0 ? 0 : length;
        to += speed >= 0 ? -length : length;
        // The new pass must include its starting end, or an event at time 0 would be missed on
        // every lap.
        _fresh = true;
    }
    FireEvents(root, from, to);
    if (interrupted()) return false;
    _time = to;
    Apply(root, to);
    return false;
}

}  // namespace engine
