/*
 * Builds the quest screens' animation clips from hand-written keyframes and hands them to clip
 * players. Register is the entry point: it fills the shared animation library when its probe clip
 * is missing, then looks up each quest clip by name and adds those the player lacks. The small
 * helpers pack scales, positions and single values into the four-component vector that a key
 * carries.
 */
#include "game/quest/quest_clips.h"

#include <memory>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/library.h"

using engine::Clip;
using engine::ClipKey;
using engine::Ease;
using engine::TrackProperty;
using engine::Vec4;

namespace {

ClipKey Key(float t, Vec4 v, Ease ease = Ease::Linear) { return ClipKey{t, v, ease}; }
Vec4 S(float s) { return Vec4(s, s, 1, 0); }
Vec4 P(float x, float y) { return Vec4(x, y, 0, 0); }
// Serves both alpha and rotation tracks, since each needs one number, held in the first component:
// A(1) ends a fade-in, A(-8) is one side of the present's wobble.
Vec4 A(float a) { return Vec4(a, 0, 0, 0); }

// Length is passed apart from the keys and nothing here checks one against the other. In each clip
// below it equals the latest key time, so retiming a clip means changing both.
std::shared_ptr<Clip> Make(const char* name, float length, engine::WrapMode wrap,
                           std::vector<engine::ClipTrack> tracks) {
    auto clip = std::make_shared<Clip>();
    clip->name = name;
    clip->length = length;
    clip->wrap = wrap;
    clip->tracks = std::move(tracks);
    return clip;
}

void MakeAll() {
    using W = engine::WrapMode;
    auto add = [](std::shared_ptr<Clip> clip) { engine::AnimationLibrary::AddClip(std::move(clip)); };
    // The start button breathes while it waits.
    add(Make(QuestClips::kStartButtonIdle, 1.6f, W::Loop,
             {{"",
               TrackProperty::Scale,
               {Key(0, S(1), Ease::InOutSine), Key(0.8f, S(1.06f), Ease::InOutSine), Key(1.6f, S(1))}}}));
    // A pressed row squeezes and springs back.
    add(Make(QuestClips::kButtonAccept, 0.45f, W::Once,
             {{"",
               TrackProperty::Scale,
               {Key(0, S(1), Ease::OutQuad), Key(0.12f, S(0.92f), Ease::OutBack), Key(0.45f, S(1))}}}));
    // A new row drops in from above and fades in.
    add(Make(QuestClips::kButtonAdd, 0.5f, W::Once,
             {{"", TrackProperty::Position, {Key(0, P(0, 60), Ease::OutBack), Key(0.5f, P(0, 0))}},
              {"", TrackProperty::Alpha, {Key(0, A(0)), Key(0.3f, A(1))}}}));
    // A finished row pops, then slides off to the left.
    add(Make(
        QuestClips::kButtonRemove, QuestClips::kButtonRemoveSeconds, W::ClampForever,
        {{"", TrackProperty::Scale, {Key(0, S(1), Ease::OutQuad), Key(0.2f, S(1.06f), Ease::InQuad), Key(0.35f, S(1))}},
         {"",
          TrackProperty::Position,
          {Key(0.35f, P(0, 0), Ease::InBack), Key(QuestClips::kButtonRemoveSeconds, P(-700, 0))}},
         {"", TrackProperty::Alpha, {Key(0.5f, A(1)), Key(QuestClips::kButtonRemoveSeconds, A(0))}}}));
    // The episode's present wobbles; when the episode is complete it jumps and shines.
    add(Make(QuestClips::kPresentIdle, 2.4f, W::Loop,
             {{"",
               TrackProperty::Rotation,
               {Key(0, A(0), Ease::InOutSine), Key(0.2f, A(-8), Ease::InOutSine), Key(0.4f, A(8), Ease::InOutSine),
                Key(0.6f, A(0)), Key(2.4f, A(0))}}}));
    // Scale settles at 1 and rotation at 0, the values the idle wobble starts from. The rotation
    // is done at 0.9, leaving the last 0.3 to the scale alone.
    add(Make(QuestClips::kPresentClear, 1.2f, W::Once,
             {{"",
               TrackProperty::Scale,
               {Key(0, S(1), Ease::OutQuad), Key(0.25f, S(1.4f), Ease::InOutSine), Key(0.6f, S(1.2f), Ease::OutBack),
                Key(1.2f, S(1))}},
              {"", TrackProperty::Rotation, {Key(0, A(0)), Key(0.3f, A(-12)), Key(0.6f, A(12)), Key(0.9f, A(0))}}}));
    // The new-quest banner slides in from the right and out again.
    add(Make(QuestClips::kQuestNew, 0.5f, W::Once,
             {{"Banner", TrackProperty::Position, {Key(0, P(700, 0), Ease::OutBack), Key(0.5f, P(0, 0))}}}));
    // Starts at the zero offset where the entry clip ends, so the banner does not jump between the
    // two. Like the other clips that finish out of sight, it uses ClampForever, while those that
    // finish at rest use Once.
    add(Make(QuestClips::kQuestNewOut, 0.35f, W::ClampForever,
             {{"Banner", TrackProperty::Position, {Key(0, P(0, 0), Ease::InBack), Key(0.35f, P(-700, 0))}}}));
    // The episode banner grows in, holds, and fades.
    add(Make(QuestClips::kStartEpisode, 2.6f, W::ClampForever,
             {{"", TrackProperty::Scale, {Key(0, S(0.6f), Ease::OutBack), Key(0.4f, S(1)), Key(2.6f, S(1))}},
              {"", TrackProperty::Alpha, {Key(0, A(0)), Key(0.3f, A(1)), Key(2.1f, A(1)), Key(2.6f, A(0))}}}));
}

}  // namespace

void QuestClips::Register(engine::ClipPlayer& player) {
    // One clip stands for the whole set, because MakeAll adds them all together.
    if (!engine::AnimationLibrary::FindClip(kStartButtonIdle)) MakeAll();
    // A new clip needs its name in this list as well as an entry in MakeAll. The HasClip test lets
    // the same player be registered again without adding a clip twice.
    for (const char* name : {kStartButtonIdle, kButtonAccept, kButtonAdd, kButtonRemove, kPresentIdle, kPresentClear,
                             kQuestNew, kQuestNewOut, kStartEpisode})
        if (!player.HasClip(name)) player.AddClip(engine::AnimationLibrary::FindClip(name));
}
