/*
 * Turns elapsed time into a frame index and writes that frame's name to the node. Play resolves
 * the clip and shows a frame at once; from then on Advance adds scaled time, wraps or ends the
 * clip, and writes again only when the index changes. A running clip is held by shared pointer, so
 * replacing it by name does not disturb the play in progress. The completion handler is reached
 * from Advance alone, not from inside Play.
 */
#include "engine/anim/frame_clip.h"

#include "engine/anim/library.h"
#include "engine/anim/property.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {

void SpriteAnimator::Describe(Type<SpriteAnimator>& type) {
    type.Field("clip", &SpriteAnimator::clipName)
        .Field("playOnEnable", &SpriteAnimator::playOnEnable)
        .Field("speed", &SpriteAnimator::speed)
        .Method("Play", static_cast<void (SpriteAnimator::*)(const std::string&)>(&SpriteAnimator::PlayByName))
        .Method("Stop", &SpriteAnimator::Stop);
}

// Names stay unique in the animator's own list: a second clip of the same name replaces the first.
void SpriteAnimator::AddClip(FrameClip clip) {
    std::erase_if(_own, [&](const auto& c) { return c->name == clip.name; });
    _own.push_back(std::make_shared<const FrameClip>(std::move(clip)));
}

std::shared_ptr<const FrameClip> SpriteAnimator::Lookup(std::string_view name) const {
    for (auto& c : _own)
        if (c->name == name) return c;
    return AnimationLibrary::FindFrameClip(name);
}

const FrameClip* SpriteAnimator::FindClip(std::string_view name) const { return Lookup(name).get(); }

float SpriteAnimator::ClipLength(std::string_view name) const {
    auto clip = Lookup(name);
    return clip ? clip->Length() : 0.0f;
}

bool SpriteAnimator::Play(std::string_view name) { return PlayFromFrame(name, 0); }

bool SpriteAnimator::PlayFromFrame(std::string_view name, int frame) {
    _clip = Lookup(name);
    _paused = false;
    _time = 0;
    if (!_clip || _clip->frames.empty()) {
        Log::Warning("sprite clip '{}' not found on {}", name, GetNode() ? GetNode()->Path() : "?");
        _clip.reset();
        // Completion waits for the next Advance, so a caller may set its handler after Play
        // returns.
        _pendingCompletion = std::string(name);
        _hasPendingCompletion = true;
        return false;
    }
    _hasPendingCompletion = false;
    _frame = std::clamp(frame, 0, static_cast<int>(_clip->frames.size()) - 1);
    // Time is set to match the starting frame, or the next step would jump back: frame 3 at 12 fps
    // starts at 0.25 s.
    if (_clip->fps > 0) _time = static_cast<float>(_frame) / _clip->fps;
    ShowFrame();
    return true;
}

// Ends the play without calling the handler and cancels a waiting completion; the last frame stays
// shown.
void SpriteAnimator::Stop() {
    _clip.reset();
    _hasPendingCompletion = false;
}

void SpriteAnimator::ShowFrame() {
    if (_clip && GetNode()) Properties::SetText(node(), "frame", _clip->frames[_frame]);
}

void SpriteAnimator::OnEnable() {
    JoinAnimationStep();
    if (playOnEnable && !clipName.empty()) Play(clipName);
}

void SpriteAnimator::Complete(std::string name) {
    // Copy the slot: the handler may replace it, pool this node or destroy it.
    Callback<const std::string&> handler = _completed;
    handler(name);
}

void SpriteAnimator::Advance(float delta, float) {
    if (_hasPendingCompletion) {
        _hasPendingCompletion = false;
        return Complete(std::move(_pendingCompletion));
    }
    if (!_clip || _paused || _clip->fps <= 0) return;
    _time += delta * speed;
    const int count = static_cast<int>(_clip->frames.size());
    // The small addition absorbs rounding: a product of 2.99995 counts as frame 3, not 2.
    int frame = static_cast<int>(_time * _clip->fps + 1e-4f);
    if (frame >= count) {
        if (_clip->loop) {
            _time = std::fmod(_time, _clip->Length());
            // The remainder by count is needed because the rounding allowance can lift a time just
            // under the clip's end to index count.
            frame = static_cast<int>(_time * _clip->fps + 1e-4f) % count;
        } else {
            _frame = count - 1;
            ShowFrame();
            // The clip is released before the handler runs, so the handler may start another one;
            // no member is touched afterwards.
            std::string name = _clip->name;
            _clip.reset();
            return Complete(std::move(name));
        }
    }
    if (frame != _frame) {
        _frame = frame;
        ShowFrame();
    }
}

}  // namespace engine

using engine::SpriteAnimator;
MABREL_COMPONENT(SpriteAnimator)
