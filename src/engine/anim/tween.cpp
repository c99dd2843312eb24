/*
 * Moves values from a start to an end over time, all from one process-wide list that Tweens::Step
 * walks. A factory wraps the reading and writing of a node or property in a getter and a setter,
 * and Add lists the tween with a handle to its target. Advance then checks the handles, serves the
 * delay, reads the start through Begin, moves _elapsed and writes the value through Apply; Finish
 * is where a tween ends. Ended tweens can stay listed until a Step sweeps them out, so counting
 * and killing filter on IsActive.
 */
#include "engine/anim/tween.h"

#include <algorithm>
#include <vector>

#include "engine/anim/animation_step.h"
#include "engine/anim/property.h"
#include "engine/core/log.h"

namespace engine {

namespace {

std::vector<TweenPtr>& List() {
    static std::vector<TweenPtr> list;
    return list;
}

}  // namespace

bool TweenWait::await_ready() const noexcept {
    auto t = tween.lock();
    return !t || !t->IsActive();
}

Tween::Tween(Getter get, Setter set, Vec4 end, float duration)
    : _get(std::move(get)), _set(std::move(set)), _end(end), _duration(std::max(0.0f, duration)) {}

TweenPtr Tween::SetDelay(float seconds) {
    _delay = _delayLeft = std::max(0.0f, seconds);
    return shared_from_this();
}
TweenPtr Tween::SetEase(Ease ease) {
    _ease = ease;
    return shared_from_this();
}
TweenPtr Tween::SetUnscaled(bool unscaled) {
    _unscaled = unscaled;
    return shared_from_this();
}
TweenPtr Tween::SetLoops(int loops, LoopKind kind) {
    _loops = loops == 0 ? 1 : loops;
    _loopKind = kind;
    return shared_from_this();
}
TweenPtr Tween::From(Vec4 start) {
    _start = start;
    _fixedStart = true;
    return shared_from_this();
}
TweenPtr Tween::SetLink(const Object* object) {
    _link = object ? object->Handle() : nullptr;
    return shared_from_this();
}
TweenPtr Tween::OnComplete(Callback<> callback) {
    _onComplete = std::move(callback);
    return shared_from_this();
}
TweenPtr Tween::OnUpdate(Callback<> callback) {
    _onUpdate = std::move(callback);
    return shared_from_this();
}

// A handle loses its target when the object is destroyed. An unset handle counts as alive, so a
// tween with neither target nor link runs on to its end.
bool Tween::LinksAlive() const {
    if (_target && !_target->target) return false;
    if (_link && !_link->target) return false;
    return true;
}

void Tween::Begin() {
    if (_begun) return;
    _begun = true;
    // Read here and not at creation, so a change made to the value during the delay becomes the
    // start.
    if (!_fixedStart && _get) _start = _get();
}

void Tween::Apply() {
    float p = _duration > 0 ? std::clamp(_elapsed / _duration, 0.0f, 1.0f) : (_elapsed >= 0 ? 1.0f : 0.0f);
    // Odd passes of a yoyo mirror the fraction before easing, so the way back retraces the same
    // curve: 0.25 into the second pass gives 0.75.
    bool yoyoBack = _loopKind == LoopKind::Yoyo && (_loopsDone % 2) == 1;
    if (yoyoBack) p = 1 - p;
    float e = Evaluate(_ease, p);
    if (_set) _set(_start + (_end - _start) * e);
    if (_onUpdate) _onUpdate();
}

void Tween::Finish(bool complete) {
    if (_ended) return;
    // Set before the completion runs, so a Kill or Complete called inside it returns at once and
    // the completion cannot run twice.
    _ended = true;
    if (!complete) return;
    Callback<> done = std::move(_onComplete);
    _onComplete = nullptr;
    _onUpdate = nullptr;
    done();
}

void Tween::Advance(float delta, float unscaledDelta) {
    if (_ended) return;
    // Checked ahead of the pause, so a paused tween still ends when its target or link is
    // destroyed.
    if (!LinksAlive()) return Finish(false);
    if (_paused) return;
    float dt = _unscaled ? unscaledDelta : delta;
    if (_delayLeft > 0) {
        _delayLeft -= dt;
        if (_delayLeft > 0) return;
        // Time left over from the delay goes into the motion: 0.02 s of delay and a 0.05 s step
        // leave 0.03 s.
        dt = -_delayLeft;
        _delayLeft = 0;
    }
    Begin();
    _elapsed += dt * static_cast<float>(_direction);
    if (_direction < 0) {
        if (_elapsed > 0) return Apply();
        _elapsed = 0;
        Apply();
        return Finish(true);
    }
    // One long step may cross several passes: with duration 1 and 3 loops, an _elapsed of 2.5
    // becomes 0.5 with _loopsDone at 2. A zero duration ends here whatever the loop count, as
    // subtracting it would never leave this loop.
    while (_elapsed >= _duration) {
        bool more = _loops < 0 || _loopsDone + 1 < _loops;
        if (!more || _duration <= 0) {
            _elapsed = _duration;
            Apply();
            return Finish(true);
        }
        _elapsed -= _duration;
        ++_loopsDone;
    }
    Apply();
}

void Tween::Kill(bool complete) {
    if (_ended) return;
    if (complete) return Complete();
    Finish(false);
}

void Tween::Complete() {
    if (_ended) return;
    if (!LinksAlive()) return Finish(false);
    Begin();
    _delayLeft = 0;
    _elapsed = _direction < 0 ? 0 : _duration;
    // The last pass decides where a yoyo rests: with 2 loops _loopsDone becomes 1, Apply mirrors 1
    // to 0, and the tween lands on its start as it would by running out.
    if (_direction > 0 && _loops > 1 && _loopKind == LoopKind::Yoyo) _loopsDone = _loops - 1;
    Apply();
    Finish(true);
}

void Tween::Retarget(Vec4 end, float duration) {
    if (_ended) return;
    // A tween that has not begun reads its start later, in Begin.
    if (_begun && _get) _start = _get();
    _end = end;
    _elapsed = 0;
    _direction = 1;
    _loopsDone = 0;
    if (duration >= 0) _duration = duration;
}

void Tween::PlayBackwards() {
    if (_ended) return;
    Begin();
    _delayLeft = 0;
    _direction = -1;
}

void Tween::PlayForward() {
    if (_ended) return;
    _direction = 1;
}

TweenWait Tween::Wait() {
    std::weak_ptr<Tween> weak = weak_from_this();
    return TweenWait{{WaitKind::Predicate, 0,
                      [weak] {
                          auto t = weak.lock();
                          return !t || !t->IsActive();
                      }},
                     weak};
}

// ---- the manager --------------------------------------------------------------------------

TweenPtr Tweens::Add(TweenPtr tween, const Object* target) {
    AnimationStep::Install();
    tween->_target = target ? target->Handle() : nullptr;
    List().push_back(tween);
    return tween;
}

TweenPtr Tweens::Move(Node* node, Vec3 world, float duration) {
    // The lambdas hold the bare node pointer, so node is also passed as the target: Advance and
    // Complete test its handle before they call either one.
    return Add(std::make_shared<Tween>([node] { return Vec4(node->Position(), 0); },
                                       [node](Vec4 v) { node->SetPosition(Vec3(v)); }, Vec4(world, 0), duration),
               node);
}

TweenPtr Tweens::LocalMove(Node* node, Vec3 local, float duration) {
    return Add(std::make_shared<Tween>([node] { return Vec4(node->LocalPosition(), 0); },
                                       [node](Vec4 v) { node->SetLocalPosition(Vec3(v)); }, Vec4(local, 0), duration),
               node);
}

TweenPtr Tweens::Scale(Node* node, Vec3 scale, float duration) {
    return Add(std::make_shared<Tween>([node] { return Vec4(node->LocalScale(), 0); },
                                       [node](Vec4 v) { node->SetLocalScale(Vec3(v)); }, Vec4(scale, 0), duration),
               node);
}

TweenPtr Tweens::Rotate(Node* node, float degrees, float duration) {
    return Add(std::make_shared<Tween>([node] { return Vec4(node->LocalRotation()); },
                                       [node](Vec4 v) { node->SetLocalRotation(v.x); }, Vec4(degrees), duration),
               node);
}

TweenPtr Tweens::Property(Component* component, std::string_view name, Vec4 end, float duration) {
    bool alpha = name == "alpha";
    PropertyAccess access = component ? Properties::Find(*component, alpha ? "color" : name) : PropertyAccess{};
    if (!access) {
        Log::Warning("tween: no property '{}' on this component", name);
        // With no getter or setter the tween still counts its time and completes, so code waiting
        // on it goes on.
        return Add(std::make_shared<Tween>(nullptr, nullptr, end, duration), component);
    }
    Tween::Getter get = [access, alpha] { return alpha ? Vec4(access.Get().a) : access.Get(); };
    Tween::Setter set = [access, alpha](Vec4 v) {
        if (!alpha) return access.Set(v);
        // Read again at each step, so changes made meanwhile to the other channels are kept.
        Vec4 c = access.Get();
        c.a = v.x;
        access.Set(c);
    };
    return Add(std::make_shared<Tween>(std::move(get), std::move(set), end, duration), component);
}

TweenPtr Tweens::Value(float from, float to, float duration, std::function<void(float)> set, const Object* link) {
    auto tween = std::make_shared<Tween>(nullptr, [set = std::move(set)](Vec4 v) { set(v.x); }, Vec4(to), duration);
    tween->From(Vec4(from));
    return Add(tween, link);
}

int Tweens::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    auto handle = target->Handle();
    // Collected first, because completions run inside Kill and may add tweens, which can move the
    // list's storage under a loop over it.
    std::vector<TweenPtr> hits;
    for (auto& t : List())
        if (t->IsActive() && (t->_target == handle || t->_link == handle)) hits.push_back(t);
    for (auto& t : hits) t->Kill(complete);
    return static_cast<int>(hits.size());
}

