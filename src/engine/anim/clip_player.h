#pragma once
// Plays named transform clips on its node: one clip at a time, at any speed (-1 plays
// from the end back to the start), from an offset, with events calling methods of the
// node's components by name.
//
//   _player->Play("popup_close");
//   co_await Seconds(_player->Length("popup_close"));
//
// Clips are the player's own (added, also under an alias, at run time or from a
// template's clip names) or found in the AnimationLibrary. An unknown clip has length 0:
// playing it plays nothing and completes in the next step. Clip lengths and presence are
// answered on an inactive node too.

#include <string>
#include <vector>

#include "engine/anim/animation_step.h"
#include "engine/anim/clip.h"
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace engine {

class ClipPlayer : public Component, public Animated {
public:
    static void Describe(Type<ClipPlayer>& type);

    // From a template: library clip names, the default clip and whether it plays when enabled.
    std::vector<std::string> clipNames;
    std::string defaultClip;
    bool playAutomatically = false;

    void AddClip(ClipPtr clip, std::string alias = {});
    void RemoveClip(std::string_view name);
    bool HasClip(std::string_view name) const;
    ClipPtr FindClip(std::string_view name) const;
    // The clip's length in seconds; 0 when it is unknown.
    float Length(std::string_view name) const;

    // Plays a clip (the default one when the name is empty). `speed` < 0 starts at the end;
    // `offset` is seconds from the start of the direction of play.
    bool Play(std::string_view name = {}, float speed = 1, float offset = 0);
    void PlayByName(const std::string& name) { Play(name); }
    // Stops without completion, leaving the pose where it is.
    void Stop();
    bool IsPlaying() const { return _cursor.Active() || _pendingCompletion; }
    bool IsPlaying(std::string_view name) const { return IsPlaying() && _playing == name; }
    const std::string& CurrentClip() const { return _playing; }
    float Time() const { return _cursor.Time(); }
    void SetSpeed(float speed) { _cursor.speed = speed; }
    // Applies a clip's pose at a time without playing it (0: its first frame).
    void Sample(std::string_view name, float time = 0);
    // The scale that the clips' keys for the node's own scale are taken relative to, so that a
    // clip sized for 1 plays around a node shown smaller (a popup fitted to a short screen);
    // 1 by default. It changes nothing until a clip next applies.
    void SetBaseScale(float scale) { _cursor.rootScale = Vec3(scale, scale, scale); }
    float BaseScale() const { return _cursor.rootScale.x; }

    // Called with the clip's name (as played: the alias) when a single play ends.
    CallbackList<const std::string&> onFinished;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { LeaveAnimationStep(); }
    void Advance(float delta, float unscaledDelta) override;

private:
    struct Entry {
        std::string name;
        ClipPtr clip;
    };
    std::vector<Entry> _clips;
    ClipCursor _cursor;
    std::string _playing;
    bool _pendingCompletion = false;
};

}  // namespace engine
