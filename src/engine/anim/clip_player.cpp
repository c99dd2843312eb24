/*
 * Plays clips by name on its node through a ClipCursor. Play finds the clip, starts the cursor and
 * applies the first pose at once; Advance then moves it by scaled time and calls onFinished when a
 * single play ends. For an unknown name Play sets _pendingCompletion, so the call still comes in
 * the next Advance and waiting code isn't left hanging.
 */
#include "engine/anim/clip_player.h"

#include "engine/anim/library.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {

void ClipPlayer::Describe(Type<ClipPlayer>& type) {
    type.Field("clips", &ClipPlayer::clipNames)
        .Field("defaultClip", &ClipPlayer::defaultClip)
        .Field("playAutomatically", &ClipPlayer::playAutomatically)
        .Method("Play", &ClipPlayer::PlayByName)
        .Method("Stop", &ClipPlayer::Stop);
}

void ClipPlayer::Awake() {
    for (auto& name : clipNames)
        if (!HasClip(name)) {
            if (auto clip = AnimationLibrary::FindClip(name)) AddClip(clip);
        }
}

void ClipPlayer::AddClip(ClipPtr clip, std::string alias) {
    if (!clip) return;
    if (alias.empty()) alias = clip->name;
    // Replaces a clip of the same name. If the old one is playing it goes on, as the cursor holds
    // its own pointer.
    RemoveClip(alias);
    _clips.push_back({std::move(alias), std::move(clip)});
}

void ClipPlayer::RemoveClip(std::string_view name) {
    std::erase_if(_clips, [&](const Entry& e) { return e.name == name; });
}

ClipPtr ClipPlayer::FindClip(std::string_view name) const {
    // The player's own clips come first, so an alias hides a library clip of the same name.
    for (auto& e : _clips)
        if (e.name == name) return e.clip;
    return AnimationLibrary::FindClip(name);
}

bool ClipPlayer::HasClip(std::string_view name) const { return FindClip(name) != nullptr; }

float ClipPlayer::Length(std::string_view name) const {
    auto clip = FindClip(name);
    return clip ? clip->length : 0.0f;
}

bool ClipPlayer::Play(std::string_view name, float speed, float offset) {
    if (name.empty()) name = defaultClip;
    _playing = std::string(name);
    ClipPtr clip = FindClip(name);
    if (!clip) {
        Log::Warning("clip '{}' not found on {}", name, GetNode() ? GetNode()->Path() : "?");
        _cursor.Stop();
        _pendingCompletion = true;
        return false;
    }
    _pendingCompletion = false;
    // Played backwards, a 2 s clip with offset 0.5 starts at 1.5.
    float start = speed >= 0 ? offset : clip->length - offset;
    _cursor.Start(clip, speed, std::clamp(start, 0.0f, clip->length));
    _cursor.Apply(node(), _cursor.Time());
    return true;
}

void ClipPlayer::Stop() {
    _cursor.Stop();
    _pendingCompletion = false;
}

void ClipPlayer::Sample(std::string_view name, float time) {
    ClipPtr clip = FindClip(name);
    if (!clip) return;
    // A separate cursor leaves the clip being played, and its time, untouched.
    ClipCursor cursor;
    cursor.rootScale = _cursor.rootScale;
    cursor.Start(clip, 1, time);
    cursor.Apply(node(), time);
}

void ClipPlayer::OnEnable() {
    JoinAnimationStep();
    // A clip under way when the component was disabled resumes; one that had ended gives way to
    // the default.
    if (playAutomatically && !_cursor.Active()) Play(defaultClip);
}

void ClipPlayer::Advance(float delta, float) {
    if (_pendingCompletion) {
        // Cleared before the call, so a handler that plays another unknown clip can set it again.
        _pendingCompletion = false;
        onFinished.Invoke(std::string(_playing));
        return;
    }
    if (!_cursor.Active()) return;
    // Copied because events and handlers can call Play, which changes _playing.
    std::string playing = _playing;
    if (_cursor.Advance(node(), delta)) onFinished.Invoke(playing);
}

}  // namespace engine

using engine::ClipPlayer;
MABREL_COMPONENT(ClipPlayer)
