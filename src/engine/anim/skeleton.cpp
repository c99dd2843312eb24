/*
 * Plays clips on the tracks of a bone-and-slot rig and works out the resulting pose. Skeleton
 * holds the pose, AnimationState the tracks with their queues, and SkeletonAnimation joins the two
 * on a node. In a step, Update moves the track times and raises start, event and completion
 * callbacks; Apply then rebuilds the pose from the setup pose and the current entries. The rig
 * data is shared and not changed here. Callbacks may alter the tracks while Update runs, so it
 * compares the track with its entry after each one.
 */
#include "engine/anim/skeleton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/library.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {

namespace {

// Scales, then rotates, then moves. The first two vectors are the images of the x and y axes: 90
// degrees with scale (2, 1) gives (0, 2) and (-1, 0).
Affine2D Local(Vec2 position, float degrees, Vec2 scale) {
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {Vec2(c, s) * scale.x, Vec2(-s, c) * scale.y, position};
}

// Finds the keys on both sides of a time and the fraction p between them. Keys must be sorted by
// time and not empty. Outside their range both pointers name the end key, which holds its value.
// Keys at 0, 1 and 3 with time 1.5 give the last two and p = 0.25; a time exactly on an inner key
// gives that key as the second, with p = 1.
template <class K>
std::pair<const K*, const K*> Segment(const std::vector<K>& keys, float time, float& p) {
    p = 0;
    if (time <= keys.front().time) return {&keys.front(), &keys.front()};
    if (time >= keys.back().time) return {&keys.back(), &keys.back()};
    size_t i = 1;
    while (keys[i].time < time) ++i;
    const K& a = keys[i - 1];
    const K& b = keys[i];
    float span = b.time - a.time;
    p = span > 0 ? (time - a.time) / span : 1.0f;
    return {&a, &b};
}

}  // namespace

// ---- pose -----------------------------------------------------------------------------------

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    _bones.resize(_data->bones.size());
    _slots.resize(_data->slots.size());
    SetToSetupPose();
    UpdateWorldTransform();
}

// Resets local values only: world transforms stay as they were until UpdateWorldTransform runs.
void Skeleton::SetToSetupPose() {
    for (size_t i = 0; i < _bones.size(); ++i) {
        const BoneData& b = _data->bones[i];
        _bones[i].position = b.position;
        _bones[i].rotation = b.rotation;
        _bones[i].scale = b.scale;
    }
    for (size_t i = 0; i < _slots.size(); ++i) {
        _slots[i].attachment = _data->slots[i].attachment;
        _slots[i].color = _data->slots[i].color;
    }
}

void Skeleton::UpdateWorldTransform() {
    for (size_t i = 0; i < _bones.size(); ++i) {
        BonePose& pose = _bones[i];
        Affine2D local = Local(pose.position, pose.rotation, pose.scale);
        int parent = _data->bones[i].parent;
        // One pass is enough only because a parent comes before its children in the list; a child
        // placed earlier would use its parent's previous transform.
        pose.world = parent >= 0 ? _bones[parent].world * local : local;
    }
}

bool Skeleton::SetSkin(std::string_view name) {
    // An unknown skin leaves the present one in use.
    if (!_data->FindSkin(name)) {
        Log::Warning("skeleton '{}' has no skin '{}'", _data->name, name);
        return false;
    }
    _skin = std::string(name);
    return true;
}

const AttachmentData* Skeleton::Attachment(int slot) const {
    const std::string& name = _slots[slot].attachment;
    if (name.empty()) return nullptr;
    // The current skin needs to hold only what differs: what it lacks comes from the first skin,
    // so the data must have at least one.
    if (const SkinData* skin = _data->FindSkin(_skin))
        if (auto* a = skin->Find(slot, name)) return a;
    return _data->skins.front().Find(slot, name);
}

Affine2D Skeleton::AttachmentTransform(int slot) const {
    const AttachmentData* a = Attachment(slot);
    const Affine2D& bone = _bones[_data->slots[slot].bone].world;
    return a ? bone * Local(a->offset, a->rotation, a->scale) : bone;
}

