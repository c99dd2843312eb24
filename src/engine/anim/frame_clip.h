#pragma once
// Frame clips of board and town sprites: a named run of atlas frames at a frame rate,
// played once or looped by a SpriteAnimator on the sprite's node.
//
// The animator only decides which frame shows; it hands the frame name to the node's
// "frame" text property (registered by the sprite type, see property.h), so it runs the
// same with nothing drawn. When a single play ends the one completion slot is called;
// the handler may pool or destroy the animator's own node.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_step.h"
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace engine {

struct FrameClip {
    std::string name;
    std::vector<std::string> frames;  // atlas frame names
    float fps = 12;
    bool loop = false;

    float Length() const { return fps > 0 ? static_cast<float>(frames.size()) / fps : 0.0f; }
};

class SpriteAnimator : public Component, public Animated {
public:
    static void Describe(Type<SpriteAnimator>& type);

    // Clips of this animator, found before the shared library (AnimationLibrary).
    void AddClip(FrameClip clip);
    const FrameClip* FindClip(std::string_view name) const;
    // 0 for an unknown clip.
    float ClipLength(std::string_view name) const;

    // Plays from the first frame. An unknown clip plays nothing and completes in the next step.
    bool Play(std::string_view name);
    void PlayByName(const std::string& name) { Play(name); }
    // Plays from a frame index.
    bool PlayFromFrame(std::string_view name, int frame);
    void Stop();
    void Pause() { _paused = true; }
    void Resume() { _paused = false; }
    bool IsPlaying() const { return _clip && !_paused; }
    bool IsPlaying(std::string_view name) const { return IsPlaying() && _clip->name == name; }
    const FrameClip* CurrentClip() const { return _clip.get(); }

    // The one completion slot: replaced, not added to. Called with the clip's name.
    void SetCompletionHandler(Callback<const std::string&> handler) { _completed = std::move(handler); }

    float speed = 1;
    std::string clipName;  // played when enabled, from a template
    bool playOnEnable = false;

    void OnEnable() override;
    void OnDisable() override { LeaveAnimationStep(); }
    void Advance(float delta, float unscaledDelta) override;

private:
    void ShowFrame();
    void Complete(std::string name);

    std::shared_ptr<const FrameClip> Lookup(std::string_view name) const;

    std::vector<std::shared_ptr<const FrameClip>> _own;
    std::shared_ptr<const FrameClip> _clip;
    int _frame = 0;
    float _time = 0;
    bool _paused = false;
    std::string _pendingCompletion;  // an unknown clip's completion, due next step
    bool _hasPendingCompletion = false;
    Callback<const std::string&> _completed;
};

}  // namespace engine
