/*
 * Turns queued pointer, wheel, key, text and finger events into one steady view of input per
 * frame. The Inject calls only append to a queue in a single shared state, so an event shows
 * nowhere until BeginFrame has run. BeginFrame drains the queue, rebuilds the frame's values and
 * leaves some events queued for the next frame. The polling calls read that view. Install has to
 * run once for the engine to call BeginFrame as a stage.
 */
#include "engine/platform/input.h"

#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <variant>

#include "engine/core/engine.h"

namespace engine {
namespace {

constexpr int kButtons = 3;

struct PointerMove {
    Vec2 at;
};
struct PointerButton {
    int button;
    bool down;
    Vec2 at;
};
struct Wheel {
    float steps;
    float sideways;
};
struct KeyEvent {
    Key key;
    bool down;
};
struct Text {
    std::string utf8;
};
struct Finger {
    int64_t id;
    Input::Touch phase;
    Vec2 at;
};
using Event = std::variant<PointerMove, PointerButton, Wheel, KeyEvent, Text, Finger>;

// `held`, `keysHeld`, `position` and `fingers` carry over from frame to frame, while the down and
// up sets, the wheel, the pinch and the text start afresh in each BeginFrame.
struct State {
    std::deque<Event> queue;
    // This frame's view.
    std::array<bool, kButtons> held{}, down{}, up{};
    Vec2 position{0, 0}, lastPosition{0, 0};
    float wheel = 0, wheelX = 0;
    // Fingers now touching, by id. ApplyFinger measures a pinch between the first two entries.
    std::map<int64_t, Vec2> fingers;
    float pinch = 1;
    bool pinchEnded = false;
    std::set<Key> keysHeld, keysDown, keysUp;
    std::string text;
    bool textActive = false;
    std::function<bool(Vec2)> widgetQuery;
    // 0 until Install has run, then what AddStage returned.
    int stage = 0;
};

// Built on the first call, so it exists however early the first event or query comes.
State& S() {
    static State state;
    return state;
}

}  // namespace

// The range check comes first, so an unknown button reads as not pressed instead of indexing past
// the arrays.
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && S().down[b]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && S().held[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && S().up[b]; }
Vec2 Input::MousePosition() { return S().position; }
// Covers the moves BeginFrame applied this frame; a move held back for the next frame counts
// there.
Vec2 Input::MouseDelta() { return S().position - S().lastPosition; }
float Input::WheelDelta() { return S().wheel; }
float Input::WheelDeltaX() { return S().wheelX; }
float Input::PinchRatio() { return S().pinch; }
bool Input::GetPinchEnded() { return S().pinchEnded; }

bool Input::GetKeyDown(Key key) { return S().keysDown.contains(key); }
bool Input::GetKey(Key key) { return S().keysHeld.contains(key); }
bool Input::GetKeyUp(Key key) { return S().keysUp.contains(key); }
// The reference is to the live string, which the next BeginFrame empties: copy it to keep the text
// longer.
const std::string& Input::TextTyped() { return S().text; }
void Input::SetTextInputActive(bool active) { S().textActive = active; }

void Input::SetWidgetHitQuery(std::function<bool(Vec2)> query) { S().widgetQuery = std::move(query); }
// Calling an empty std::function throws, hence the test before it.
bool Input::IsOverWidget(Vec2 screen) { return S().widgetQuery && S().widgetQuery(screen); }
bool Input::IsPointerOverWidget() { return IsOverWidget(S().position); }

void Input::InjectPointerMove(Vec2 screen) { S().queue.push_back(PointerMove{screen}); }
void Input::InjectPointerButton(int button, bool down, Vec2 screen) {
    // BeginFrame indexes its arrays by this number unchecked, so a bad button has to be stopped
    // here.
    if (button >= 0 && button < kButtons) S().queue.push_back(PointerButton{button, down, screen});
}
void Input::InjectWheel(float steps, float sideways) { S().queue.push_back(Wheel{steps, sideways}); }
void Input::InjectKey(Key key, bool down) {
    if (key != Key::None) S().queue.push_back(KeyEvent{key, down});
}
void Input::InjectText(std::string utf8) { S().queue.push_back(Text{std::move(utf8)}); }
void Input::InjectFinger(int64_t finger, Touch phase, Vec2 screen) {
    S().queue.push_back(Finger{finger, phase, screen});
}

namespace {

// Two fingers down make a pinch: each move of one of them scales the frame's ratio by how
// much their distance changed, and lifting either ends it.
void ApplyFinger(State& s, const Finger& f) {
    // Taken before the event changes the map: a finger being lifted must still count as one of the
    // two. With three fingers down there is no pinch.
    const bool pinching = s.fingers.size() == 2 && s.fingers.contains(f.id);
    auto spread = [&s] { return glm::distance(s.fingers.begin()->second, std::next(s.fingers.begin())->second); };
    switch (f.phase) {
        case Input::Touch::Down: s.fingers[f.id] = f.at; break;
        case Input::Touch::Move: {
            if (!s.fingers.contains(f.id)) break;
            const float before = pinching ? spread() : 0;
            s.fingers[f.id] = f.at;
            // `before` is 0 without a pinch or when both fingers share one point, and must not be
            // divided by. The factors multiply up: 100 to 150 to 300 pixels gives 1.5 * 2 = 3, the
            // same as 300 / 100.
            if (before > 0) s.pinch *= spread() / before;
            break;
        }
        case Input::Touch::Up:
            if (pinching) s.pinchEnded = true;
            s.fingers.erase(f.id);
            break;
    }
}

}  // namespace

void Input::BeginFrame() {
    auto& s = S();
    s.down = {};
    s.up = {};
    s.keysDown.clear();
    s.keysUp.clear();
    s.wheel = s.wheelX = 0;
    s.pinch = 1;
    s.pinchEnded = false;
    s.text.clear();
    // Has to precede the loop, so that MouseDelta spans the moves applied below.
    s.lastPosition = s.position;
    // An event that would undo a change already seen this frame (the release of a button
    // pressed this frame, and the like) waits for the next frame, with every later event of
    // the same button or key, so that each press is seen down for a frame and each release
    // up. Pointer events keep their order among themselves; other events go on.
    std::array<bool, kButtons> changed{};
    std::set<Key> keysChanged;
    bool pointerBlocked = false;
    std::deque<Event> later;
    for (Event& event : s.queue) {
        if (auto* b = std::get_if<PointerButton>(&event)) {
            // With press, move and release of button 0 in one frame, the press and the move apply
            // and the release waits. Each pointer event behind it waits too, of other buttons as
            // well, or the position would run ahead of the release.
            if (pointerBlocked || changed[b->button]) {
                pointerBlocked = true;
                later.push_back(std::move(event));
                continue;
            }
            s.position = b->at;
            // Only a real change marks the button; a second press while it is held sets no edge
            // and blocks nothing.
            if (b->down && !s.held[b->button]) s.down[b->button] = true, changed[b->button] = true;
            if (!b->down && s.held[b->button]) s.up[b->button] = true, changed[b->button] = true;
            s.held[b->button] = b->down;
        } else if (auto* m = std::get_if<PointerMove>(&event)) {
            if (pointerBlocked) {
                later.push_back(std::move(event));
                continue;
            }
            s.position = m->at;
        } else if (auto* w = std::get_if<Wheel>(&event)) {
            s.wheel += w->steps;
            s.wheelX += w->sideways;
        } else if (auto* k = std::get_if<KeyEvent>(&event)) {
            if (keysChanged.contains(k->key)) {
                later.push_back(std::move(event));
                continue;
            }
            bool held = s.keysHeld.contains(k->key);
            if (k->down && !held) s.keysDown.insert(k->key), s.keysHeld.insert(k->key);
            if (!k->down && held) s.keysUp.insert(k->key), s.keysHeld.erase(k->key);
            // Marked even when the event changed nothing, as with a repeat of a held key, so at
            // most one event per key applies in a frame.
            keysChanged.insert(k->key);
        } else if (auto* t = std::get_if<Text>(&event)) {
            s.text += t->utf8;
        } else if (auto* f = std::get_if<Finger>(&event)) {
            ApplyFinger(s, *f);
        }
    }
    // The events held back lead the queue, in their order, ahead of whatever is injected next.
    s.queue = std::move(later);
}

void Input::Install() {
    if (!S().stage) S().stage = Engine::AddStage(FrameStage::Input, [] { BeginFrame(); });
}

void Input::Reset() {
    auto& s = S();
    // Kept across the reset, or the next Install would add a second stage.
    int stage = s.stage;
    auto query = std::move(s.widgetQuery);
    s = State{};
    s.stage = stage;
    s.widgetQuery = std::move(query);
}

}  // namespace engine