Bounds Skeleton::ComputeBounds() const {
    Bounds bounds;
    for (size_t i = 0; i < _slots.size(); ++i) {
        const AttachmentData* a = Attachment(static_cast<int>(i));
        // Slots that show nothing must not widen the box.
        if (!a || _slots[i].color.a <= 0) continue;
        Affine2D m = AttachmentTransform(static_cast<int>(i));
        Vec2 h = a->size * 0.5f;
        // All four corners are needed because the attachment may be turned: a 10 by 2 box rotated
        // 90 degrees about the origin spans -1..1 in x and -5..5 in y.
        for (Vec2 corner : {Vec2(-h.x, -h.y), Vec2(h.x, -h.y), Vec2(h.x, h.y), Vec2(-h.x, h.y)}) {
            Vec2 p = m.Apply(corner);
            // The first point seeds both ends; otherwise the origin would be counted in the box.
            if (bounds.empty) bounds.min = bounds.max = p;
            bounds.min = glm::min(bounds.min, p);
            bounds.max = glm::max(bounds.max, p);
            bounds.empty = false;
        }
    }
    return bounds;
}

// ---- tracks ---------------------------------------------------------------------------------

AnimationState::Track& AnimationState::GetTrack(int track) {
    // Growing the list can move every track, so a Track reference must not be kept across a call
    // that may add one. Update indexes the list again after its callbacks for this reason.
    if (track >= static_cast<int>(_tracks.size())) _tracks.resize(track + 1);
    return _tracks[track];
}

TrackEntryPtr AnimationState::Make(int track, std::string_view name, bool loop) {
    auto entry = std::make_shared<TrackEntry>();
    entry->name = std::string(name);
    entry->track = track;
    entry->loop = loop;
    entry->clip = _data->FindClip(name);
    return entry;
}

void AnimationState::Begin(Track& track, TrackEntryPtr entry) {
    track.current = std::move(entry);
    // A clip of length 0 is complete at once; its completion fires in the next update.
    if (track.current->Duration() <= 0) track.current->complete = true;
}

TrackEntryPtr AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    auto entry = Make(track, name, loop);
    // An unknown clip leaves the track and its queue running. The entry returned belongs to no
    // track and raises no callbacks.
    if (!entry->clip) {
        Log::Warning("skeleton '{}' has no clip '{}'", _data->name, name);
        entry->complete = true;  // nothing to wait for
        return entry;
    }
    Track& t = GetTrack(track);
    t.queue.clear();
    Begin(t, entry);
    return entry;
}

TrackEntryPtr AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    auto entry = Make(track, name, loop);
    if (!entry->clip) {
        Log::Warning("skeleton '{}' has no clip '{}'", _data->name, name);
        entry->complete = true;
        return entry;
    }
    entry->delay = delay;
    Track& t = GetTrack(track);
    if (!t.current) {
        Begin(t, entry);
        // On an idle track the delay becomes negative time: a delay of 0.5 starts at -0.5, and
        // Apply skips the entry until it reaches 0.
        entry->time = delay > 0 ? -delay : 0;
    } else {
        t.queue.push_back(entry);
    }
    return entry;
}

void AnimationState::ClearTracks() { _tracks.clear(); }

TrackEntryPtr AnimationState::Current(int track) const {
    return track < static_cast<int>(_tracks.size()) ? _tracks[track].current : nullptr;
}

