#pragma once
// Tweens: a value moved from a start to an end over a duration with an easing curve.
//
//   auto t = Tweens::LocalMove(block, {0, 0, 0}, 0.2f)->SetEase(Ease::OutQuad)
//                ->OnComplete(Callback<>(this, &Cell::OnBlockArrived));
//   co_await t->Wait();           // ends when it completes or is killed
//
// The tween manager owns running tweens and advances them in the animation step (scaled
// time, or unscaled when asked). A tween targets a node or is linked to an object and
// dies silently, without completion, when that object is destroyed; it does not care
// whether the target is active, so a tween on a pooled block runs on until it is killed.
// The completion fires exactly once: at the natural end, or inside Complete(); never
// after Kill(). Holders keep a TweenPtr; every call on a finished tween is harmless.

#include <functional>
#include <memory>

#include "engine/anim/ease.h"
#include "engine/core/callback.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"

namespace engine {

class Tween;
using TweenPtr = std::shared_ptr<Tween>;

enum class LoopKind { Restart, Yoyo };

// Awaited from a routine: resumes in the first frame after the tween has ended (however
// it ended), or at once when it has ended already.
struct TweenWait : WaitAwaiter {
    std::weak_ptr<Tween> tween;
    bool await_ready() const noexcept;
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Getter = std::function<Vec4()>;
    using Setter = std::function<void(Vec4)>;

    Tween(Getter get, Setter set, Vec4 end, float duration);

    // ---- set-up (chainable) -------------------------------------------------------------
    TweenPtr SetDelay(float seconds);
    TweenPtr SetEase(Ease ease);
    // Unscaled time: the tween runs on while the game is paused by the time scale.
    TweenPtr SetUnscaled(bool unscaled = true);
    // Loops: -1 forever. A yoyo loop runs back to the start every second pass.
    TweenPtr SetLoops(int loops, LoopKind kind = LoopKind::Restart);
    // A fixed start instead of the value read when the tween starts.
    TweenPtr From(Vec4 start);
    // Dies silently with this object too (the target node always counts).
    TweenPtr SetLink(const Object* object);
    TweenPtr OnComplete(Callback<> callback);
    TweenPtr OnUpdate(Callback<> callback);

    // ---- control ----------------------------------------------------------------------------
    // Ends the tween where it is; with `complete` it jumps to the end and completes instead.
    void Kill(bool complete = false);
    // Jumps to the end value and runs the completion inside this call.
    void Complete();
    // Moves on from the current value towards a new end, over `duration` seconds (the
    // original duration when negative), keeping the delay already served.
    void Retarget(Vec4 end, float duration = -1);
    // Runs back to the start from where it is; completes there.
    void PlayBackwards();
    void PlayForward();
    void Pause() { _paused = true; }
    void Play() { _paused = false; }

    // ---- state ----------------------------------------------------------------------------
    // Neither completed nor killed.
    bool IsActive() const { return !_ended; }
    bool IsPlaying() const { return !_ended && !_paused && _delayLeft <= 0; }
    float Duration() const { return _duration; }
    float Delay() const { return _delay; }
    float Elapsed() const { return _elapsed; }
    Vec4 EndValue() const { return _end; }
    TweenWait Wait();

    // One step of this tween (the manager's step; tests call it through Tweens::Step).
    void Advance(float delta, float unscaledDelta);

private:
    friend class Tweens;
    void Begin();
    void Apply();
    void Finish(bool complete);
    bool LinksAlive() const;

    Getter _get;
    Setter _set;
    Vec4 _start{0}, _end{0};
    bool _fixedStart = false;
    bool _begun = false;
    float _duration;
    float _delay = 0, _delayLeft = 0;
    float _elapsed = 0;
    int _direction = 1;
    int _loops = 1, _loopsDone = 0;
    LoopKind _loopKind = LoopKind::Restart;
    Ease _ease = Ease::OutQuad;
    bool _unscaled = false;
    bool _paused = false;
    bool _ended = false;
    std::shared_ptr<ObjectHandle> _target, _link;
    Callback<> _onComplete, _onUpdate;
};

// The tween manager and the ready-made tweens of nodes and properties.
class Tweens {
public:
    static TweenPtr Add(TweenPtr tween, const Object* target);

    // World and local position, local scale, local rotation (degrees).
    static TweenPtr Move(Node* node, Vec3 world, float duration);
    static TweenPtr LocalMove(Node* node, Vec3 local, float duration);
    static TweenPtr Scale(Node* node, Vec3 scale, float duration);
    static TweenPtr Rotate(Node* node, float degrees, float duration);
    // A property registered through Properties ("color", "anchorOffset"); "alpha" moves the
    // alpha of "color". A component without the property gets a tween that only waits.
    static TweenPtr Property(Component* component, std::string_view name, Vec4 end, float duration);
    static TweenPtr Color(Component* component, engine::Color end, float duration) {
        return Property(component, "color", end, duration);
    }
    static TweenPtr Fade(Component* component, float alpha, float duration) {
        return Property(component, "alpha", Vec4(alpha), duration);
    }
    // A plain number, handed to `set` each step; lives as long as `link` (when given).
    static TweenPtr Value(float from, float to, float duration, std::function<void(float)> set,
                          const Object* link = nullptr);

    // Kills every tween of a target (node or component); with `complete` they complete first.
    static int Kill(const Object* target, bool complete = false);
    static int CountOf(const Object* target);
    static int ActiveCount();

    // Advances every tween; the animation step calls it.
    static void Step(float delta, float unscaledDelta);
    // Drops every tween without completion (process end, tests).
    static void Clear();
};

}  // namespace engine