int Tweens::CountOf(const Object* target) {
    if (!target) return 0;
    auto handle = target->Handle();
    return static_cast<int>(std::count_if(List().begin(), List().end(), [&](const TweenPtr& t) {
        return t->IsActive() && (t->_target == handle || t->_link == handle);
    }));
}

int Tweens::ActiveCount() {
    return static_cast<int>(
        std::count_if(List().begin(), List().end(), [](const TweenPtr& t) { return t->IsActive(); }));
}

void Tweens::Step(float delta, float unscaledDelta) {
    auto& list = List();
    // Tweens made during the step start in the next one.
    size_t count = list.size();
    // Indexed and not iterated, since a callback that adds a tween may make the vector reallocate.
    for (size_t i = 0; i < count; ++i) {
        TweenPtr t = list[i];  // a completion may drop every other holder
        try {
            t->Advance(delta, unscaledDelta);
        } catch (const std::exception& e) {
            Log::Exception("tween", e.what());
            // An exception ends only the tween that threw it; the rest of the list is still
            // advanced.
            t->Finish(false);
        }
    }
    // Removal waits until the loop is over, so the indices above stay valid.
    std::erase_if(list, [](const TweenPtr& t) { return !t->IsActive(); });
}

void Tweens::Clear() {
    auto list = std::move(List());
    List().clear();
    for (auto& t : list) t->Finish(false);
}

}  // namespace engine