void AnimationState::Update(float delta) {
    for (size_t ti = 0; ti < _tracks.size(); ++ti) {
        TrackEntryPtr entry = _tracks[ti].current;
        if (!entry) continue;
        // Callbacks may set or clear this track (or all of them): stop as soon as it changed.
        auto replaced = [&] { return ti >= _tracks.size() || _tracks[ti].current != entry; };
        // The start callback waits for the first update, so handlers added after SetAnimation
        // still receive it. It does not wait for a delay to run out.
        if (!entry->started) {
            entry->started = true;
            onStart.Invoke(*entry);
            if (replaced()) continue;
        }
        float from = entry->time;
        entry->time += delta * timeScale * entry->timeScale;
        float to = entry->time;
        float d = entry->Duration();

        if (d <= 0) {
            // Tests passes rather than complete, because Begin has already set complete for such a
            // clip.
            if (entry->passes == 0) {
                entry->passes = 1;
                onComplete.Invoke(*entry);
                if (replaced()) continue;
            }
        } else {
            // Events and completions pass by pass, so a handler sees them in order.
            float cursor = std::max(0.0f, from);
            // Events are matched in the interval after the cursor up to passEnd, which would miss
            // one at time 0. This flag admits it once, even when the update's delta is 0.
            bool first = from <= 0 && !entry->eventsBegun;
            // For a looping clip of length 1, a step from 0.8 to 2.3 is cut into 0.8..1, 1..2 and
            // 2..2.3, with a completion after each of the first two.
            while (to > cursor || (first && to >= 0)) {
                int pass = entry->loop ? static_cast<int>(std::floor(cursor / d)) : 0;
                float passStart = pass * d;
                float passEnd = std::min(to, passStart + d);
                if (cursor >= passStart + d) break;  // a single play past its end
                for (const SkeletonEvent& e : entry->clip->events) {
                    float at = passStart + e.time;
                    // From the second pass on, an event at time 0 fires when the cursor stands
                    // exactly on the pass start. The pass before does not reach it, so it is not
                    // raised twice.
                    bool inclusive = at == passStart && (first || pass > 0) && at == cursor;
                    if ((at > cursor || inclusive) && at <= passEnd) {
                        onEvent.Invoke(*entry, e);
                        // Leaves only the event loop; the same test after it leaves the pass loop.
                        if (replaced()) break;
                    }
                }
                entry->eventsBegun = true;
                first = false;
                if (replaced()) break;
                // The passes count lets each pass complete once, even if a later update begins on
                // its boundary. Events at the very end of a pass have already gone out by now.
                if (passEnd >= passStart + d && entry->passes <= pass) {
                    entry->passes = pass + 1;
                    entry->complete = true;
                    onComplete.Invoke(*entry);
                    if (replaced()) break;
                }
                if (passEnd >= to) break;
                cursor = passEnd;
            }
            if (replaced()) continue;
        }

        // A queued entry starts when its time comes.
        Track& track = _tracks[ti];
        if (!track.queue.empty()) {
            TrackEntryPtr next = track.queue.front();
            // A delay of 0 or less counts from the end of the current clip's first pass: length 2
            // with -0.5 starts at 1.5. A positive delay counts from the current entry's start. A
            // looping entry therefore gives way too.
            float startAt = next->delay <= 0 ? std::max(0.0f, d + next->delay) : next->delay;
            if (entry->time >= startAt) {
                track.queue.erase(track.queue.begin());
                // The new entry's own start callback comes in the next update.
                Begin(track, next);
                next->time = 0;
            }
        }
    }
}

void AnimationState::Apply(Skeleton& skeleton) const {
    // Tracks write only the bones and slots they have keys for; without this reset the others
    // would keep the pose of an earlier clip.
    skeleton.SetToSetupPose();
    const SkeletonData& data = skeleton.Data();
    auto& bones = skeleton.BonePoses();
    auto& slots = skeleton.SlotPoses();
    // Tracks are laid down in index order. Values are taken relative to the setup pose, not to the
    // track below, so a higher track replaces a lower one where both have keys.
    for (const Track& track : _tracks) {
        const TrackEntryPtr& entry = track.current;
        if (!entry || !entry->clip || entry->time < 0) continue;
        float d = entry->Duration();
        float t = entry->time;
        // A loop wraps and a single play holds its end: for length 2, time 5 becomes 1 or 2.
        if (d > 0) t = entry->loop ? std::fmod(t, d) : std::min(t, d);
        if (d > 0 && entry->loop && entry->time > 0 && t == 0 && entry->time >= d) t = 0;
        for (const BoneTrack& bt : entry->clip->bones) {
            if (bt.keys.empty()) continue;
            float p;
            auto [a, b] = Segment(bt.keys, t, p);
            Vec2 v = a->value + (b->value - a->value) * Evaluate(a->ease, p);
            const BoneData& setup = data.bones[bt.bone];
            auto& pose = bones[bt.bone];
            // Keys hold differences from the setup pose: a rotation of 15 on a bone set up at 30
            // gives 45, while scale multiplies, so a key of 1 changes nothing.
            switch (bt.kind) {
                case BoneTrackKind::Rotate: pose.rotation = setup.rotation + v.x; break;
                case BoneTrackKind::Translate: pose.position = setup.position + v; break;
                case BoneTrackKind::Scale: pose.scale = setup.scale * v; break;
            }
        }
        for (const SlotTrack& st : entry->clip->slots) {
            if (st.keys.empty()) continue;
            float p;
            auto [a, b] = Segment(st.keys, t, p);
            if (st.kind == SlotTrackKind::Attachment) {
                // Attachments switch without blending. The second key is tested because Segment
                // returns a time exactly on a key as the end of the segment before it.
                slots[st.slot].attachment = (t >= b->time ? b : a)->attachment;
            } else {
                // Colours blend in a straight line; bone keys use their ease.
                slots[st.slot].color = a->color + (b->color - a->color) * p;
            }
        }
    }
    skeleton.UpdateWorldTransform();
}

// ---- the component --------------------------------------------------------------------------

