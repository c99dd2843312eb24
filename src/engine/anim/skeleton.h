#pragma once
// Cut-out skeletons: a rig of bones with image parts (attachments) in slots, skins that
// swap the parts (costumes), and clips of keyed bone and slot tracks with events.
// The rig file is described in docs/formats/rig.md.
//
//   auto* spine = node->AddComponent<SkeletonAnimation>();
//   spine->SetData(AnimationLibrary::FindSkeleton("chara_bear"));
//   auto entry = spine->SetAnimation(0, "walk", true);
//   co_await Until([entry] { return entry->IsComplete(); });
//
// Data (SkeletonData) is shared and read-only; a Skeleton is one pose of it; an
// AnimationState holds tracks of entries that play clips onto the pose. The component
// advances in the animation step whether or not its renderer is enabled, so logic that
// waits on tracks runs headless and off-screen.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_step.h"
#include "engine/anim/ease.h"
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

// ---- data -----------------------------------------------------------------------------------

struct BoneData {
    std::string name;
    int parent = -1;
    Vec2 position{0};
    float rotation = 0;  // degrees
    Vec2 scale{1};
    float length = 0;
};

struct AttachmentData {
    std::string name;
    std::string image;  // the atlas frame (an SVG part at pack time)
    Vec2 offset{0};     // from the bone
    float rotation = 0;
    Vec2 scale{1};
    Vec2 size{0};  // in skeleton units
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // shown in the setup pose; empty: nothing
    Color color{1};
};

struct SkinData {
    std::string name;
    // (slot index, attachment name) -> the part
    std::map<std::pair<int, std::string>, AttachmentData> attachments;
    const AttachmentData* Find(int slot, std::string_view name) const;
};

enum class BoneTrackKind { Rotate, Translate, Scale };
enum class SlotTrackKind { Attachment, Color };

struct BoneKey {
    float time = 0;
    Vec2 value{0};  // rotation in x
    Ease ease = Ease::Linear;
};
struct BoneTrack {
    int bone = 0;
    BoneTrackKind kind = BoneTrackKind::Rotate;
    std::vector<BoneKey> keys;
};
struct SlotKey {
    float time = 0;
    std::string attachment;
    Color color{1};
};
struct SlotTrack {
    int slot = 0;
    SlotTrackKind kind = SlotTrackKind::Attachment;
    std::vector<SlotKey> keys;
};
struct SkeletonEvent {
    float time = 0;
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct SkeletonClip {
    std::string name;
    float duration = 0;
    std::vector<BoneTrack> bones;
    std::vector<SlotTrack> slots;
    std::vector<SkeletonEvent> events;  // sorted by time
};

struct SkeletonData {
    std::string name;
    std::vector<BoneData> bones;  // parents before children
    std::vector<SlotData> slots;  // in draw order
    std::vector<SkinData> skins;  // "default" first
    std::map<std::string, SkeletonClip, std::less<>> clips;

    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const SkinData* FindSkin(std::string_view name) const;
    const SkeletonClip* FindClip(std::string_view name) const;

    // Reads a rig from its JSON text; throws std::runtime_error naming the part (and the
    // line, when the JSON itself is malformed).
    static std::shared_ptr<const SkeletonData> Parse(std::string_view text);
};

// ---- pose -----------------------------------------------------------------------------------

struct Bounds {
    Vec2 min{0}, max{0};
    bool empty = true;
    Vec2 Size() const { return empty ? Vec2(0) : max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *_data; }
    void SetToSetupPose();
    void UpdateWorldTransform();

    // Swaps the costume; parts missing from the skin come from the default skin.
    bool SetSkin(std::string_view name);
    const std::string& SkinName() const { return _skin; }
    // The part a slot shows now, or null.
    const AttachmentData* Attachment(int slot) const;

