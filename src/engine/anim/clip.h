#pragma once
// Transform clips: named clips of keyed tracks on a node and its children (position,
// scale, rotation, colour, alpha, active) with events that call component methods by
// name. Clips are shared, read-only data; the players (ClipPlayer, Animator) keep the
// time. The file form is described in docs/formats/clip.md.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/ease.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"

namespace engine {

enum class TrackProperty { Position, Scale, Rotation, Color, Alpha, Active };
enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct ClipKey {
    float time = 0;
    Vec4 value{0};
    Ease ease = Ease::Linear;  // the curve towards the next key
};

struct ClipTrack {
    std::string path;  // slash path of a child from the player's node; empty: the node itself
    TrackProperty property = TrackProperty::Position;
    std::vector<ClipKey> keys;  // sorted by time

    Vec4 Sample(float time) const;
};

struct ClipEvent {
    float time = 0;
    std::string method;
    CallArg arg;  // none, an int or a string
};

struct Clip {
    std::string name;
    float length = 0;
    WrapMode wrap = WrapMode::Once;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time

    // Time of the first event, or -1 when the clip has none.
    float FirstEventTime() const { return events.empty() ? -1.0f : events.front().time; }
};
using ClipPtr = std::shared_ptr<const Clip>;

// Reads one clip from its JSON form; throws std::runtime_error naming what is wrong.
ClipPtr ParseClip(const nlohmann::ordered_json& json);

// A clip playing on a node: time, speed and the tracks' targets, found once.
class ClipCursor {
public:
    void Start(ClipPtr clip, float speed, float time);
    void Stop() { _clip.reset(); }
    bool Active() const { return static_cast<bool>(_clip); }
    const ClipPtr& GetClip() const { return _clip; }
    float Time() const { return _time; }
    float speed = 1;
    // What the scale keys of the root's own tracks (an empty path) are multiplied by.
    Vec3 rootScale{1, 1, 1};

    // Moves the time on, fires events crossed on the way (in time order of travel) and
    // applies the tracks. True when a single play has reached its end this step.
    // Events may deactivate or destroy the node: the cursor then stops at once.
    bool Advance(Node& root, float delta);
    // Applies the tracks at a time with no events.
    void Apply(Node& root, float time);

private:
    Node* Target(Node& root, const ClipTrack& track);
    void FireEvents(Node& root, float from, float to);

    ClipPtr _clip;
    float _time = 0;
    bool _fresh = false;   // the first step also fires events at its start time
    uint64_t _serial = 0;  // bumped by Start, so events that restart the clip end the old pass
    std::unordered_map<const ClipTrack*, Ref<Node>> _targets;
};

}  // namespace engine