void SkeletonAnimation::Describe(Type<SkeletonAnimation>& type) {
    type.Field("skeleton", &SkeletonAnimation::skeletonName)
        .Field("animation", &SkeletonAnimation::animationName)
        .Field("skin", &SkeletonAnimation::skinName)
        .Field("loop", &SkeletonAnimation::loop)
        .Field("timeScale", &SkeletonAnimation::timeScale);
}

// Fills in from the template only what code has not set already: data given earlier is kept, and
// so is an animation on track 0. The data must come first, since the skin and the animation are
// looked up in it.
void SkeletonAnimation::Awake() {
    if (!_skeleton && !skeletonName.empty()) {
        auto data = AnimationLibrary::FindSkeleton(skeletonName);
        if (!data)
            Log::Missing("skeleton", skeletonName);
        else
            SetData(data);
    }
    if (_skeleton && !skinName.empty()) SetSkin(skinName);
    if (_skeleton && !animationName.empty() && !_state->Current(0)) SetAnimation(0, animationName, loop);
}

// Pose and state are replaced together. Entries, queues and the handlers attached to the old state
// do not carry over; null data changes nothing.
void SkeletonAnimation::SetData(std::shared_ptr<const SkeletonData> data) {
    if (!data) return;
    _skeleton = std::make_shared<Skeleton>(data);
    _state = std::make_unique<AnimationState>(data);
}

bool SkeletonAnimation::HasAnimation(std::string_view name) const {
    return _skeleton && _skeleton->Data().FindClip(name) != nullptr;
}

float SkeletonAnimation::AnimationDuration(std::string_view name) const {
    const SkeletonClip* clip = _skeleton ? _skeleton->Data().FindClip(name) : nullptr;
    return clip ? clip->duration : 0.0f;
}

TrackEntryPtr SkeletonAnimation::SetAnimation(int track, std::string_view name, bool loopIt) {
    // Without a skeleton the caller still gets an entry, already complete, so code that waits for
    // it needs no null check.
    if (!_state) {
        auto entry = std::make_shared<TrackEntry>();
        entry->name = std::string(name);
        entry->complete = true;
        return entry;
    }
    auto entry = _state->SetAnimation(track, name, loopIt);
    _state->Apply(*_skeleton);  // posed at once; events and completions come with updates
    return entry;
}

TrackEntryPtr SkeletonAnimation::AddAnimation(int track, std::string_view name, bool loopIt, float delay) {
    if (!_state) {
        auto entry = std::make_shared<TrackEntry>();
        entry->name = std::string(name);
        entry->complete = true;
        return entry;
    }
    return _state->AddAnimation(track, name, loopIt, delay);
}

void SkeletonAnimation::ClearState() {
    if (!_state) return;
    _state->ClearTracks();
    _skeleton->SetToSetupPose();
    // The world transforms are refreshed here as no Apply follows, so bounds taken next match the
    // setup pose.
    _skeleton->UpdateWorldTransform();
}

void SkeletonAnimation::UpdateBy(float delta) {
    if (!_state) return;
    // Keep the pose and state alive: a callback may replace the data or destroy the node.
    auto skeleton = _skeleton;
    _state->Update(delta);
    if (_state && _skeleton == skeleton) _state->Apply(*skeleton);
}

bool SkeletonAnimation::SetSkin(std::string_view name) {
    if (!_skeleton || !_skeleton->SetSkin(name)) return false;
    // The field changes only after the skeleton has accepted the skin.
    skinName = std::string(name);
    return true;
}

Bounds SkeletonAnimation::GetBounds() const { return _skeleton ? _skeleton->ComputeBounds() : Bounds{}; }

void SkeletonAnimation::SetMaterialColor(std::string_view property, Color color) {
    // The multiply colour is limited to 0..2 per channel, so it can brighten up to double: 2.5 is
    // stored as 2. The black colour is stored as given.
    if (property == "_Color")
        _multiply = glm::clamp(color, Color(0), Color(2));
    else if (property == "_Black")
        _black = color;
    else
        Log::Warning("skeleton renderer has no colour '{}'", property);
}

Color SkeletonAnimation::MaterialColor(std::string_view property) const {
    if (property == "_Color") return _multiply;
    if (property == "_Black") return _black;
    // An unknown property reads as all zeros, with no warning.
    return Color(0);
}

void SkeletonAnimation::Advance(float delta, float) {
    // The switch stops only the automatic steps; UpdateBy called directly still moves the
    // animation and ignores this component's timeScale. That factor multiplies with those of the
    // state and the entry: 2 here and 0.5 on the entry cancel out.
    if (animationEnabled) UpdateBy(delta * timeScale);
}

}  // namespace engine

using engine::SkeletonAnimation;
MABREL_COMPONENT(SkeletonAnimation)