    struct BonePose {
        Vec2 position{0};
        float rotation = 0;
        Vec2 scale{1};
        Affine2D world;
    };
    struct SlotPose {
        std::string attachment;
        Color color{1};
    };
    std::vector<BonePose>& BonePoses() { return _bones; }
    std::vector<SlotPose>& SlotPoses() { return _slots; }
    const std::vector<BonePose>& BonePoses() const { return _bones; }
    const std::vector<SlotPose>& SlotPoses() const { return _slots; }
    // The world transform of a slot's part (bone world times the part's own offset).
    Affine2D AttachmentTransform(int slot) const;
    // The box around every shown part, in skeleton units, for the current pose.
    Bounds ComputeBounds() const;

private:
    std::shared_ptr<const SkeletonData> _data;
    std::string _skin = "default";
    std::vector<BonePose> _bones;
    std::vector<SlotPose> _slots;
};

// ---- tracks ---------------------------------------------------------------------------------

class TrackEntry {
public:
    const std::string& Name() const { return name; }
    // False for a fresh clip; true once a single play has reached its end, after a looping
    // clip's first pass, and at once for a clip of length 0 (or one that does not exist).
    bool IsComplete() const { return complete; }
    float Duration() const { return clip ? clip->duration : 0.0f; }

    std::string name;
    const SkeletonClip* clip = nullptr;
    int track = 0;
    bool loop = false;
    float time = 0;  // seconds played (beyond the duration while looping)
    float delay = 0;
    float timeScale = 1;
    bool complete = false;
    bool started = false;
    int passes = 0;  // completions fired
    bool eventsBegun = false;
};
using TrackEntryPtr = std::shared_ptr<TrackEntry>;

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

    // Plays at once on a track, replacing what played there and whatever was queued.
    // An unknown clip changes nothing and hands back an entry that is already complete.
    TrackEntryPtr SetAnimation(int track, std::string_view name, bool loop);
    // Queues after the track's current entry: `delay` <= 0 counts from its end (so 0
    // follows it directly), > 0 from its start.
    TrackEntryPtr AddAnimation(int track, std::string_view name, bool loop, float delay = 0);
    void ClearTracks();
    TrackEntryPtr Current(int track) const;

    // Advances the time and fires completions and events; Apply then poses the skeleton.
    void Update(float delta);
    void Apply(Skeleton& skeleton) const;

    float timeScale = 1;
    CallbackList<TrackEntry&> onStart;
    // After every pass of a looping clip and at the end of a single play, with the entry.
    CallbackList<TrackEntry&> onComplete;
    CallbackList<TrackEntry&, const SkeletonEvent&> onEvent;

private:
    struct Track {
        TrackEntryPtr current;
        std::vector<TrackEntryPtr> queue;
    };
    Track& GetTrack(int track);
    TrackEntryPtr Make(int track, std::string_view name, bool loop);
    void Begin(Track& track, TrackEntryPtr entry);

    std::shared_ptr<const SkeletonData> _data;
    std::vector<Track> _tracks;
};

// ---- the component --------------------------------------------------------------------------

class SkeletonAnimation : public Component, public Animated {
public:
    static void Describe(Type<SkeletonAnimation>& type);

    // From a template: the rig in the library, the clip and skin to start with.
    std::string skeletonName;
    std::string animationName;
    std::string skinName;
    bool loop = true;
    float timeScale = 1;
    // Animation and drawing are switched apart: a hidden skeleton still advances.
    bool animationEnabled = true;
    bool rendererEnabled = true;

    void SetData(std::shared_ptr<const SkeletonData> data);
    bool HasData() const { return _skeleton != nullptr; }
    Skeleton* GetSkeleton() const { return _skeleton.get(); }
    AnimationState* State() const { return _state.get(); }

    bool HasAnimation(std::string_view name) const;
    // 0 for an unknown clip.
    float AnimationDuration(std::string_view name) const;
    TrackEntryPtr SetAnimation(int track, std::string_view name, bool loop);
    TrackEntryPtr AddAnimation(int track, std::string_view name, bool loop, float delay = 0);
    // Empties every track and puts the skeleton back into its setup pose.
    void ClearState();
    // Advances by `delta` seconds now (0 poses the skeleton for what is set).
    void UpdateBy(float delta);
    bool SetSkin(std::string_view name);
    // The current pose's box in the node's local units.
    Bounds GetBounds() const;

    // Per-renderer colours: "_Color" multiplies (up to 2, alpha included), "_Black" adds.
    void SetMaterialColor(std::string_view property, Color color);
    Color MaterialColor(std::string_view property) const;

    void Awake() override;
    void OnEnable() override { JoinAnimationStep(); }
    void OnDisable() override { LeaveAnimationStep(); }
    void Advance(float delta, float unscaledDelta) override;

private:
    std::shared_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
    Color _multiply{1};
    Color _black{0, 0, 0, 0};
};

}  // namespace engine
